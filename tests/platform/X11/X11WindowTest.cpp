#include "platform/X11/X11Window.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(X11Window, FrameSidesAreHeldToTheWindowsOwnSize)
{
    const PixelRect client{100, 200, 300, 150};
    EXPECT_EQ(x11::withFrame(client, 1, 2, 30, 4), (PixelRect{99, 170, 303, 184})) << "a real frame is kept";
    // Any client may claim 20000-pixel sides: the outline stays within three
    // times the window each way.
    EXPECT_EQ(x11::withFrame(client, 20000, 20000, 20000, 20000), (PixelRect{-200, 50, 900, 450}));
    EXPECT_EQ(x11::withFrame(client, 0xffffffffu, 0, 0, 0xffffffffu), (PixelRect{-200, 200, 600, 300}));
}
