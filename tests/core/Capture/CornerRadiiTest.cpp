#include "core/Capture/CornerRadii.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <vector>

using namespace kelvra;

TEST(CornerRadii, ScaledAndOutset)
{
    EXPECT_EQ((CornerRadii{1, 2, 3, 4}).scaled(2), (CornerRadii{2, 4, 6, 8}));
    EXPECT_TRUE(CornerRadii::zero().isZero());
    EXPECT_FALSE((CornerRadii{0, 0, 0, 0.5}).isZero());

    const CornerRadii radii{8, 0, 8, 8};
    EXPECT_EQ(radii.outset(2), (CornerRadii{10, 0, 10, 10})); // a square corner stays square
    EXPECT_EQ(radii.outset(-10), CornerRadii::zero());        // inset past the radius: square
    EXPECT_EQ(radii.outset(-8), CornerRadii::zero());
    EXPECT_EQ(radii.outset(-3), (CornerRadii{5, 0, 5, 5}));
}

TEST(CornerRadii, PathLimitsRadiiAndPlacesControlPoints)
{
    // Radii of 30 on a 40 x 20 rectangle are limited to 10.
    const QPainterPath path = CornerRadii{30, 30, 30, 30}.path(Rect(0, 0, 40, 20));
    // Straight edges of zero length (the short sides) leave no element.
    const double c = 4.477; // the control points' distance from the sharp corner
    const std::vector<QPointF> expected{
        {10, 0},                                 // start after the top-left corner
        {30, 0},     {40 - c, 0},  {40, c},      // top edge, top-right curve
        {40, 10},    {40, 20 - c}, {40 - c, 20}, // bottom-right curve
        {30, 20},    {10, 20},     {c, 20},      // bottom edge, bottom-left curve
        {0, 20 - c}, {0, 10},      {0, c},       // top-left curve back to the start
        {c, 0},      {10, 0},
    };
    ASSERT_EQ(path.elementCount(), int(expected.size()));
    for (int i = 0; i < path.elementCount(); ++i) {
        EXPECT_NEAR(path.elementAt(i).x, expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(path.elementAt(i).y, expected[i].y(), 1e-9) << i;
    }
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 40, 20));
    EXPECT_TRUE(path.contains(QPointF(20, 10)));
    EXPECT_FALSE(path.contains(QPointF(0.5, 0.5)));

    // Zero radii give sharp corners, a mirrored rectangle is standardized,
    // and the radii go to their own corners.
    const QPainterPath sharp = CornerRadii::zero().path(Rect(10, 10, -10, -10));
    EXPECT_EQ(sharp.boundingRect(), QRectF(0, 0, 10, 10));
    EXPECT_TRUE(sharp.contains(QPointF(0.1, 0.1)));
    const QPainterPath mixed = CornerRadii{0, 0, 0, 10}.path(Rect(0, 0, 40, 40));
    EXPECT_TRUE(mixed.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(mixed.contains(QPointF(39.5, 0.5)));
    EXPECT_TRUE(mixed.contains(QPointF(0.5, 39.5)));
    EXPECT_FALSE(mixed.contains(QPointF(39.5, 39.5)));
}
