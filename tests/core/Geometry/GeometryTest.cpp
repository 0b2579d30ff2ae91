/*
 * Exercises the plane geometry used for resizing, hit distances and constrained drags, then the
 * rounding helpers that turn doubles into integers. Each check is a pure call with hand-worked
 * numbers, so the tests share no state and can run in any order. Rectangles with negative sizes
 * are mixed in, since the results must match those of the normalized rectangle.
 */
#include "core/Geometry/Geometry.h"
#include "core/Geometry/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kelvra;

TEST(Geometry, ResizingByHandle)
{
    struct Case {
        HandleKind handle;
        Point to;
        Rect expected;
    };
    const Rect box(10, 10, 100, 50);
    // The edges a handle does not own stay fixed. For topRight the left edge 10 and the bottom 60
    // stay, so (200, 20) gives width 190 and height 40. The start and end handles leave a
    // rectangle unchanged.
    const Case cases[] = {
        {HandleKind::left, {150, 0}, Rect(110, 10, 40, 50)}, // dragged past the right edge: flips
        {HandleKind::bottomRight, {0, 0}, Rect(0, 0, 10, 10)},
        {HandleKind::start, {500, 500}, box},
        {HandleKind::end, {500, 500}, box},
        {HandleKind::top, {0, 0}, Rect(10, 0, 100, 60)},
        {HandleKind::topRight, {200, 20}, Rect(10, 20, 190, 40)},
        {HandleKind::bottomLeft, {0, 100}, Rect(0, 10, 110, 90)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Geometry::resizing(box, c.handle, c.to), c.expected) << int(c.handle);
    // A negative-size input behaves like its normalized form.
    EXPECT_EQ(Geometry::resizing(Rect(110, 60, -100, -50), HandleKind::start, {}), box);
}

TEST(Geometry, HandlePositionsAndKinds)
{
    // Normalizes to (0, 0, 10, 20), so right sits at mid-height (10, 10) and bottom at mid-width
    // (5, 20).
    const auto positions = Geometry::handlePositions(Rect(10, 20, -10, -20));
    EXPECT_EQ(positions.size(), 8u);
    EXPECT_EQ(positions.at(HandleKind::topLeft), (Point{0, 0}));
    EXPECT_EQ(positions.at(HandleKind::right), (Point{10, 10}));
    EXPECT_EQ(positions.at(HandleKind::bottom), (Point{5, 20}));
    EXPECT_FALSE(positions.contains(HandleKind::start));

    EXPECT_FALSE(handleKindFromRaw(10).has_value());
    EXPECT_FALSE(handleKindFromRaw(-1).has_value());
    EXPECT_EQ(handleKindFromRaw(9), HandleKind::end);
    int corners = 0;
    for (HandleKind kind : allHandleKinds)
        corners += isCorner(kind) ? 1 : 0;
    EXPECT_EQ(corners, 4);
    EXPECT_TRUE(isCorner(HandleKind::bottomLeft));
    EXPECT_FALSE(isCorner(HandleKind::top));
}

TEST(Geometry, Distances)
{
    const Rect r(0, 0, 100, 50);
    EXPECT_DOUBLE_EQ(Geometry::distanceToRectEdge({50, 30}, r), 20);
    // Outside a corner the distance runs diagonally: sqrt(10² + 10²) = 14.142.
    EXPECT_NEAR(Geometry::distanceToRectEdge({110, 60}, r), 14.142, 1e-3);
    EXPECT_DOUBLE_EQ(Geometry::distanceToRectEdge({100, 20}, r), 0);

    // Negative means inside. At the centre the size is the longer half-axis, 50, not the shorter
    // 25.
    EXPECT_DOUBLE_EQ(Geometry::distanceToEllipseEdge({50, 25}, r), -50);
    EXPECT_GT(Geometry::distanceToEllipseEdge({150, 25}, r), 0);
    EXPECT_DOUBLE_EQ(Geometry::distanceToEllipseEdge({3, 4}, Rect(0, 0, 0, 0)), 5);

    EXPECT_DOUBLE_EQ(Geometry::distanceToSegment({3, 4}, {0, 0}, {0, 0}), 5);
    // The nearest point is clamped to the end (10, 0), leaving offsets 3 and 4, hence 5.
    EXPECT_DOUBLE_EQ(Geometry::distanceToSegment({13, 4}, {0, 0}, {10, 0}), 5);
    EXPECT_DOUBLE_EQ(Geometry::distanceToSegment({5, 4}, {0, 0}, {10, 0}), 4);
}

TEST(Geometry, DragConstraints)
{
    // The longer side, 7, is used on both axes and each keeps its sign; a zero offset counts as
    // positive.
    EXPECT_EQ(Geometry::squared({0, 0}, {3, -7}), (Point{7, -7}));
    EXPECT_EQ(Geometry::squared({0, 0}, {0, 5}), (Point{5, 5}));
    EXPECT_EQ(Geometry::rect({5, 5}, {1, 8}), Rect(1, 5, 4, 3));
    EXPECT_EQ(Geometry::squareRect({10, 10}, 4), Rect(8, 8, 4, 4));

    // (10, 4) lies at 21.8°, below the 22.5° midpoint, so it snaps to 0° and keeps its length
    // sqrt(116) = 10.770.
    const Point flat = Geometry::snappedAngle({0, 0}, {10, 4});
    EXPECT_NEAR(flat.x, 10.770, 1e-3);
    EXPECT_NEAR(flat.y, 0, 1e-9);
    // At 26.6° it snaps to 45° instead: sqrt(125) / sqrt(2) = 7.906 on each axis.
    const Point diagonal = Geometry::snappedAngle({0, 0}, {10, 5});
    EXPECT_NEAR(diagonal.x, 7.906, 1e-3);
    EXPECT_NEAR(diagonal.y, 7.906, 1e-3);
    EXPECT_EQ(Geometry::snappedAngle({3, 3}, {3, 3}), (Point{3, 3}));
}

TEST(Rounding, HalvesAwayFromZeroAndSaturates)
{
    EXPECT_EQ(roundHalfAwayFromZero(0.5), 1);
    EXPECT_EQ(roundHalfAwayFromZero(2.5), 3);
    EXPECT_EQ(roundHalfAwayFromZero(-2.5), -3);
    EXPECT_EQ(roundHalfAwayFromZero(-0.4), 0);

    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(saturatingInt64(std::nan("")), 0);
    EXPECT_EQ(saturatingInt64(inf), max);
    EXPECT_EQ(saturatingInt64(-inf), min);
    EXPECT_EQ(saturatingInt64(1e300), max);
    // 2^63 is one past the largest int64, so a plain cast would be undefined; -2^63 is exactly the
    // minimum and fits.
    EXPECT_EQ(saturatingInt64(9223372036854775808.0), max);
    EXPECT_EQ(saturatingInt64(-9223372036854775808.0), min);
    // Conversion truncates toward zero, while saturatingRound below rounds first.
    EXPECT_EQ(saturatingInt64(-3.9), -3);
    EXPECT_EQ(saturatingInt(1e12), std::numeric_limits<int>::max());
    EXPECT_EQ(saturatingRound(-2.5), -3);
    EXPECT_EQ(saturatingAdd(max, 1), max);
    EXPECT_EQ(saturatingSubtract(min, 1), min);
}
