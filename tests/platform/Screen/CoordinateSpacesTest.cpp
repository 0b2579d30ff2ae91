/*
 * Checks the conversions between global points, whose y grows upwards from the primary screen's
 * bottom edge, and two spaces whose y grows downwards: window list points and Qt geometry. Each
 * flip needs the primary screen, given as the list of screens or as its Qt rectangle.
 */
#include "platform/Screen/CoordinateSpaces.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

// The frame serves for both rectangles of the Screen, as these tests do not tell them apart.
Screen screenAt(std::optional<std::uint32_t> id, Rect frame, double scale = 1)
{
    return Screen{id, frame, scale, nullptr, frame};
}

} // namespace

TEST(CoordinateSpaces, ScreenOfADisplayIsTheFirstWithThatDisplay)
{
    const std::vector<Screen> screens{screenAt(1, Rect(0, 0, 1440, 900)), screenAt(2, Rect(1440, 0, 800, 600)),
                                      screenAt(2, Rect(-800, 0, 800, 600))};
    // Two screens share display 2 but differ in frame, so equality shows that the earlier one was
    // picked.
    EXPECT_EQ(CoordinateSpaces::screen(2, screens), screens[1]);
    EXPECT_FALSE(CoordinateSpaces::screen(3, screens));
    // A screen whose display cannot be told is never the answer, not even
    // when it is the only screen.
    EXPECT_FALSE(CoordinateSpaces::screen(0, {screenAt(std::nullopt, Rect(0, 0, 1440, 900))}));
}

TEST(CoordinateSpaces, TopLeftCornerInWindowListPoints)
{
    const Screen primary = screenAt(1, Rect(0, 0, 1440, 900));
    const Screen above = screenAt(2, Rect(0, 900, 1920, 1080));
    const Screen left = screenAt(3, Rect(-1280, -124, 1280, 1024));
    const std::vector<Screen> screens{primary, above, left};
    EXPECT_EQ(CoordinateSpaces::cgOrigin(primary, screens), (Point{0, 0}));
    // The y is the primary height less the screen's top edge: 900 - (900 + 1080) = -1080. For the
    // left screen it is 900 - (-124 + 1024) = 0.
    EXPECT_EQ(CoordinateSpaces::cgOrigin(above, screens), (Point{0, -1080}));
    EXPECT_EQ(CoordinateSpaces::cgOrigin(left, screens), (Point{-1280, 0}));
    // With no screen at all the primary height counts as 0.
    EXPECT_EQ(CoordinateSpaces::cgOrigin(screenAt(4, Rect(10, 20, 300, 200)), {}), (Point{10, -220}));
}

TEST(CoordinateSpaces, QtGeometryTurnsIntoGlobalPointsAndBack)
{
    struct Case {
        QRectF qtPrimary, qt;
        Rect global;
    };
    // The global y is the primary's Qt bottom less the rectangle's Qt bottom: 1080 - 1024 = 56 and
    // 1080 - 300 = 780. In the last case it is (200 + 1080) - 1024 = 256, and x becomes 0 - 1280.
    const Case cases[] = {
        {QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080)},
        {QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024), Rect(1920, 56, 1280, 1024)},
        {QRectF(0, 0, 1920, 1080), QRectF(100, 100, 300, 200), Rect(100, 780, 300, 200)},
        // A primary screen that does not sit at Qt's origin.
        {QRectF(1280, 200, 1920, 1080), QRectF(0, 0, 1280, 1024), Rect(-1280, 256, 1280, 1024)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CoordinateSpaces::fromQt(c.qt, c.qtPrimary), c.global);
        EXPECT_EQ(CoordinateSpaces::toQt(c.global, c.qtPrimary), c.qt);
    }
    // A point has no height to subtract, so y is 1080 - 20 = 1060.
    EXPECT_EQ(CoordinateSpaces::fromQt(QPointF(10, 20), QRectF(0, 0, 1920, 1080)), (Point{10, 1060}));
    EXPECT_EQ(CoordinateSpaces::toQt(Point{10, 1060}, QRectF(0, 0, 1920, 1080)), QPointF(10, 20));
}
