#include "core/Geometry/Rect.h"

#include <QRectF>

#include <gtest/gtest.h>

using kelvra::Point;
using kelvra::Rect;

// Each row is a rule where QRectF would answer differently.
TEST(Rect, KeepsThePlaneRulesWhereQRectFDiffers)
{
    // Standardized: a negative size behaves like its normalized form.
    const Rect negative(10, 10, -4, -6);
    EXPECT_EQ(negative.minX(), 6);
    EXPECT_EQ(negative.minY(), 4);
    EXPECT_EQ(negative.width(), 4);
    EXPECT_EQ(negative, Rect(6, 4, 4, 6));
    EXPECT_TRUE(negative.contains(Point{7, 5}));

    // Half-open contains: the max edges are outside (QRectF::contains says inside).
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(Point{0, 0}));
    EXPECT_FALSE(r.contains(Point{10, 5}));
    EXPECT_FALSE(r.contains(Point{5, 10}));
    EXPECT_TRUE(QRectF(0, 0, 10, 10).contains(QPointF(10, 5)));

    // union keeps a zero-size rectangle (QRectF::united drops it).
    const Rect dot(20, 20, 0, 0);
    EXPECT_EQ(r.united(dot), Rect(0, 0, 20, 20));
    EXPECT_EQ(QRectF(0, 0, 10, 10).united(QRectF(20, 20, 0, 0)), QRectF(0, 0, 10, 10));
    // ... and ignores the null rectangle.
    EXPECT_EQ(r.united(Rect::null()), r);
    EXPECT_EQ(Rect::null().united(r), r);

    // An empty intersection is the null rectangle, not a zero rectangle at 0,0.
    const Rect apart = r.intersection(Rect(50, 50, 5, 5));
    EXPECT_TRUE(apart.isNull());
    EXPECT_TRUE(apart.isEmpty());
    EXPECT_FALSE(r.intersects(Rect(50, 50, 5, 5)));
    // Touching rectangles meet in a zero-width rectangle.
    EXPECT_EQ(r.intersection(Rect(10, 2, 5, 5)), Rect(10, 2, 0, 5));

    // inset standardizes first; an inset past the middle gives null.
    EXPECT_EQ(Rect(10, 10, -10, -10).insetBy(2, 3), Rect(2, 3, 6, 4));
    EXPECT_TRUE(r.insetBy(6, 0).isNull());
    EXPECT_EQ(r.insetBy(-1, -1), Rect(-1, -1, 12, 12));
}

TEST(Rect, NullRectangleIsNowhere)
{
    const Rect null = Rect::null();
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.contains(Point{0, 0}));
    EXPECT_TRUE(null.intersection(Rect(0, 0, 1, 1)).isNull());
    EXPECT_TRUE(null.offsetBy(1, 1).isNull());
    EXPECT_TRUE(null.toQRectF().isNull());
    EXPECT_FALSE(Rect(0, 0, 0, 0).isNull());
    EXPECT_TRUE(Rect(0, 0, 0, 0).isEmpty());
}

TEST(Rect, ContainsRectAndConvertsToQRectF)
{
    EXPECT_TRUE(Rect(0, 0, 10, 10).contains(Rect(2, 2, 8, 8)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).contains(Rect(2, 2, 9, 8)));
    EXPECT_EQ(Rect(4, 4, -2, -2).toQRectF(), QRectF(2, 2, 2, 2));
    EXPECT_EQ(Rect::fromQRectF(QRectF(1, 2, 3, 4)), Rect(1, 2, 3, 4));
}

TEST(Rect, IntegralGrowsOutwardToWholePoints)
{
    EXPECT_EQ(Rect(10.4, 10.6, 100.2, 50.1).integral(), Rect(10, 10, 101, 51));
    EXPECT_EQ(Rect(-0.5, 2, 1, 3).integral(), Rect(-1, 2, 2, 3));
    EXPECT_EQ(Rect(20.6, 5, -10.2, 2).integral(), Rect(10, 5, 11, 2)) << "standardized first";
    EXPECT_EQ(Rect(3, 4, 5, 6).integral(), Rect(3, 4, 5, 6));
    EXPECT_TRUE(Rect::null().integral().isNull());
}
