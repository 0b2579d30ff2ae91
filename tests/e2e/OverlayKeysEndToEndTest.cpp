// The overlay's keys through the real kelvra, each ending on the clipboard
// as another program reads it: C copies the colour under the pointer (F
// first switches the format), measure mode copies the size of an area
// dragged with Ctrl held (no snapping; Backspace drops the last, Tab turns
// the rays to one axis), and Return in text mode (reached by
// T or by the text shortcut) copies all the text of the display. A click in
// measure mode pins the rays, [ and ] step them to fainter or stronger
// edges; a drag in text mode copies the words of an area, Ctrl+A all of
// them; X leaves either mode for capture mode, where C copies a colour.
#include "tests/e2e/EndToEndSupport.h"
#include "tests/support/EdgesWindow.h"
#include "tests/support/ParagraphsWindow.h"

#include "core/Settings/CarbonModifiers.h"

#include <QClipboard>

#include <functional>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The keys pressed, then what another program reads from the clipboard
// once kelvra has put something new there (empty when it has not within
// the time).
QString copiedBy(const QStringList& keys, int milliseconds = generousWait)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied yet"));
    waitUntil([] { return clipboardText() == QStringLiteral("nothing copied yet"); });
    if (!xdotool(QStringList{"key"} + keys))
        return {};
    QString copied;
    waitUntil([&] { return (copied = clipboardText()) != QStringLiteral("nothing copied yet"); }, milliseconds);
    return copied == QStringLiteral("nothing copied yet") ? QString() : copied;
}

// "80 pt": 80.
double points(const QString& length)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+(\\.\\d+)?) pt$"));
    const QRegularExpressionMatch match = pattern.match(length);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

bool overlayGone(const KelvraProcess& kelvra, QSize screen)
{
    return waitUntil([&] { return kelvra.overlaysCovering(screen) == 0; });
}

} // namespace

TEST_F(KelvraEndToEnd, ColourKeysCopyThePixelUnderThePointerInTheFormatChosen)
{
    const QPoint point(451, 403);
    const QColor expected = screenPixels().pixelColor(point);
    struct Case {
        QStringList keys;
        QString text;
    };
    const std::vector<Case> cases{
        {{"c"}, expected.name(QColor::HexRgb).toUpper()},
        {{"f", "c"}, QStringLiteral("rgb(%1, %2, %3)").arg(expected.red()).arg(expected.green()).arg(expected.blue())},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.keys.join(' ').toStdString());
        startCapture();
        ASSERT_TRUE(xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())}));
        ASSERT_TRUE(xdotool(QStringList{"key"} + step.keys));
        EXPECT_TRUE(waitUntil([&] { return clipboardText() == step.text; })) << clipboardText().toStdString();
        EXPECT_TRUE(overlayGone(kelvra, screenSize())) << "copying a colour ends the capture";
        ASSERT_TRUE(fixture.showActive());
    }
    EXPECT_TRUE(kelvra.historyIndex().isEmpty()) << "a colour is no capture";
}

TEST_F(KelvraEndToEnd, MeasureModeCopiesTheSizeOfAnAreaDraggedWithCtrlHeldAndBackspaceRemovesTheLast)
{
    startCapture();
    ASSERT_TRUE(xdotool({"key", "d"}));
    // Two areas measured, the second removed: Return copies the first.
    ASSERT_TRUE(xdotool({"keydown", "ctrl"}));
    ASSERT_TRUE(drag(QPoint(300, 250), QPoint(500, 400)));
    ASSERT_TRUE(drag(QPoint(600, 300), QPoint(700, 350)));
    ASSERT_TRUE(xdotool({"keyup", "ctrl"}));
    ASSERT_TRUE(xdotool({"key", "BackSpace", "Return"}));
    EXPECT_TRUE(waitUntil([&] { return clipboardText() == QStringLiteral("200 \u00D7 150 pt"); }))
        << clipboardText().toStdString();
    EXPECT_EQ(kelvra.overlaysCovering(screenSize()), 1) << "the overlay stays for more measuring";

    // None pinned, Tab to the horizontal axis: the rays under the pointer
    // give one length.
    ASSERT_TRUE(xdotool({"key", "BackSpace"}));
    ASSERT_TRUE(xdotool({"mousemove", "451", "403"}));
    ASSERT_TRUE(xdotool({"key", "Tab", "Return"}));
    static const QRegularExpression oneLength(QStringLiteral("^\\d+(\\.\\d+)? pt$"));
    EXPECT_TRUE(waitUntil([&] { return oneLength.match(clipboardText()).hasMatch(); })) << clipboardText().toStdString();
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(overlayGone(kelvra, screenSize()));
    EXPECT_TRUE(kelvra.historyIndex().isEmpty());
}

