// Springs as animation curves: they start at 0, end exactly at 1, and only
// an underdamped one passes its end on the way.
#include "app/Support/TimingCurve.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kelvra;

TEST(TimingCurve, SpringsSettleOnTheirEndAndOnlyUnderdampedOnesOvershoot)
{
    struct Case {
        double response;
        double damping;
        double duration;
        bool overshoots;
    };
    // Critically damped: 9.23 / ω; underdamped: the envelope's thousandth.
    const Case cases[] = {{0.22, 1.0, 0.3233, false}, {0.32, 0.82, 0.4638, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damping);
        EXPECT_NEAR(TimingCurve::springDuration(c.response, c.damping), c.duration, 1e-3);
        const TimingCurve curve = TimingCurve::spring(c.response, c.damping);
        EXPECT_EQ(curve.at(0), 0);
        EXPECT_EQ(curve.at(1), 1);
        EXPECT_NEAR(curve.at(0.999), 1, 2e-3);
        double highest = 0;
        double previous = 0;
        bool rising = true;
        for (int i = 1; i < 1000; ++i) {
            const double p = curve.at(i / 1000.0);
            highest = std::max(highest, p);
            if (p < previous - 1e-12 && highest < 1)
                rising = false;
            previous = p;
        }
        EXPECT_TRUE(rising) << "falls back before reaching its end";
        EXPECT_EQ(highest > 1 + 1e-3, c.overshoots) << highest;
    }
}
