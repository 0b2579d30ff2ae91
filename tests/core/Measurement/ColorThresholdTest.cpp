#include "core/Measurement/AutoThreshold.h"
#include "core/Measurement/ColorThreshold.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kelvra;

TEST(ColorThreshold, AgreesWithTheDistanceForEverySquare)
{
    // Thresholds on, between and around the values distances can take,
    // including the automatic ones and the stepping limits.
    const double thresholds[] = {-0.1,   0.0, 0.004, 0.015, 0.03, 10.0 / 255,
                                 0.0314, 0.5, 0.9,   1.0,   2.0,  std::numeric_limits<double>::quiet_NaN()};
    for (double t : thresholds) {
        const ColorThreshold threshold(t);
        for (int square = 0; square <= ColorDistance::maxWeightedSquare; ++square) {
            if (threshold.exceeds(square) != (ColorDistance::fromWeightedSquare(square) > t))
                FAIL() << "threshold " << t << " square " << square;
        }
    }
    EXPECT_TRUE(ColorThreshold(0.99).differs(RGBA8::black(), RGBA8::white()));
    EXPECT_FALSE(ColorThreshold(1.0).differs(RGBA8::black(), RGBA8::white())); // strictly greater
}

TEST(AutoThreshold, NoiseFloorIsThreeTimesTheUpperMedianButAtLeastTheMinimum)
{
    struct Case {
        std::vector<int> squares;
        double noiseFloor;
    };
    const double ten = ColorDistance::fromWeightedSquare(100); // 10 / 765
    const Case cases[] = {
        {{}, 0.015},
        {{0, 0, 0, 100}, 0.015},
        {{100, 0, 100, 0}, 3 * ten}, // n even: the upper of the two middle values
        {{10000, 100, 0}, 3 * ten},
        {{4, 0, 1}, 0.015}, // 3 x 1/765 is below the minimum
    };
    for (Case c : cases) {
        EXPECT_DOUBLE_EQ(AutoThreshold::noiseFloor(c.squares), c.noiseFloor);
    }
    EXPECT_DOUBLE_EQ(AutoThreshold::fromNoiseFloor(AutoThreshold::minimumNoiseFloor), 0.03);
}
