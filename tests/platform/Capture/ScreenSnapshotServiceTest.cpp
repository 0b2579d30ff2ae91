/*
 * Runs ScreenSnapshotService over a fake capturer and checks what arrives in its completion: one
 * snapshot per display that has a screen, or a single error. Each test sets up the fake's
 * displays, orders and failures, builds a service with a fixed list of screens, and lets a helper
 * turn the main loop until the completion has run. Two more helpers unpack the outcome into
 * snapshots or an error. The fake is shared with the service, so a test can read its recorded
 * requests afterwards.
 */
#include "platform/Capture/FakeScreenCapturer.h"
#include "platform/Capture/ScreenSnapshotService.h"
#include "tests/support/LogCatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <memory>

using namespace kelvra;

namespace {

using Outcome = CaptureOutcome<std::vector<DisplaySnapshot>>;

// Places each display at the root's origin, so tests that care about position build their own. The
// cast cuts the pixel size off rather than rounding it: 1365 points at 1.5 give 2047 pixels here,
// while the configuration test expects 2048, a size that can only come from points times scale.
kelvra::Display display(std::uint32_t id, double width, double height, double scale)
{
    return kelvra::Display{id, PixelRect{0, 0, std::int64_t(width * scale), std::int64_t(height * scale)}, width, height,
                   scale};
}

Screen screenOf(std::uint32_t id, double width, double height)
{
    return Screen{id, Rect(0, 0, width, height), 1, nullptr, Rect(0, 0, width, height)};
}

// A service over the fake whose screens are the given ones.
ScreenSnapshotService service(std::shared_ptr<FakeScreenCapturer> capturer, std::vector<Screen> screens)
{
    // The lookup holds its own copy of the screens, because the service is used after this
    // function's parameter is gone.
    return ScreenSnapshotService(std::move(capturer), [screens](std::uint32_t id) -> std::optional<Screen> {
        for (const Screen& screen : screens)
            if (screen.displayID == id)
                return screen;
        return std::nullopt;
    });
}

// Runs the main loop until the completion ran (or five seconds passed).
std::optional<Outcome> snapshot(const ScreenSnapshotService& snapshots, bool showCursor = false)
{
    QObject receiver;
    std::optional<Outcome> outcome;
    int calls = 0;
    // The completion writes to locals by reference, which holds only because this function keeps
    // turning the loop until the outcome is there. On a timeout the outcome stays empty, and the
    // helpers below treat that as neither snapshots nor an error.
    snapshots.snapshotAllDisplays(showCursor, &receiver, [&](Outcome result) {
        outcome = std::move(result);
        ++calls;
    });
    EXPECT_FALSE(outcome) << "the completion runs later, from the main loop";
    QElapsedTimer clock;
    clock.start();
    while (!outcome && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    QCoreApplication::processEvents(); // a second completion would show here
    EXPECT_LE(calls, 1);
    return outcome;
}

// Returns a reference into the outcome, so the caller must keep that outcome in a variable for as
// long as it reads the snapshots. When there are none it records a failure and returns a static
// empty list, which keeps the reference valid; the size assertions in the tests then stop them
// before they index into it.
const std::vector<DisplaySnapshot>& snapshotsOf(const std::optional<Outcome>& outcome)
{
    static const std::vector<DisplaySnapshot> none;
    if (!outcome || !std::holds_alternative<std::vector<DisplaySnapshot>>(*outcome)) {
        ADD_FAILURE() << "expected snapshots";
        return none;
    }
    return std::get<std::vector<DisplaySnapshot>>(*outcome);
}

// Gives nothing both for a successful snapshot and for a completion that never ran, so comparing
// the result with an expected error fails in either case.
std::optional<CaptureError> errorOf(const std::optional<Outcome>& outcome)
{
    if (!outcome || !std::holds_alternative<CaptureError>(*outcome))
        return std::nullopt;
    return std::get<CaptureError>(*outcome);
}

} // namespace

TEST(ScreenSnapshotService, ScreenshotSizeIsPointsTimesScaleRoundedHalfAwayFromZero)
{
    struct Case {
        double width, height, scale;
        QSize expected;
    };
    const Case cases[] = {
        {1512, 982, 2, QSize(3024, 1964)},  {1365, 768, 1.5, QSize(2048, 1152)}, // 2047.5 rounds up
        {1920, 1080, 1, QSize(1920, 1080)}, {100.25, 0.3, 2, QSize(201, 1)},     // 200.5 and 0.6
        {0.25, 0.2, 2, QSize(1, 0)},                                             // 0.5 rounds up, 0.4 down
    };
    for (const Case& c : cases) {
        const auto configuration = ScreenSnapshotService::configuration(display(1, c.width, c.height, c.scale), true);
        EXPECT_EQ(configuration.size, c.expected) << c.width << " x " << c.height << " at " << c.scale;
        EXPECT_TRUE(configuration.showsCursor);
    }
}

TEST(ScreenSnapshotService, ResultsKeepTheDisplayOrderWhenScreenshotsFinishInReverse)
{
    auto capturer = std::make_shared<FakeScreenCapturer>();
    capturer->displays = {display(7, 1512, 982, 2), display(3, 1920, 1080, 1)};
    // Display 7 is listed first but finishes last, and the screens below are given in the opposite
    // order to the displays. Only the listing order may decide where a snapshot lands.
    capturer->finishOrder = {3, 7};
    const auto outcome = snapshot(service(capturer, {screenOf(3, 1920, 1080), screenOf(7, 1512, 982)}), true);

    const auto& snapshots = snapshotsOf(outcome);
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[0].displayID, 7u);
    EXPECT_EQ(snapshots[0].image.size(), QSize(3024, 1964));
    EXPECT_EQ(snapshots[0].image.pixel(0, 0), FakeScreenCapturer::colorOf(7));
    EXPECT_EQ(snapshots[0].scale, 2.0);
    EXPECT_EQ(snapshots[0].screen.displayID, 7u);
    EXPECT_EQ(snapshots[1].displayID, 3u);
    EXPECT_EQ(snapshots[1].scale, 1.0);
    EXPECT_EQ(snapshots[1].image.pixel(0, 0), FakeScreenCapturer::colorOf(3));

