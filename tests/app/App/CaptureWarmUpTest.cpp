// The launch warm-up over a scripted capturer; the real one is tested on the
// X display (tests/x11/Capture/CaptureWarmUpTest.cpp).
#include "app/App/CaptureWarmUp.h"
#include "platform/Capture/FakeScreenCapturer.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(CaptureWarmUp, KeepsTheCapturerWarmUntilItIsDestroyed)
{
    const auto capturer = std::make_shared<FakeScreenCapturer>();
    {
        const CaptureWarmUp warmUp(capturer);
        ASSERT_TRUE(warmUp.waitUntilWarm(std::chrono::seconds(30)));
        EXPECT_EQ(capturer->warmRounds.load(), 1);
        // The capturer keeps waiting for display changes until the warm-up
        // goes away; going away stops it.
    }
    EXPECT_EQ(capturer.use_count(), 1) << "the warm-up let go of the capturer";
}
