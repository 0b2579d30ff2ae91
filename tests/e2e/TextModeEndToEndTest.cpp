// Text mode through the real kelvra: a capture reaching text mode (the
// capture shortcut and T, or the text shortcut of the settings), a click on
// a paragraph of another program's window, and the paragraph on the
// clipboard as another program reads it, the overlay gone. The options
// "--capture --capture-text" start a capture in text mode as well.
#include "tests/e2e/EndToEndSupport.h"
#include "tests/support/ParagraphsWindow.h"

#include "core/Settings/HotkeySpec.h"

#include <QTemporaryDir>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The window's second paragraph clicked in text mode: what another program
// then reads from the clipboard (none within the bound: empty). Recognising
// text is long in a sanitized build: a generous bound.
QString clickTheSecondParagraph()
{
    if (!xdotool({"mousemove", "480", "492", "click", "1"}))
        return {};
    QString copied;
    waitUntil(
        [&] {
            copied = QString::fromUtf8(xclipRead(QStringLiteral("UTF8_STRING"))).trimmed();
            return !copied.isEmpty();
        },
        2 * generousWait);
    return copied;
}

// Ctrl+Shift+T.
constexpr HotkeySpec textShortcut{17, CarbonModifiers::command | CarbonModifiers::shift};

// In the older form of the settings file, two numbers: the real program
// reads them at its launch as it did.
QJsonObject settingsWithTheTextShortcut()
{
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("text.hotkey.keyCode")] = qint64(textShortcut.keyCode);
    settings[QStringLiteral("text.hotkey.modifiers")] = qint64(textShortcut.modifiers);
    return settings;
}

class TextShortcutEndToEnd : public KelvraEndToEnd {
protected:
    TextShortcutEndToEnd() : KelvraEndToEnd(settingsWithTheTextShortcut()) {}
};

} // namespace

TEST_F(KelvraEndToEnd, AClickInTextModeCopiesTheParagraphUnderIt)
{
    ParagraphsWindow paragraphs;
    ASSERT_TRUE(waitUntilShown(paragraphs));
    ASSERT_TRUE(xdotool({"mousemove", "1500", "900"}));
    startCapture();
    ASSERT_TRUE(xdotool({"key", "t"}));
    EXPECT_EQ(clickTheSecondParagraph(), QStringLiteral("Copy this second paragraph"));
    EXPECT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screenSize()) == 0; })) << "the overlay is gone";
}

TEST_F(TextShortcutEndToEnd, TheTextShortcutStartsACaptureInTextMode)
{
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("Registered hotkey ") + textShortcut.displayString()));
    ParagraphsWindow paragraphs;
    ASSERT_TRUE(waitUntilShown(paragraphs));
    ASSERT_TRUE(xdotool({"mousemove", "1500", "900"}));
    const qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+t"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(screenSize()); })) << "the overlay is up and takes the keys";
    // No T pressed: the click copies text only if the capture began in text
    // mode.
    EXPECT_EQ(clickTheSecondParagraph(), QStringLiteral("Copy this second paragraph"));
    EXPECT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screenSize()) == 0; })) << "the overlay is gone";
}

TEST(TextOptionEndToEnd, CaptureTextStartsACaptureInTextMode)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    ParagraphsWindow paragraphs;
    ASSERT_TRUE(waitUntilShown(paragraphs));
    ASSERT_TRUE(xdotool({"mousemove", "1500", "900"}));
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(kelvra.start({"--timing", "--capture", "--capture-text"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented")));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screen) == 1; }));
    EXPECT_EQ(clickTheSecondParagraph(), QStringLiteral("Copy this second paragraph"));
    EXPECT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screen) == 0; }));
    EXPECT_EQ(kelvra.terminate(), 0);
}

namespace {

// A kelvra whose text engine finds no language data: its data folder is
// empty. Its overlay's hints are logged too (debug lines of "capture").
class TextWithoutLanguageData : public KelvraEndToEnd {
protected:
    TextWithoutLanguageData()
    {
        kelvra.setEnvironmentVariable(QStringLiteral("TESSDATA_PREFIX"), emptyFolder.path());
        kelvra.setEnvironmentVariable(QStringLiteral("QT_LOGGING_RULES"),
                                      QStringLiteral("org.kelvra.Kelvra.capture.debug=true"));
    }

    QTemporaryDir emptyFolder;
};

} // namespace

// Text mode says in its hint that it cannot read, when it opens and when a
// click finds nothing, rather than "No text here"; the log says why once.
TEST_F(TextWithoutLanguageData, TextModeSaysSoInItsHintAndTheLogOnce)
{
    const QString logged = QStringLiteral("text recognition failed: no trained data");
    const QString hint = QStringLiteral("overlay hint: No text recognition: its language data is missing");
    ParagraphsWindow paragraphs;
    ASSERT_TRUE(waitUntilShown(paragraphs));
    ASSERT_TRUE(xdotool({"mousemove", "1500", "900"}));
    // The engines are made in the background at launch.
    ASSERT_TRUE(kelvra.waitForLine(logged));
    for (int capture = 1; capture <= 2; ++capture) {
        SCOPED_TRACE(capture);
        startCapture();
        qsizetype from = kelvra.lineCount();
        ASSERT_TRUE(xdotool({"key", "t"}));
        EXPECT_TRUE(kelvra.waitForLine(hint, generousWait, from)) << "text mode opens";
        from = kelvra.lineCount();
        ASSERT_TRUE(xdotool({"mousemove", "480", "492", "click", "1"}));
        EXPECT_TRUE(kelvra.waitForLine(hint, generousWait, from)) << "a click finds nothing";
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ASSERT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screenSize()) == 0; }));
    }
    EXPECT_EQ(linesHolding(kelvra, logged), 1);
    EXPECT_EQ(kelvra.terminate(), 0);
}