    // The fake's record follows the order of finishing, which proves that the reversal really took
    // place.
    const auto requests = capturer->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].first, 3u) << "the second display finished first";
}

TEST(ScreenSnapshotService, ThePointerIsKeptBesideThePicturesNeverInThem)
{
    auto capturer = std::make_shared<FakeScreenCapturer>();
    capturer->displays = {display(1, 800, 600, 1), kelvra::Display{2, PixelRect{800, 0, 640, 480}, 640, 480, 1}};
    QImage arrow(12, 20, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(Qt::black);
    // The arrow is 12 pixels wide from x 795, so it reaches over the border between the displays
    // at x 800. Both snapshots must carry it at the same place, in pixels of the root and not of
    // their own display.
    capturer->pointerPicture = PointerPicture{arrow, PixelPoint{795, 40}, PixelPoint{796, 41}};
    for (const bool showCursor : {true, false}) {
        SCOPED_TRACE(showCursor);
        const auto outcome = snapshot(service(capturer, {screenOf(1, 800, 600), screenOf(2, 640, 480)}), showCursor);
        const auto& snapshots = snapshotsOf(outcome);
        ASSERT_EQ(snapshots.size(), 2u);
        EXPECT_EQ(snapshots[0].pixelOrigin, (PixelPoint{0, 0}));
        EXPECT_EQ(snapshots[1].pixelOrigin, (PixelPoint{800, 0}));
        for (const DisplaySnapshot& shot : snapshots) {
            ASSERT_EQ(shot.pointer.has_value(), showCursor);
            if (showCursor) {
                EXPECT_EQ(shot.pointer->topLeft, (PixelPoint{795, 40}));
            }
        }
    }
    // The record covers both rounds of the loop, so even the round that wants the pointer must ask
    // for pictures without it.
    for (const auto& [id, configuration] : capturer->requests())
        EXPECT_FALSE(configuration.showsCursor) << "display " << id;
}

TEST(ScreenSnapshotService, OneFailingDisplayFailsTheWholeSnapshot)
{
    auto capturer = std::make_shared<FakeScreenCapturer>();
    capturer->displays = {display(1, 800, 600, 1), display(2, 800, 600, 1), display(3, 800, 600, 1)};
    // The failing display is the middle one of three: the pictures on either side succeed but are
    // not handed over, and the error arrives unchanged.
    capturer->failures.emplace(2, CaptureError::failed(QStringLiteral("display went away")));
    const auto outcome =
        snapshot(service(capturer, {screenOf(1, 800, 600), screenOf(2, 800, 600), screenOf(3, 800, 600)}));
    EXPECT_EQ(errorOf(outcome), CaptureError::failed(QStringLiteral("display went away")));
}

TEST(ScreenSnapshotService, AnEmptyPictureCountsAsAFailure)
{
    auto capturer = std::make_shared<FakeScreenCapturer>();
    capturer->displays = {display(1, 800, 600, 1)};
    capturer->emptyPictures = {1};
    const auto error = errorOf(snapshot(service(capturer, {screenOf(1, 800, 600)})));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, CaptureError::Kind::failed);
}

