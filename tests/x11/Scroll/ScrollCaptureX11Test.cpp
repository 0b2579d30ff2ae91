// The scrolling capture on the real display: a program of its own scrolls
// a page under the pointer while a capture reads it from the screen.
#include "app/App/PlatformServices.h"
#include "app/Scroll/ScreenScrollCapture.h"
#include "app/Scroll/ScreenFrameSource.h"
#include "app/Scroll/ScrollPanelButton.h"
#include "platform/Window/WindowKind.h"
#include "tests/support/DisplayScene.h"
#include "tests/support/LogCatcher.h"
#include "tests/support/ScrollFixtureProcess.h"
#include "tests/x11/Capture/ScreenTestSupport.h"
#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLoggingCategory>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <cstring>

#include <memory>

using namespace kelvra;
using namespace kelvra::test;
using Phase = ScrollCaptureModel::Phase;

namespace {

// Wheel clicks over the pointer, `delay` milliseconds apart: down (5) or
// up (4) through the whole page.
bool wheelThroughThePage(const ScrollFixtureProcess& fixture, int button, int delay)
{
    // xdotool paces the clicks itself, so a run takes roughly clicks times delay: 20 clicks at 150
    // ms last about 3 seconds, and at 1 ms they arrive almost as one burst. The count comes from
    // the fixture, so the same call covers the page in either direction.
    return xdotoolWhileRunning({QStringLiteral("click"), QStringLiteral("--repeat"),
                                QString::number(fixture.clicksToTheEnd()), QStringLiteral("--delay"),
                                QString::number(delay), QString::number(button)});
}

// A capture of the fixture's scroll area, and what it called back.
struct RunningCapture {
    std::unique_ptr<ScreenScrollCapture> capture;
    // Empty until onFinish runs, which lets a test tell a finished capture from a cancelled one.
    std::optional<QImage> image;
    int cancels = 0;
    // Phases in the order the model signalled them, repeated or not.
    std::vector<Phase> phases;

    RunningCapture(const QRect& area, const DisplaySnapshot& snapshot)
    {
        // The primary display's points are Qt's global coordinates.
        capture = std::make_unique<ScreenScrollCapture>(Rect::fromQRectF(QRectF(area)), snapshot,
                                                  services().screenCapturer);
        // The callbacks hold `this`, so a RunningCapture must stay where it was built; a moved one
        // would still be written to at its old address.
        capture->onFinish = [this](const QImage& stitched) { image = stitched; };
        capture->onCancel = [this] { ++cancels; };
        // The capture is the context object, so the connection ends with it. The signal's handler
        // asks the model for its phase, which makes each entry the phase at the time of the
        // signal.
        QObject::connect(&capture->model(), &ScrollCaptureModel::phaseChanged, capture.get(),
                         [this] { phases.push_back(capture->model().phase()); });
        // Started last, so that no phase change or early cancel can come before the callbacks are
        // in place.
        capture->start();
    }

