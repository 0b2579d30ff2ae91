/*
 * Checks the mapping between points and image pixels, where a point coordinate times the scale
 * gives a pixel coordinate. Single points round down to the pixel containing them, while
 * rectangles round each edge separately. Extreme or non-finite input must still give defined
 * integers.
 */
#include "core/Geometry/ImageSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kelvra;

TEST(ImageSpace, MapsPointsToPixelsAtScale2)
{
    const ImageSpace space{2, 200, 100};
    EXPECT_EQ(space.pixel({1.25, 0.75}), (PixelPoint{2, 1}));
    // -0.1 x 2 = -0.2 rounds down to -1; truncation would wrongly place it in pixel 0.
    EXPECT_EQ(space.pixel({-0.1, 0}), (PixelPoint{-1, 0}));
    EXPECT_EQ(space.clampedPixel({-0.1, 0}), (PixelPoint{0, 0}));
    EXPECT_EQ(space.clampedPixel({500, 500}), (PixelPoint{199, 99}));
    EXPECT_EQ(space.point(PixelPoint{3, 5}), (Point{1.5, 2.5}));
    EXPECT_EQ(space.pointSize(), (Size{100, 50}));
    EXPECT_EQ(space.pointBounds(), Rect(0, 0, 100, 50));
    EXPECT_EQ(space.pointRect(PixelRect{2, 4, 6, 8}), Rect(1, 2, 3, 4));
    EXPECT_EQ(space.points(7), 3.5);
}

TEST(ImageSpace, PixelRectRoundsEdgesHalfAwayFromZero)
{
    const ImageSpace space{2, 200, 100};
    // The edges 0.5 and 1.5 round to 1 and 2, and the width is their difference, 1.
    EXPECT_EQ(space.pixelRect(Rect(0.25, 0.25, 0.5, 0.5)), (PixelRect{1, 1, 1, 1}));
    EXPECT_EQ(space.pixelRect(Rect(0.75, 0.75, -0.5, -0.5)), (PixelRect{1, 1, 1, 1}));
    EXPECT_EQ(space.pixelRect(Rect(-1.25, -1.25, 1, 1)), (PixelRect{-3, -3, 2, 2})); // -2.5 -> -3, -0.5 -> -1
    const ImageSpace unit{1, 10, 10};
    EXPECT_EQ(unit.pixelRect(Rect(2.5, 0, 0.2, 1)), (PixelRect{3, 0, 0, 1})); // max edge rounds to 3 too
}

TEST(ImageSpace, AbsurdRectanglesSaturateOrCoverNothing)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const ImageSpace space{2, 200, 100};
    EXPECT_EQ(space.pixelRect(Rect(std::nan(""), 0, 10, 10)), PixelRect{});
    EXPECT_EQ(space.pixelRect(Rect(0, 0, inf, 10)), PixelRect{});
    EXPECT_EQ(space.pixelRect(Rect::null()), PixelRect{});
    // The edges saturate at the int64 limits. Their difference does not fit in an int64 and would
    // wrap to -1, so the width must be checked for staying positive.
    const PixelRect huge = space.pixelRect(Rect(-1e300, -1e300, 2e300, 2e300));
    EXPECT_EQ(huge.x, std::numeric_limits<std::int64_t>::min());
    EXPECT_GT(huge.width, 0);
    EXPECT_EQ(space.pixel({std::nan(""), inf}), (PixelPoint{0, std::numeric_limits<std::int64_t>::max()}));
}

TEST(ImageSpace, ValidScale)
{
    EXPECT_TRUE((ImageSpace{2, 1, 1}.hasValidScale()));
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE((ImageSpace{bad, 1, 1}.hasValidScale())) << bad;
}

TEST(PixelRect, IntersectionNeverAbsent)
{
    // Disjoint on x: the start is max(0, 20) = 20 and the width 10 - 20 is raised to 0, while y
    // still overlaps from 5 to 9.
    EXPECT_EQ((PixelRect{0, 0, 10, 10}.intersection(PixelRect{20, 5, 4, 4})), (PixelRect{20, 5, 0, 4}));
    EXPECT_EQ((PixelRect{0, 0, 10, 10}.intersection(PixelRect{5, -5, 10, 10})), (PixelRect{5, 0, 5, 5}));
    EXPECT_EQ((PixelRect{1, 2, 3, 4}.cgRect()), Rect(1, 2, 3, 4));
    EXPECT_EQ((PixelRect{1, 2, 3, 4}.maxX()), 4);
}
