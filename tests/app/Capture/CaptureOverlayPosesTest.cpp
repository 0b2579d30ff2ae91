// The named poses the developer options put the overlay in.
#include "app/Capture/CaptureOverlayView.h"

#include "app/Support/Scheduler.h"
#include "tests/app/Capture/OverlayHarness.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Puts the overlay into each named pose through debugShow and checks the state it leaves: mode,
// cursor, drag, and what was reported to the harness. Every case builds a fresh Overlay on the
// same 1200 × 800 display, because a pose changes the session and the view. Most poses are
// complete when debugShow returns; the window pose acts after a delay, so its test moves a
// FakeClock.
Rect poseFrame() { return topLeftFrame(1200, 800); }

} // namespace

TEST(CaptureOverlayPoses, NamesAreMatchedExactlyAndAnUnknownOneOnlyHovers)
{
    // The first two differ from a real pose name just by a capital letter or a trailing space, and
    // must not stage it.
    for (const char* name : {"Drag", "drag ", "nothing", ""}) {
        Overlay overlay({}, poseFrame());
        overlay.view->debugShow(QString::fromUtf8(name));
        EXPECT_TRUE(overlay.view->isActiveDisplay()) << name;
        EXPECT_EQ(overlay.view->cursorLocation(), (Point{720, 430})) << name;
        EXPECT_FALSE(overlay.view->dragStart()) << name;
        EXPECT_EQ(overlay.session->mode, CaptureMode::capture) << name;
        EXPECT_EQ(overlay.notifications, 0) << name;
    }
}

TEST(CaptureOverlayPoses, EachPoseStagesItsModeAndState)
{
    struct Row {
        const char* pose;
        CaptureMode mode;
        // One where the pose switches away from capture mode, zero where it stays in it.
        int notifications;
        Point cursor;
    };
    const std::vector<Row> rows{
        {"drag", CaptureMode::capture, 0, Point{720, 430}},
        {"scrollmode", CaptureMode::scroll, 1, Point{720, 430}},
        {"textmode", CaptureMode::text, 1, Point{720, 430}},
        {"corner", CaptureMode::capture, 0, Point{1120, 90}},
        {"textdrag", CaptureMode::text, 1, Point{584, 224}},
    };
    for (const Row& row : rows) {
        Overlay overlay({}, poseFrame());
        overlay.view->debugShow(QString::fromUtf8(row.pose));
        EXPECT_EQ(overlay.session->mode, row.mode) << row.pose;
        EXPECT_EQ(overlay.notifications, row.notifications) << row.pose;
        EXPECT_EQ(overlay.view->cursorLocation(), row.cursor) << row.pose;
        EXPECT_TRUE(overlay.results.empty()) << row.pose;
    }
    {
        Overlay overlay({}, poseFrame());
        overlay.view->debugShow(QStringLiteral("drag"));
        EXPECT_TRUE(overlay.view->isDragging());
        // The far corner is (330 + 390, 200 + 230) = (720, 430), the cursor position in the table
        // above.
        EXPECT_EQ(overlay.view->highlight(), Rect(330, 200, 390, 230));
        EXPECT_EQ(overlay.view->badgePrimaryText(), QStringLiteral("390 \u00D7 230"));
    }
    {
        Overlay overlay({}, poseFrame());
        overlay.view->debugShow(QStringLiteral("textdrag"));
        // Ends at (499 + 85, 190 + 34) = (584, 224), again where the cursor is left.
        EXPECT_EQ(overlay.view->textDrag(), Rect(499, 190, 85, 34));
        EXPECT_EQ(overlay.view->dim().hole(), Rect(499, 190, 85, 34)) << "the area is cut out of the dim layer";
    }
    {
        // Already in text mode: the pose's mode changes nothing, so nobody
        // is told.
        Overlay overlay({}, poseFrame());
        // Set directly on the session, so the setup itself adds nothing to the count of
        // notifications.
        overlay.session->mode = CaptureMode::text;
        overlay.view->debugShow(QStringLiteral("textmode"));
        EXPECT_EQ(overlay.notifications, 0);
    }
}

TEST(CaptureOverlayPoses, WindowCapturesTheHoveredWindowLikeAClickAfterAWhile)
{
    {
        FakeClock clock;
        // The window covers x 600 to 1000 and y 300 to 600, so the pose's cursor at (720, 430) is
        // over it.
        Overlay overlay({window(1, Rect(600, 300, 400, 300))}, poseFrame());
        overlay.view->debugShow(QStringLiteral("window"));
        EXPECT_TRUE(overlay.view->hoveredWindow());
        // Stops 0.01 s short of the delay; the next advance of 0.02 ends 0.01 s past it, which
        // pins the capture to that moment.
        clock.advance(CaptureOverlayView::windowPoseDelay - 0.01);
        EXPECT_TRUE(overlay.results.empty());
        clock.advance(0.02);
        ASSERT_EQ(overlay.results.size(), 1u);
        EXPECT_EQ(overlay.results[0].selection, Rect(600, 300, 400, 300));
    }
    {
        FakeClock clock;
        Overlay overlay({window(1, Rect(0, 0, 100, 100))}, poseFrame());
        overlay.view->debugShow(QStringLiteral("window"));
        clock.advance(2);
        EXPECT_TRUE(overlay.results.empty()) << "no window at (720, 430): nothing";
        EXPECT_EQ(overlay.cancels, 0);
    }
}

TEST(CaptureOverlayPoses, ScrollHandsTheAreaOverAtOnce)
{
    Overlay overlay({}, poseFrame());
    overlay.view->debugShow(QStringLiteral("scroll"));
    // No clock is advanced, so the area must have been handed over within debugShow itself.
    ASSERT_EQ(overlay.scrolls.size(), 1u);
    EXPECT_EQ(overlay.scrolls[0], Rect(340, 200, 520, 360));
    EXPECT_EQ(overlay.session->mode, CaptureMode::scroll);
}