    // Ends the capture and waits for either callback. A cancel also returns true, so callers check
    // `image` separately.
    bool finish()
    {
        capture->finish();
        return waitUntil([&] { return image || cancels > 0; });
    }
};

// The stitched image against the fixture's page (its first rows when the
// capture read only a band of the scroll area), left of the scroll area's
// right 20 points (where the scroll bar moves on its own).
void expectPage(const QImage& stitched, const QImage& whole, int rows = -1)
{
    const QImage page = rows < 0 ? whole : whole.copy(0, 0, whole.width(), rows);
    // Equal heights come first because the loop below uses the same row number in both images. A
    // failed ASSERT here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(stitched.height(), page.height());
    // A stitched image 400 wide is compared over its columns 0 to 379.
    const int compared = stitched.width() - 20;
    ASSERT_GT(compared, 0);
    // Both sides go to the same four-byte format. Otherwise equal colours could be stored as
    // different bytes, and `compared * 4` would not be the length of a row.
    const QImage left = stitched.copy(0, 0, compared, stitched.height()).convertToFormat(QImage::Format_RGB32);
    const QImage expected = page.copy(0, 0, compared, page.height()).convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    // Each comparison adds 0 or 1, so the total counts rows, not pixels: a page shifted by one row
    // shows as many differing rows, a small blemish as a few.
    for (int y = 0; y < left.height(); ++y)
        differing += std::memcmp(left.constScanLine(y), expected.constScanLine(y), std::size_t(compared) * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ from the page";
}

} // namespace

// The plain case: one viewport is stitched before any scrolling, then the page is wheeled down
// slowly until four viewports are stitched, and the result must equal the page that the fixture
// wrote to a file.
TEST(ScrollCaptureX11, WheelScrolledPageIsStitchedExactly)
{
    // The folder is deleted when this object goes, so it has to live until the page has been read
    // back at the end.
    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("page.png"));
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QStringLiteral("200"), QStringLiteral("150"),
                                  QStringLiteral("--page-out"), pagePath});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    const auto snapshot = primarySnapshot(snapshotNow(services().snapshotService(), false));
    ASSERT_TRUE(snapshot);

    RunningCapture run(fixture.scrollArea(), *snapshot);
    // The first frame must be in before the wheel turns; if the page moved earlier, its top rows
    // would be missing from the stitched image.
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().height() == fixture.viewport().height(); }));
    // X sends wheel clicks to the window under the pointer, so the pointer has to rest on the page
    // first.
    const QPoint centre = fixture.viewport().center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())}));
    ASSERT_TRUE(wheelThroughThePage(fixture, 5, 150));
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().height() == 4 * fixture.viewport().height(); }))
        << "stitched " << run.capture->model().height();
    ASSERT_TRUE(run.finish());
    ASSERT_TRUE(run.image);
    // The image is as wide as the whole scroll area, scroll bar included; expectPage leaves the
    // bar's columns out.
    EXPECT_EQ(run.image->width(), fixture.scrollArea().width());
    expectPage(*run.image, QImage(pagePath));
    EXPECT_EQ(run.phases.front(), Phase::growing);
}

// Loses the page on purpose with a burst, then goes back over it slowly. The final image must
// match the page as exactly as in an undisturbed run, with no gap from the jump and no rows
// repeated from the second pass.
TEST(ScrollCaptureX11, TooFastIsLostAndScrollingBackRecoversAnExactPage)
{
    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("page.png"));
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QStringLiteral("300"), QStringLiteral("120"),
                                  QStringLiteral("--page-out"), pagePath});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    const auto snapshot = primarySnapshot(snapshotNow(services().snapshotService(), false));
    ASSERT_TRUE(snapshot);
    LogCatcher log;
    // Filter rules are process-wide. This one lets the capture category's debug lines through, so
    // that they can reach the catcher created just above.
    QLoggingCategory::setFilterRules(QStringLiteral("org.kelvra.Kelvra.capture.debug=true"));

    RunningCapture run(fixture.scrollArea(), *snapshot);
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().height() == fixture.viewport().height(); }));
    const QPoint centre = fixture.viewport().center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())}));
    // The whole page in one burst, far faster than the loop reads.
    ASSERT_TRUE(wheelThroughThePage(fixture, 5, 1));
    // The loss has to be seen before the way back starts; otherwise the test could pass without
    // any recovery having happened.
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().phase() == Phase::lost; }));
    // Back to the top, then down again, at a pace the loop can follow.
    ASSERT_TRUE(wheelThroughThePage(fixture, 4, 150));
    // By now the wheel has passed over rows that were already stitched, which is what lets the
    // capture find its place again.
    EXPECT_NE(run.capture->model().phase(), Phase::lost);
    ASSERT_TRUE(wheelThroughThePage(fixture, 5, 150));
    // Still four viewports: the rows read again on the way up and down must not add to the height.
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().height() == 4 * fixture.viewport().height(); }))
        << "stitched " << run.capture->model().height();
    ASSERT_TRUE(run.finish());
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(run.image);
    expectPage(*run.image, QImage(pagePath));
    bool loggedLost = false;
    // One matching line is enough, and other messages in the log do not matter.
    for (const LoggedLine& line : log.lines())
        loggedLost = loggedLost || line.message == QLatin1String("scroll capture: lost");
    EXPECT_TRUE(loggedLost);
}

