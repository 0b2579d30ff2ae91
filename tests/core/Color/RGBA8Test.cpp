/*
 * Converts RGBA8 values to QColor, checking that each byte is divided by 255 in the RGB spec.
 */
#include "core/Color/RGBA8.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(RGBA8, ColoursConvertComponentByComponent)
{
    const RGBA8 orange{255, 90, 31, 255};
    const QColor half = kelvra::cgColor(orange, 0.5);
    EXPECT_NEAR(half.redF(), 1.0, 0.0005);
    EXPECT_NEAR(half.greenF(), 0.353, 0.0005);
    EXPECT_NEAR(half.blueF(), 0.122, 0.0005);
    EXPECT_NEAR(half.alphaF(), 0.5, 0.0005);
    EXPECT_EQ(half.spec(), QColor::Rgb);

    const QColor translucent = kelvra::cgColor(RGBA8{10, 20, 30, 128});
    EXPECT_EQ(translucent, QColor(10, 20, 30, 128));
    // Alpha is held to 0..1, so 2.0 gives exactly 1 and -1.0 exactly 0.
    EXPECT_EQ(kelvra::cgColor(orange, 2.0).alphaF(), 1.0);
    EXPECT_EQ(kelvra::cgColor(orange, -1.0).alphaF(), 0.0);
}
