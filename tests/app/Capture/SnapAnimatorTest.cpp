/*
 * Follows an animator that eases a rectangle from one place to another and reports its landing
 * through onFinish. Where a test declares a FakeClock, the position and the landing follow from
 * clock.advance alone, with no waiting; the last test lets the frame timer run for real. The
 * Recorder gathers landings and frame steps, and checks at each landing that the run was already
 * over.
 */
#include "app/Capture/SnapAnimator.h"

#include "support/LaunchArguments.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelvra;

namespace {

// The two differ in x, y, width and height alike, so that easing shows in each of the four.
const Rect released(0, 0, 100, 40);
const Rect snapped(10, 20, 60, 20);

struct Recorder {
    std::vector<Rect> finished;
    int steps = 0;

    // The hooks keep this Recorder's address and a reference to the animator, so neither may be
    // moved afterwards.
    void attach(SnapAnimator& animator)
    {
        animator.onStep = [this] { ++steps; };
        animator.onFinish = [this, &animator](const Rect& rect) {
            EXPECT_FALSE(animator.isRunning()) << "the run is cleared before onFinish";
            EXPECT_EQ(animator.current(), std::nullopt);
            finished.push_back(rect);
        };
    }
};

} // namespace

TEST(SnapAnimator, DurationIsShortUnlessDebugSlow)
{
    EXPECT_DOUBLE_EQ(SnapAnimator::duration(), 0.22);
    EXPECT_DOUBLE_EQ(SnapAnimator::duration(LaunchArguments({"kelvra"})), 0.22);
    EXPECT_DOUBLE_EQ(SnapAnimator::duration(LaunchArguments({"kelvra", "--capture", "--debug-slow"})), 3.0);
}

TEST(SnapAnimator, CurrentEasesOutFromTheClockAtReadingTime)
{
    FakeClock clock;
    SnapAnimator animator;
    Recorder recorder;
    recorder.attach(animator);
    EXPECT_EQ(animator.current(), std::nullopt);
    animator.start(released, snapped);
    EXPECT_EQ(animator.current(), released);
    clock.advance(SnapAnimator::duration() / 2);
    // 1 − (1 − 0.5)³ = 0.875 of the way, each of x, y, width and height.
    const Rect half = *animator.current();
    // 10 × 0.875 = 8.75 and 20 × 0.875 = 17.5, while the width shrinks to 65 and the height to
    // 22.5.
    EXPECT_NEAR(half.minX(), 8.75, 1e-9);
    EXPECT_NEAR(half.minY(), 17.5, 1e-9);
    EXPECT_NEAR(half.width(), 100 - 40 * 0.875, 1e-9);
    EXPECT_NEAR(half.height(), 40 - 20 * 0.875, 1e-9);
    EXPECT_TRUE(recorder.finished.empty());
    clock.advance(SnapAnimator::duration() / 2);
    EXPECT_EQ(recorder.finished, std::vector<Rect>{snapped}) << "lands on the clock";
    EXPECT_FALSE(animator.isRunning());
    // Well past the end, where a landing still scheduled would be reported a second time.
    clock.advance(1);
    EXPECT_EQ(recorder.finished.size(), 1u);
}

TEST(SnapAnimator, StartDuringARunReportsTheOldTargetFirst)
{
    FakeClock clock;
    SnapAnimator animator;
    Recorder recorder;
    recorder.attach(animator);
    const Rect second(1, 2, 3, 4);
    animator.start(released, snapped);
    clock.advance(0.1);
    animator.start(snapped, second);
    EXPECT_EQ(recorder.finished, std::vector<Rect>{snapped});
    EXPECT_EQ(animator.current(), snapped) << "the new run starts now";
    // 0.25 in all, past the first run's end at 0.22, while the second, begun at 0.1, is 0.15
    // along. The next 0.1 takes it past its own end at 0.32.
    clock.advance(0.15);
    EXPECT_EQ(recorder.finished.size(), 1u) << "the first run's landing was cancelled";
    clock.advance(0.1);
    EXPECT_EQ(recorder.finished, (std::vector<Rect>{snapped, second}));
}

TEST(SnapAnimator, FinishLandsAtOnceAndDoesNothingWhenIdle)
{
    FakeClock clock;
    SnapAnimator animator;
    Recorder recorder;
    recorder.attach(animator);
    animator.finish();
    EXPECT_TRUE(recorder.finished.empty());
    animator.start(released, snapped);
    animator.finish();
    // The run is over by now, so this second call must not record snapped again.
    animator.finish();
    EXPECT_EQ(recorder.finished, std::vector<Rect>{snapped});
    clock.advance(1);
    EXPECT_EQ(recorder.finished.size(), 1u);
}

TEST(SnapAnimator, OnFinishMayStartAnother)
{
    FakeClock clock;
    SnapAnimator animator;
    std::vector<Rect> finished;
    animator.onFinish = [&](const Rect& rect) {
        finished.push_back(rect);
        // Only the first landing starts a run; otherwise each landing would start the next without
        // end.
        if (finished.size() == 1)
            animator.start(rect, released);
    };
    animator.start(released, snapped);
    // 0.3 is longer than one run of 0.22 and shorter than two, so the run started in the callback
    // is still going.
    clock.advance(0.3);
    EXPECT_TRUE(animator.isRunning());
    clock.advance(0.3);
    EXPECT_EQ(finished, (std::vector<Rect>{snapped, released}));
}

TEST(SnapAnimator, FramesStepAndLandOnTheRealClock)
{
    // The one run on the system clock: the frame timer drives onStep, and the
    // landing comes by itself.
    SnapAnimator animator;
    Recorder recorder;
    recorder.attach(animator);
    animator.start(released, snapped);
    EXPECT_TRUE(test::waitUntil([&] { return !recorder.finished.empty(); }));
    EXPECT_GT(recorder.steps, 0);
    EXPECT_EQ(recorder.finished, std::vector<Rect>{snapped});
}
