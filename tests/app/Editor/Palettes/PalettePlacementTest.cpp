// Where the palette goes: under the image, above it, at the bottom of the
// screen, or where the user left it; and the width kept for the colour
// picker's format menu.
#include "app/Editor/Palettes/PalettePlacement.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvra;

namespace {

// A 1440 × 900 screen whose menu bar takes the top 25 points (y up).
const Rect visible(0, 0, 1440, 875);
const Size size{600, 148};
constexpr double slack = 80;

} // namespace

TEST(PalettePlacement, BelowAboveOrAtTheBottom)
{
    struct Row {
        const char* name;
        std::optional<Rect> anchor;
        double y;
        bool opensUp;
    };
    const Row rows[] = {
        // The rows' 16-point padding puts them 12 points under the image.
        {"room below the image", Rect(400, 400, 640, 400), 400 - 12 + 16 - 148, false},
        {"a capture at the bottom opens above it", Rect(400, 20, 640, 300), 320 + 12 - 16, true},
        // Neither fits: the bottom of the visible frame, 4 points over it.
        {"an image filling the screen", visible, -4, true},
        {"no anchor", std::nullopt, -4, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PalettePlacement placed = placePalette(size, visible, row.anchor, std::nullopt, slack);
        EXPECT_EQ(placed.frame.minY(), row.y);
        EXPECT_EQ(placed.opensUp, row.opensUp);
        // The visible rows, less the slack, centred on the image.
        EXPECT_EQ(placed.frame.midX(), row.anchor.value_or(visible).midX() + slack / 2);
        EXPECT_EQ(placed.frame.size.width, 600);
    }
}

TEST(PalettePlacement, NeverMoreThanFourPointsOffTheVisibleFrameAndOnWholePoints)
{
    // An image at the far right: the palette stops 4 points past the edge.
    const PalettePlacement right = placePalette(size, visible, Rect(1300, 400, 300, 200), std::nullopt, slack);
    EXPECT_EQ(right.frame.maxX(), 1444);
    const PalettePlacement odd = placePalette(size, visible, Rect(400.3, 400.7, 333.3, 200.1), std::nullopt, slack);
    EXPECT_EQ(odd.frame.minX(), std::round(odd.frame.minX()));
    EXPECT_EQ(odd.frame.minY(), std::round(odd.frame.minY()));
    // A dragged position partly off the screen comes back.
    const PalettePin off{-200, 300, 152, false};
    EXPECT_EQ(placePalette(size, visible, Rect(400, 400, 640, 400), off, slack).frame.minX(), -4);
}

TEST(PalettePlacement, APositionTheUserDraggedToStays)
{
    const PalettePin down{500, 700, 552, false};
    // A zoom moves the anchor: the palette stays.
    for (const Rect& anchor : {Rect(400, 400, 640, 400), Rect(100, 100, 1200, 700)}) {
        const PalettePlacement placed = placePalette(size, visible, anchor, down, slack);
        EXPECT_EQ(placed.frame, Rect(200, 552, 600, 148));
        EXPECT_FALSE(placed.opensUp);
    }
    // A new size keeps its centre and the edge it grows away from.
    EXPECT_EQ(placePalette(Size{700, 200}, visible, std::nullopt, down, slack).frame, Rect(150, 500, 700, 200));
    const PalettePin up{500, 400, 252, true};
    const PalettePlacement grown = placePalette(Size{700, 200}, visible, std::nullopt, up, slack);
    EXPECT_EQ(grown.frame, Rect(150, 252, 700, 200));
    EXPECT_TRUE(grown.opensUp);
}

TEST(PalettePlacement, FormatMenuWidths)
{
    for (const ColorFormat format : allColorFormats) {
        EXPECT_EQ(shortTitle(format), title(format));
        // Whole points: the text rounded up, then 31 points.
        EXPECT_GT(menuWidth(format), 31);
        EXPECT_EQ(menuWidth(format), std::ceil(menuWidth(format)));
        EXPECT_LE(menuWidth(format), trailingSlack());
    }
    EXPECT_GT(menuWidth(ColorFormat::gdkRgba), menuWidth(ColorFormat::rgb));
}