TEST(ScreenSnapshotService, NoDisplaysListedOrNoneLeftFailsWithNoDisplays)
{
    auto none = std::make_shared<FakeScreenCapturer>();
    EXPECT_EQ(errorOf(snapshot(service(none, {}))), CaptureError::noDisplays());
    EXPECT_EQ(CaptureError::noDisplays().description, QStringLiteral("No displays available for capture."));

    // A failure to list the displays keeps its own description instead of turning into the general
    // error for no displays.
    auto unlisted = std::make_shared<FakeScreenCapturer>();
    unlisted->listingError = CaptureError::failed(QStringLiteral("Cannot connect to the X display."));
    EXPECT_EQ(errorOf(snapshot(service(unlisted, {}))), unlisted->listingError);

    // A display is listed, but the only screen has another id. Leaving that display out leaves
    // nothing to capture, which ends in the same error as an empty list.
    auto unpaired = std::make_shared<FakeScreenCapturer>();
    unpaired->displays = {display(1, 800, 600, 1)};
    EXPECT_EQ(errorOf(snapshot(service(unpaired, {screenOf(9, 800, 600)}))), CaptureError::noDisplays());
}

TEST(ScreenSnapshotService, DisplayWithoutScreenIsLeftOutWithOneLogLine)
{
    auto capturer = std::make_shared<FakeScreenCapturer>();
    capturer->displays = {display(1, 800, 600, 1), display(2, 640, 480, 1), display(3, 1024, 768, 1)};
    // Must exist before the snapshot starts, so that it catches the line logged on the way.
    const test::LogCatcher log;
    const auto outcome = snapshot(service(capturer, {screenOf(1, 800, 600), screenOf(3, 1024, 768)}));

    const auto& snapshots = snapshotsOf(outcome);
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[0].displayID, 1u);
    EXPECT_EQ(snapshots[1].displayID, 3u);
    QStringList errors;
    for (const auto& line : log.lines())
        if (line.type == QtCriticalMsg)
            errors.append(line.category + QStringLiteral(": ") + line.message);
    EXPECT_EQ(errors, QStringList{QStringLiteral("org.kelvra.Kelvra.capture: no screen for display 2")});
}

TEST(ScreenSnapshotService, CompletionIsDroppedWhenTheReceiverIsGone)
{
    auto capturer = std::make_shared<FakeScreenCapturer>();
    capturer->displays = {display(1, 800, 600, 1)};
    const auto snapshots = service(capturer, {screenOf(1, 800, 600)});
    bool called = false;
    {
        // The receiver dies at the end of this block, before the main loop has turned once, so a
        // completion queued for it has nobody left to run for.
        QObject receiver;
        snapshots.snapshotAllDisplays(false, &receiver, [&](Outcome) { called = true; });
    }
    QElapsedTimer clock;
    clock.start();
    // Waits without turning the loop until the capture has been asked for, so that the check below
    // is about a snapshot that was really under way.
    while (capturer->requests().empty() && clock.elapsed() < 5000)
        QThread::msleep(1);
    // Twenty short turns give a completion that was wrongly kept the chance to run and show
    // itself.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    EXPECT_FALSE(called);
}