TEST_F(KelvraEndToEnd, ReturnInTextModeCopiesAllTheTextOfTheDisplayReachedByTOrTheTextShortcut)
{
    // Ctrl+Alt+T as the text shortcut.
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("text.hotkey")] = QStringLiteral("Ctrl+Alt+T");
    kelvra.writeSettings(settings);
    ASSERT_EQ(kelvra.terminate(), 0);
    ASSERT_TRUE(kelvra.start());
    ParagraphsWindow paragraphs;
    ASSERT_TRUE(waitUntilShown(paragraphs));
    for (const QStringList& keys : {QStringList{"ctrl+shift+x", "t"}, QStringList{"ctrl+alt+t"}}) {
        SCOPED_TRACE(keys.join(' ').toStdString());
        ASSERT_TRUE(xdotool({"mousemove", "1500", "900"}));
        const qsizetype from = kelvra.lineCount();
        ASSERT_TRUE(xdotool({"key", keys.front()}));
        ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
        ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(screenSize()); }));
        if (keys.size() > 1) {
            ASSERT_TRUE(xdotool({"key", keys.back()}));
        }
        // The clipboard this test's own until kelvra copies.
        QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied yet"));
        ASSERT_TRUE(xdotool({"key", "Return"}));
        QString copied;
        // The text of the whole screen recognised: long in a sanitized build.
        EXPECT_TRUE(waitUntil([&] { return (copied = clipboardText()).contains(QStringLiteral("Copy this second paragraph")); },
                              2 * generousWait))
            << copied.toStdString();
        EXPECT_TRUE(copied.contains(QStringLiteral("The first paragraph is here"))) << copied.toStdString();
        EXPECT_TRUE(overlayGone(kelvra, screenSize()));
    }
}

TEST_F(KelvraEndToEnd, MeasureModeClickPinsTheRaysAndBracketsStepThemToTheNextEdges)
{
    EdgesWindow edges;
    startCapture();
    ASSERT_TRUE(xdotool({"mousemove", "700", "400", "key", "d", "Tab"})) << "the horizontal rays only";
    const double faint = points(copiedBy({"Return"}));
    EXPECT_NEAR(faint, 80, 3) << "from grey line to grey line";
    const double stronger = points(copiedBy({"bracketright", "Return"}));
    EXPECT_NEAR(stronger, 240, 3) << "] passes the fainter lines for the black ones";
    EXPECT_EQ(points(copiedBy({"bracketleft", "Return"})), faint) << "[ goes back to them";

    // A click pins the rays where they are: Return copies them, not those
    // under the pointer now, until Backspace removes the pin.
    ASSERT_TRUE(xdotool({"click", "1", "mousemove", "1000", "400"}));
    EXPECT_EQ(points(copiedBy({"Return"})), faint);
    const double outside = points(copiedBy({"BackSpace", "Return"}));
    EXPECT_GT(outside, 0);
    EXPECT_NE(outside, faint);
    EXPECT_EQ(kelvra.overlaysCovering(screenSize()), 1) << "measuring leaves the overlay up";
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(overlayGone(kelvra, screenSize()));
}

TEST_F(KelvraEndToEnd, TextModeCopiesTheWordsOfAnAreaOrAllOfThemAndXGoesBackToCapture)
{
    ParagraphsWindow paragraphs;
    ASSERT_TRUE(waitUntilShown(paragraphs));
    struct Case {
        const char* name;
        std::function<bool()> copy;
        QStringList expected;
        QStringList absent;
    };
    const std::vector<Case> cases{
        // The first paragraph's second line, dragged round: its words only.
        {"a drag", [] { return drag(QPoint(330, 290), QPoint(760, 328)); }, {"and it has two lines"},
         {"first paragraph", "second"}},
        {"Ctrl+A", [] { return xdotool({"key", "ctrl+a"}); },
         {"The first paragraph is here", "and it has two lines", "Copy this second paragraph"}, {}},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(xdotool({"mousemove", "1500", "900"}));
        startCapture();
        ASSERT_TRUE(xdotool({"key", "t"}));
        QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied yet"));
        ASSERT_TRUE(step.copy());
        QString copied;
        EXPECT_TRUE(waitUntil([&] { return (copied = clipboardText()).contains(step.expected.front()); }, 2 * generousWait))
            << copied.toStdString();
        for (const QString& text : step.expected)
            EXPECT_TRUE(copied.contains(text)) << copied.toStdString();
        for (const QString& text : step.absent)
            EXPECT_FALSE(copied.contains(text)) << copied.toStdString();
        EXPECT_TRUE(overlayGone(kelvra, screenSize()));
    }

    // From text mode or measure mode, X is capture mode again: C copies the
    // colour under the pointer, which it does in no other mode.
    const QPoint point(451, 403);
    const QString colour = screenPixels().pixelColor(point).name(QColor::HexRgb).toUpper();
    for (const char* mode : {"t", "d"}) {
        SCOPED_TRACE(mode);
        startCapture();
        ASSERT_TRUE(xdotool({"mousemove", QString::number(point.x()), QString::number(point.y()), "key", mode}));
        EXPECT_EQ(copiedBy({"c"}, 1'500), QString()) << "C is no key of the mode";
        EXPECT_EQ(copiedBy({"x", "c"}), colour);
        EXPECT_TRUE(overlayGone(kelvra, screenSize()));
    }
}
