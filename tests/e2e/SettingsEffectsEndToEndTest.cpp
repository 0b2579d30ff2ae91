// Settings a user changes, each through the real kelvra: what a capture then
// gives another program or leaves on screen. The settings window's controls
// that write them have their own tests; here the settings file holds them.
// (The capture sound has no device to be heard on under Xvfb.)
#include "tests/e2e/EndToEndSupport.h"
#include "tests/support/ParagraphsWindow.h"

#include <QClipboard>
#include <QDir>
#include <QImageReader>

#include <functional>
#include <map>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QPoint dragFrom(300, 200);
const QPoint dragTo(700, 500);

class SettingsEffectsEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
            GTEST_SKIP() << "for a display of one pixel per point";
    }

    // Kelvra started with the quiet settings and these, the fixture in front.
    bool start(const QJsonObject& changes)
    {
        QJsonObject settings = KelvraProcess::quietSettings();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            settings[it.key()] = it.value();
        kelvra.writeSettings(settings);
        return kelvra.start() && waitUntil([&] { return kelvra.dockedIcon().has_value(); }) && fixture.showActive();
    }

    bool startCapture()
    {
        const qsizetype from = kelvra.lineCount();
        return xdotool({"key", "ctrl+shift+x"}) && kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from) &&
               waitUntil([&] { return kelvra.overlayTakesKeys(screenSize()); });
    }

    // What another program reads as text once kelvra has copied some. Text
    // recognised is long in a sanitized build: a generous bound.
    static QString copiedText(int milliseconds = 2 * generousWait)
    {
        QString copied;
        waitUntil([&] { return !(copied = clipboardText()).isEmpty() && copied != QStringLiteral("nothing yet"); },
                  milliseconds);
        return copied;
    }

    static QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

    KelvraProcess kelvra{kelvraBinary()};
    FixtureWindow fixture{QRect(200, 150, 900, 550)};
};

} // namespace

