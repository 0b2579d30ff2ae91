#include "platform/Screen/DisplayLayout.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(DisplayLayout, PixelsMapToPointsThroughTheirOwnDisplay)
{
    // Qt's layout of two monitors with the first at scale 2: each screen is
    // scaled around its own top-left corner, so the second keeps its origin.
    const std::vector<Monitor> monitors{{11, PixelRect{0, 0, 1920, 1080}}, {12, PixelRect{1920, 0, 1280, 1024}}};
    const std::vector<Screen> screens{
        Screen{11, Rect(0, 0, 960, 540), 2, nullptr, Rect(0, 0, 960, 540)},
        Screen{12, Rect(1920, -484, 1280, 1024), 1, nullptr, Rect(1920, -484, 1280, 1024)}};
    const DisplayLayout layout = DisplayLayout::make(monitors, screens);
    ASSERT_EQ(layout.areas().size(), 2u);
    EXPECT_EQ(layout.areas()[0], (DisplayArea{11, monitors[0].pixels, Rect(0, 0, 960, 540), 2}));
    EXPECT_EQ(layout.areas()[1], (DisplayArea{12, monitors[1].pixels, Rect(1920, 0, 1280, 1024), 1}));

    EXPECT_EQ(layout.windowListRect(PixelRect{200, 100, 400, 300}), Rect(100, 50, 200, 150));
    EXPECT_EQ(layout.windowListRect(PixelRect{2000, 50, 100, 80}), Rect(2000, 50, 100, 80));
    // A window across both displays belongs to the one it covers most.
    EXPECT_EQ(layout.areaFor(PixelRect{1800, 0, 300, 100})->displayID, 12u);
    EXPECT_EQ(layout.areaFor(PixelRect{5000, 5000, 10, 10})->displayID, 11u) << "off every display: the first";
}

TEST(DisplayLayout, MonitorWithoutScreenKeepsItsPixelsAsPoints)
{
    const DisplayLayout layout = DisplayLayout::make({{5, PixelRect{0, 0, 800, 600}}}, {});
    EXPECT_EQ(layout.areas().front(), (DisplayArea{5, PixelRect{0, 0, 800, 600}, Rect(0, 0, 800, 600), 1}));
    EXPECT_EQ(DisplayLayout().windowListRect(PixelRect{1, 2, 3, 4}), Rect(1, 2, 3, 4));
}
