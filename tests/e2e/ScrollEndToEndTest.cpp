// The scrolling capture through the real kelvra: the capture shortcut, S
// for scroll mode, a drag over another program's window, wheel clicks over
// its page and Return; the saved file read back. Escape instead ends it
// with nothing kept.
#include "tests/e2e/EndToEndSupport.h"

#include "tests/support/ScrollFixtureProcess.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstring>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The scrolling capture of the fixture's window (a header, the scrolled page
// and a footer) saved through the real kelvra, against the fixture's own
// picture of all three; kelvra at `scale` pixels per point, the fixture at
// one (device pixels, its window at even ones).
void scrollCaptureIsSavedWhole(int scale)
{
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = QStringLiteral("saveToFile");
    KelvraProcess kelvra(kelvraBinary(), settings);
    settings[QStringLiteral("export.saveDirectory")] = kelvra.scratchDir();
    kelvra.writeSettings(settings);
    ASSERT_TRUE(kelvra.start());

    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("content.png"));
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QStringLiteral("240"), QStringLiteral("120"),
                                  QStringLiteral("--header-footer"), QStringLiteral("--page-out"), pagePath});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    const QRect window = fixture.window();
    // Whole points: the drag ends on an even pixel at scale 2.
    const QSize dragged(window.width() / scale * scale, window.height() / scale * scale);
    ASSERT_EQ(dragged.height(), window.height());

    const QSize screen = screenPixels().size();
    const qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), 15'000, from));
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(screen); }));
    const std::vector<qulonglong> overlay = kelvra.windowsCovering(screen);
    ASSERT_TRUE(xdotool({"key", "s"}));
    ASSERT_TRUE(drag(window.topLeft(), window.topLeft() + QPoint(dragged.width(), dragged.height())));
    // The overlay gives way to the frame, which covers the screen too, and
    // the 460 x 60 panel.
    ASSERT_TRUE(waitUntil([&] {
        return !kelvra.showsAnyOf(overlay) && kelvra.showsWindowSized(QSize(460, 60) * scale);
    })) << "the overlay is gone and the scroll panel up";
    const QPoint inPage = fixture.viewport().center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(inPage.x()), QString::number(inPage.y())}));
    waitUntil([] { return false; }, 300);
    ASSERT_TRUE(xdotoolWhileRunning({QStringLiteral("click"), QStringLiteral("--repeat"),
                                     QString::number(fixture.clicksToTheEnd()), QStringLiteral("--delay"),
                                     QStringLiteral("150"), QStringLiteral("5")}));
    waitUntil([] { return false; }, 300);
    ASSERT_TRUE(xdotool({"key", "Return"}));

    QStringList saved;
    ASSERT_TRUE(waitUntil([&] {
        saved = QDir(kelvra.scratchDir()).entryList(QDir::Files);
        return !saved.isEmpty();
    }));
    const QImage picture =
        QImage(QDir(kelvra.scratchDir()).filePath(saved.front())).convertToFormat(QImage::Format_RGB32);
    const QImage content = QImage(pagePath).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(dragged.width(), content.height()));
    // Left of the scroll bar's 20 points, which move on their own.
    const int compared = dragged.width() - 20 * scale;
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        differing += std::memcmp(picture.constScanLine(y), content.constScanLine(y), std::size_t(compared) * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ";
    EXPECT_EQ(kelvra.terminate(), 0);
}

} // namespace

TEST(ScrollEndToEnd, HeaderPageAndFooterAreSavedAsOnePicture)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    scrollCaptureIsSavedWhole(1);
}

// On the private display of two pixels per point (e2e.ScaleTwo).
TEST(ScaleTwoEndToEnd, AScrollingCaptureKeepsEveryDevicePixel)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 2)
        GTEST_SKIP() << "for a display of two pixels per point";
    scrollCaptureIsSavedWhole(2);
}

TEST(ScrollEndToEnd, EscapeCancelsTheCaptureAndKeepsNothing)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = QStringLiteral("saveToFile");
    KelvraProcess kelvra(kelvraBinary(), settings);
    settings[QStringLiteral("export.saveDirectory")] = kelvra.scratchDir();
    kelvra.writeSettings(settings);
    ASSERT_TRUE(kelvra.start());
    ASSERT_TRUE(waitUntil([&] { return kelvra.dockedIcon().has_value(); }));
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QStringLiteral("240"), QStringLiteral("120")});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    const QRect window = fixture.window();
    const QSize screen = screenPixels().size();
    const std::size_t windowsBefore = kelvra.viewableWindows().size();

    const qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), 15'000, from));
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screen) == 1; }));
    ASSERT_TRUE(xdotool({"key", "s"}));
    ASSERT_TRUE(drag(window.topLeft(), window.bottomRight()));
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screen) == 0; }));
    ASSERT_TRUE(waitUntil([&] { return kelvra.viewableWindows().size() > windowsBefore; })) << "the frame and the panel";
    const QPoint inPage = fixture.viewport().center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(inPage.x()), QString::number(inPage.y())}));
    ASSERT_TRUE(xdotoolWhileRunning({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"),
                                     QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("5")}));

    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitUntil([&] { return kelvra.viewableWindows().size() == windowsBefore; })) << "frame and panel gone";
    waitUntil([] { return false; }, 1'000);
    EXPECT_TRUE(QDir(kelvra.scratchDir()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(kelvra.historyIndex().isEmpty());
    EXPECT_EQ(kelvra.terminate(), 0);
}