TEST_F(SettingsEffectsEndToEnd, IncludeMouseCursorLeavesThePointerOutOfWhatTheOverlayShowsAndReads)
{
    // The pointer rests where C then reads the colour under it: the colour
    // copied is the screen's there, not the arrow's, and the overlay's
    // picture has no second, frozen arrow once the pointer has moved on.
    ASSERT_TRUE(start({{"capture.afterCapture", "copyToClipboard"}, {"capture.showCursor", true}}));
    const QPoint at(503, 352);
    const QRect around(at - QPoint(4, 4), QSize(24, 32));
    const QImage screen = stillPicture(QRect(QPoint(0, 0), screenSize()));
    ASSERT_TRUE(xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}));
    QGuiApplication::clipboard()->setText(QStringLiteral("nothing yet"));
    ASSERT_TRUE(startCapture());
    // Away from it: the overlay then shows the frozen picture there, dimmed
    // alike everywhere outside the hovered window's hole.
    ASSERT_TRUE(xdotool({"mousemove", "1500", "900"}));
    const QImage shown = stillPicture(around);
    const QImage dimmedBefore = screen.copy(around);
    // Each colour of the picture there dims to one colour on screen: with an
    // arrow frozen in, two pixels of one colour differ.
    std::map<QRgb, QRgb> dimmedTo;
    int mismatched = 0;
    for (int y = 0; y < around.height(); ++y)
        for (int x = 0; x < around.width(); ++x) {
            const auto [it, added] = dimmedTo.emplace(dimmedBefore.pixel(x, y), shown.pixel(x, y));
            mismatched += !added && it->second != shown.pixel(x, y);
        }
    EXPECT_EQ(mismatched, 0) << "the overlay shows no frozen pointer";
    ASSERT_TRUE(xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.3", "key", "c"}));
    const QString copied = copiedText();
    const QColor under = screen.pixelColor(at);
    EXPECT_EQ(copied.toUpper(), under.name(QColor::HexRgb).toUpper()) << "the screen's colour under the pointer";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(SettingsEffectsEndToEnd, JpegIsSavedAsAJpgFile)
{
    ASSERT_TRUE(start({{"capture.afterCapture", "saveToFile"}, {"export.saveDirectory", kelvra.scratchDir()},
                       {"export.imageFormat", "jpeg"}, {"export.jpegQuality", 0.5}}));
    ASSERT_TRUE(startCapture());
    ASSERT_TRUE(drag(dragFrom, dragTo));
    QStringList saved;
    ASSERT_TRUE(waitUntil([&] { return !(saved = QDir(kelvra.scratchDir()).entryList(QDir::Files)).isEmpty(); }));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.front().startsWith(QStringLiteral("Kelvra ")) && saved.front().endsWith(QStringLiteral(".jpg")))
        << saved.front().toStdString();
    QImageReader reader(QDir(kelvra.scratchDir()).filePath(saved.front()));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(400, 300));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(SettingsEffectsEndToEnd, TheHistoryKeepsAsManyAsItsLimit)
{
    ASSERT_TRUE(start({{"capture.afterCapture", "copyToClipboard"}, {"history.limit", 1}}));
    for (const QPoint& corner : {QPoint(300, 200), QPoint(500, 300)}) {
        ASSERT_TRUE(fixture.showActive());
        ASSERT_TRUE(startCapture());
        const QJsonArray before = kelvra.historyIndex();
        ASSERT_TRUE(drag(corner, corner + QPoint(200, 100)));
        ASSERT_TRUE(waitUntil([&] { return !kelvra.historyIndex().isEmpty() && kelvra.historyIndex() != before; }));
    }
    EXPECT_EQ(kelvra.historyIndex().size(), 1);
    EXPECT_TRUE(waitUntil([&] { return kelvra.historyPngs().size() == 1; })) << "the older file removed";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(SettingsEffectsEndToEnd, OverlayTextsFollowTheUnitTheColourFormatAndMergedLines)
{
    ParagraphsWindow paragraphs;
    struct Case {
        const char* name;
        QJsonObject settings;
        std::function<bool()> act;
        QString expected; // the whole text, or its start when `prefix`
        bool prefix;
    };
    // C over the paragraphs' white.
    const auto copyColour = [] { return xdotool({"mousemove", "451", "403", "key", "c"}); };
    const std::vector<Case> cases{
        {"pixels", {{"measure.unit", "pixels"}},
         [] {
             return xdotool({"key", "d", "keydown", "ctrl"}) && drag(QPoint(400, 250), QPoint(600, 400)) &&
                    xdotool({"keyup", "ctrl", "key", "Return"});
         },
         QStringLiteral("200 \u00D7 150 px"), false},
        {"hsl", {{"color.format", "hsl"}}, copyColour, QStringLiteral("hsl("), true},
        {"lowercase hex", {{"color.lowercaseHex", true}}, copyColour, QStringLiteral("#ffffff"), false},
        // A format offered only once switched on under "Additional color
        // formats".
        {"an additional format", {{"color.extraFormats", QJsonArray{"hsb"}}, {"color.format", "hsb"}}, copyColour,
         QStringLiteral("hsb("), true},
        // The first paragraph's two lines as one.
        {"merged lines", {{"text.mergeLines", true}},
         [] { return xdotool({"key", "t", "mousemove", "480", "276", "click", "1"}); },
         QStringLiteral("The first paragraph is here and it has two lines"), false},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(start(step.settings));
        xdotool({"windowactivate", "--sync", QString::number(paragraphs.winId())});
        QGuiApplication::clipboard()->setText(QStringLiteral("nothing yet"));
        ASSERT_TRUE(startCapture());
        ASSERT_TRUE(step.act());
        const QString copied = copiedText();
        if (step.prefix)
            EXPECT_TRUE(copied.startsWith(step.expected)) << copied.toStdString();
        else
            EXPECT_EQ(copied, step.expected);
        xdotool({"key", "Escape"});
        EXPECT_EQ(kelvra.terminate(), 0);
    }
}

TEST_F(SettingsEffectsEndToEnd, TheEditorStaysAfterACopyAndACardGoesAfterItsTimeout)
{
    ASSERT_TRUE(start({{"editor.closeAfterCopy", false}}));
    ASSERT_TRUE(startCapture());
    ASSERT_TRUE(drag(dragFrom, dragTo));
    ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(QStringLiteral("Kelvra Editor")); }));
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    EXPECT_TRUE(waitUntil([&] { return !QImage::fromData(xclipRead(QStringLiteral("image/png")), "png").isNull(); }));
    EXPECT_TRUE(staysFalseFor(1'000, [&] { return !kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")); }))
        << "still open";
    xdotool({"key", "Escape"});
    ASSERT_EQ(kelvra.terminate(), 0);

    // A card left alone closes after its two seconds.
    ASSERT_TRUE(start({{"capture.afterCapture", "showThumbnail"}, {"thumbnail.timeout", 2}}));
    ASSERT_TRUE(xdotool({"mousemove", "20", "20"}));
    ASSERT_TRUE(startCapture());
    ASSERT_TRUE(drag(dragFrom, dragTo));
    ASSERT_TRUE(xdotool({"mousemove", "20", "20"}));
    ASSERT_TRUE(waitUntil([&] { return kelvra.showsWindowNamed(QStringLiteral("Kelvra Thumbnail")); }));
    EXPECT_TRUE(waitUntil([&] { return !kelvra.showsWindowNamed(QStringLiteral("Kelvra Thumbnail")); }));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(SettingsEffectsEndToEnd, IncludeMouseCursorDrawsThePointerIntoTheCapture)
{
    // The pointer where the shortcut finds it, inside the area dragged next:
    // the capture differs from the screen's own pixels only round it.
    ASSERT_TRUE(start({{"capture.afterCapture", "copyToClipboard"}, {"capture.showCursor", true}}));
    const QImage before = screenPixels().copy(QRect(dragFrom, QSize(400, 300)));
    ASSERT_TRUE(xdotool({"mousemove", "500", "350"}));
    ASSERT_TRUE(startCapture());
    ASSERT_TRUE(drag(dragFrom, dragTo));
    QImage copied;
    ASSERT_TRUE(waitUntil([&] { return !(copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png")).isNull(); }));
    ASSERT_EQ(copied.size(), QSize(400, 300));
    const QImage a = copied.convertToFormat(QImage::Format_RGB32);
    const QImage b = before.convertToFormat(QImage::Format_RGB32);
    QRect changed;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    EXPECT_FALSE(changed.isEmpty()) << "the pointer drawn";
    EXPECT_TRUE(QRect(200 - 40, 150 - 40, 80, 80).contains(changed)) << changed.x() << "," << changed.y() << " "
                                                                      << changed.width() << "x" << changed.height();
    EXPECT_EQ(kelvra.terminate(), 0);
}