namespace {

// One read of a region of the primary display, as the capture's frames are
// read.
std::optional<QImage> readRegion(const DisplaySnapshot& snapshot, const Rect& region)
{
    // Makes a new source for every reading, so readings taken before and during a capture are
    // independent of it. Without a source, or without a frame from it, the result is empty.
    const auto source = ScreenFrameSource::make(services().screenCapturer, snapshot.displayID, region, snapshot.scale);
    if (!source)
        return std::nullopt;
    // Converted to one format so that `==` between two readings compares their pixels.
    std::optional<QImage> frame = source->frame();
    if (frame)
        *frame = frame->convertToFormat(QImage::Format_RGB32);
    return frame;
}

// Whether the frame's outline and the panel show on the screen now.
bool frameAndPanelShown(const ScreenScrollCapture& capture)
{
    // Either window can be missing, for instance the panel once a capture has finished. The answer
    // is then simply no, which lets callers poll this function.
    if (!capture.panel() || !capture.frameWindow())
        return false;
    syncWindowSystem();
    const QImage screen = rootGrab();
    const QRect region = capture.rect().toQRectF().toRect();
    // The outline lies just outside the region: for a region starting at x 200 the pixel read is
    // at x 199, halfway down.
    const QColor outline = screen.pixelColor(region.left() - 1, region.center().y());
    // A point 20 in from the capsule's left end and 12 above the panel's middle, turned into
    // screen coordinates.
    const QPoint inCapsule = capture.panel()->mapToGlobal(
        QPoint(int(capture.panel()->capsule().left()) + 20, ScrollPanelView::panelHeight / 2 - 12));
    const QColor capsule = screen.pixelColor(inCapsule);
    // Lightness runs from 0 to 255, so this asks for a nearly white outline and a nearly black
    // capsule. Both must hold in the same grab.
    return outline.lightness() > 200 && capsule.lightness() < 60;
}

} // namespace

// Compares the region as read before any capture with the same region while the frame and panel
// are up, first without a compositor and then with one. A light window beside the fixture shows
// whether the surroundings are dimmed.
TEST(ScrollFrameX11, FrameAndPanelNeverReachTheReadRegionWithOrWithoutACompositor)
{
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QStringLiteral("250"), QStringLiteral("140")});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    const auto snapshot = primarySnapshot(snapshotNow(services().snapshotService(), false));
    ASSERT_TRUE(snapshot);
    const Rect region = Rect::fromQRectF(QRectF(fixture.scrollArea()));
    // The reference reading, taken while no capture exists.
    const std::optional<QImage> bare = readRegion(*snapshot, region);
    ASSERT_TRUE(bare);
    // A light window away from the region, where the dim would show.
    const QRect lightPlace(fixture.window().right() + 40, fixture.window().top(), 120, 120);
    // The window takes no focus, so the fixture's own look does not change between the readings.
    const auto light = showFilledWindow(QColor(220, 220, 220), lightPlace,
                                        Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    const QPoint outside = lightPlace.center();
    // Showing a window takes effect on the screen later, so the reference colour is read only once
    // the light pixels are there.
    ASSERT_TRUE(waitUntil([&] { return rootGrab().pixelColor(outside).lightness() > 200; }));
    const QColor undimmed = rootGrab().pixelColor(outside);

    for (const bool composited : {false, true}) {
        // Declared before the capture, so it is destroyed after it: the capture's windows go while
        // the compositor still runs.
        std::optional<Compositor> compositor;
        if (composited) {
            compositor.emplace();
            ASSERT_TRUE(compositor->started());
        }
        RunningCapture run(fixture.scrollArea(), *snapshot);
        // Without this wait the region could be read before the frame and panel are drawn, and the
        // comparison would prove nothing.
        ASSERT_TRUE(waitUntil([&] { return frameAndPanelShown(*run.capture); })) << "composited " << composited;
        const std::optional<QImage> framed = readRegion(*snapshot, region);
        ASSERT_TRUE(framed);
        // Exact equality: a single pixel of outline, panel or dim inside the region fails it.
        EXPECT_TRUE(*framed == *bare) << "composited " << composited;
        // The dim needs a compositor; without one the rest of the display
        // stays as it was.
        const QColor around = rootGrab().pixelColor(outside);
        // If the light window reads 220 undimmed, it must fall below 200 with a compositor and
        // stay exactly the same colour without one.
        if (composited)
            EXPECT_LT(around.lightness(), undimmed.lightness() - 20);
        else
            EXPECT_EQ(around, undimmed);
        run.capture->cancel();
    }
}

