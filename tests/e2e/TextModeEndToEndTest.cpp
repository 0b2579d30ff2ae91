// Text mode through the real kelvra: a capture reaching text mode (the
// capture shortcut and T, or the text shortcut of the settings), a click on
// a paragraph of another program's window, and the paragraph on the
// clipboard as another program reads it, the overlay gone. The options
// "--capture --capture-text" start a capture in text mode as well.
#include "tests/e2e/EndToEndSupport.h"
#include "tests/support/ParagraphsWindow.h"

#include "core/Settings/HotkeySpec.h"

#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <optional>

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
    // The engines are made when text is first read: the first click finds
    // out, and from then on text mode says so as it opens too.
    for (int capture = 1; capture <= 2; ++capture) {
        SCOPED_TRACE(capture);
        startCapture();
        qsizetype from = kelvra.lineCount();
        ASSERT_TRUE(xdotool({"key", "t"}));
        if (capture > 1) {
            EXPECT_TRUE(kelvra.waitForLine(hint, generousWait, from)) << "text mode opens";
        }
        from = kelvra.lineCount();
        ASSERT_TRUE(xdotool({"mousemove", "480", "492", "click", "1"}));
        EXPECT_TRUE(kelvra.waitForLine(hint, generousWait, from)) << "a click finds nothing";
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ASSERT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screenSize()) == 0; }));
    }
    EXPECT_EQ(linesHolding(kelvra, logged), 1);
    EXPECT_EQ(kelvra.terminate(), 0);
}

namespace {

// An xterm showing a text: its own program, as a user has one, without
// scroll bar, at a place and size on the screen. Gone with the object.
class Terminal {
public:
    Terminal(const QString& title, const QStringList& font, const QString& geometry, const QString& text)
        : m_title(title)
    {
        m_text.open();
        m_text.write(text.toUtf8());
        m_text.flush();
        m_process.start(QStringLiteral("xterm"),
                        font + QStringList{"-geometry", geometry, "-fg", "black", "-bg", "white", "+sb", "-T", title,
                                           "-xrm", "XTerm*cursorBlink: false", "-e", "sh", "-c",
                                           "cat '" + m_text.fileName() + "'; exec sleep 100000"});
        m_shown = m_process.waitForStarted() &&
                  xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
    }
    ~Terminal()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool shown() const { return m_shown; }

    // Where a character cell of the window's text lies on the screen, from
    // the terminal's window and its size in cells: the centre of the cell.
    std::optional<QPoint> cell(int column, int row, int columns, int rows) const
    {
        QProcess process;
        process.start(QStringLiteral("xdotool"),
                      {"search", "--onlyvisible", "--name", "^" + m_title + "$", "getwindowgeometry", "--shell"});
        if (!process.waitForFinished())
            return std::nullopt;
        QHash<QString, int> values;
        for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'))
            if (const qsizetype equals = line.indexOf(u'='); equals > 0)
                values[line.left(equals)] = line.mid(equals + 1).toInt();
        if (!values.contains("WIDTH") || !values.contains("HEIGHT"))
            return std::nullopt;
        const double width = double(values["WIDTH"]) / columns, height = double(values["HEIGHT"]) / rows;
        return QPoint(values["X"] + int((column + 0.5) * width), values["Y"] + int((row + 0.5) * height));
    }

private:
    QString m_title;
    QTemporaryFile m_text;
    QProcess m_process;
    bool m_shown = false;
};

// The end of "man ls" as a terminal of 100 columns shows it.
const QString manPageEnd = QStringLiteral(
    "AUTHOR\n"
    "       Written by Richard M. Stallman and David MacKenzie.\n\n"
    "COPYRIGHT\n"
    "       Copyright (C) 2022 Free Software Foundation, Inc.  License GPLv3+: GNU GPL version  3  or\n"
    "       later <https://gnu.org/licenses/gpl.html>.\n"
    "       This is free software: you are free to change and redistribute it.  There is NO WARRANTY,\n"
    "       to the extent permitted by law.\n\n"
    "SEE ALSO\n"
    "       Full documentation <https://www.gnu.org/software/coreutils/ls>\n\n"
    "GNU coreutils 9.1                        September 2022                                    LS(1)\n");

const QString fixedFontText = QStringLiteral("NAME\n"
                                             "       cp - copy files and directories\n\n"
                                             "DESCRIPTION\n"
                                             "       Copy SOURCE to DEST, or multiple SOURCE(s) to DIRECTORY.\n");

// What the clipboard holds once it holds something other than `before`.
QString copiedText(const QString& before = {})
{
    QString copied;
    waitUntil(
        [&] {
            copied = clipboardText();
            return !copied.isEmpty() && copied != before;
        },
        2 * generousWait);
    return copied;
}

} // namespace

// A man page's end in DejaVu Sans Mono 12 beside a small terminal in the
// "fixed" bitmap font: Ctrl+A once lost the heading, both web addresses in
// angle brackets, "LS(1)" and every word of the small terminal.
TEST_F(KelvraEndToEnd, TextModeCopiesEveryWordOfTerminalsAndKeepsAddressesWhole)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "no xterm (Debian package xterm)";
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    Terminal man(QStringLiteral("man-page"), {"-fa", "DejaVu Sans Mono", "-fs", "12"}, QStringLiteral("100x16+0+40"),
                 manPageEnd);
    Terminal small(QStringLiteral("fixed-font"), {"-fn", "fixed"}, QStringLiteral("70x8+1100+80"), fixedFontText);
    ASSERT_TRUE(man.shown() && small.shown());
    ASSERT_TRUE(xdotool({"mousemove", "1500", "900"}));
    startCapture();
    ASSERT_TRUE(xdotool({"key", "t"}));
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    const QString all = copiedText();
    for (const char* word : {"AUTHOR", "later", "<https://gnu.org/licenses/gpl.html>.", "LS(1)", "copy", "files",
                             "directories", "DESCRIPTION"})
        EXPECT_TRUE(all.split(QRegularExpression("\\s+")).contains(QString::fromLatin1(word)))
            << word << " in:\n" << all.toStdString();

    // A click on the copyright paragraph copies it with its address whole.
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screenSize()) == 0; }));
    const std::optional<QPoint> inParagraph = man.cell(40, 5, 100, 16);
    ASSERT_TRUE(inParagraph);
    startCapture();
    ASSERT_TRUE(xdotool({"key", "t"}));
    ASSERT_TRUE(xdotool({"mousemove", QString::number(inParagraph->x()), QString::number(inParagraph->y()), "click",
                         "1"}));
    const QString clicked = copiedText(all);
    for (const char* word : {"Copyright", "(C)", "later", "<https://gnu.org/licenses/gpl.html>.", "law."})
        EXPECT_TRUE(clicked.split(QRegularExpression("\\s+")).contains(QString::fromLatin1(word)))
            << word << " in:\n" << clicked.toStdString();
    EXPECT_FALSE(clicked.contains(QStringLiteral("AUTHOR"))) << "only the paragraph: " << clicked.toStdString();
}