// The fixture is made the active window by a click, and the same window must be active after Done
// has been clicked on the panel.
TEST(ScrollFrameX11, ClickingDoneFinishesAndTheScrolledProgramKeepsTheKeyboard)
{
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QStringLiteral("220"), QStringLiteral("130")});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    const QPoint centre = fixture.viewport().center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"}));
    // The window's id is kept as text and compared as text at the end; trimming drops the line
    // break that xdotool prints.
    const QString active = runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
    ASSERT_FALSE(active.isEmpty());
    const auto snapshot = primarySnapshot(snapshotNow(services().snapshotService(), false));
    ASSERT_TRUE(snapshot);

    RunningCapture run(fixture.scrollArea(), *snapshot);
    // At least one frame has to be stitched before Done is clicked, so that there is an image to
    // deliver.
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().height() > 0 && frameAndPanelShown(*run.capture); }));
    // The button belongs to the panel, which is gone after the click, so this reference is not
    // used past that point.
    const ScrollPanelButton& done = run.capture->panel()->doneButton();
    const QPoint onDone = done.mapToGlobal(done.rect().center());
    ASSERT_TRUE(xdotool({"mousemove", QString::number(onDone.x()), QString::number(onDone.y()), "click", "1"}));
    // Waiting for either outcome makes a wrong cancel fail at the next check instead of running
    // into the time limit.
    ASSERT_TRUE(waitUntil([&] { return run.image || run.cancels > 0; }));
    EXPECT_TRUE(run.image) << "one frame was stitched";
    EXPECT_EQ(run.capture->panel(), nullptr);
    EXPECT_EQ(runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed(), active);
}

// The fixture fills the height of the display, so the panel has to lie within the scroll area. The
// capture then reads only a band of it, shorter than the viewport.
TEST(ScrollFrameX11, APanelInsideATallRegionIsLeftOutOfTheFrames)
{
    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("page.png"));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QString::number(available.left() + 300),
                                  QString::number(available.top()), QStringLiteral("--fill-height"),
                                  QStringLiteral("--page-out"), pagePath});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    const auto snapshot = primarySnapshot(snapshotNow(services().snapshotService(), false));
    ASSERT_TRUE(snapshot);

    RunningCapture run(fixture.scrollArea(), *snapshot);
    // The part that is really read. All expected heights below follow from it instead of from the
    // viewport.
    const Rect band = run.capture->grabbedRect();
    ASSERT_LT(band.height(), fixture.viewport().height()) << "the panel sits inside";
    ASSERT_GT(band.height(), 0);
    // The first frame is as high as the band, not as the viewport.
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().height() == std::int64_t(band.height()); }));
    const QPoint centre = fixture.viewport().center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y() - 100)}));
    ASSERT_TRUE(wheelThroughThePage(fixture, 5, 150));
    // The band's rows down to the page's end: three viewports scrolled.
    const std::int64_t rows = 3 * fixture.viewport().height() + std::int64_t(band.height());
    // With a viewport of 900 and a band of 800 this is 3 × 900 + 800 = 3500 of the page's 3600
    // rows. The last 100 lie below the band even at the end of the page.
    ASSERT_TRUE(waitUntil([&] { return run.capture->model().height() == rows; }))
        << "stitched " << run.capture->model().height() << " of " << rows;
    ASSERT_TRUE(run.finish());
    ASSERT_TRUE(run.image);
    // Only the page's first `rows` rows are compared, since the band never reaches the ones after
    // them.
    expectPage(*run.image, QImage(pagePath), int(rows));
}
