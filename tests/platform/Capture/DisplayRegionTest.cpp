/*
 * Checks how a region in points becomes pixels of the root window, first straight through
 * Display::regionPixels and then through the fake capturer. The first test walks a table of
 * regions over one display that is both scaled and offset. The second asks the fake for a region
 * that fits its display and for one that does not, then reads both back from the fake's record of
 * requests.
 */
#include "platform/Capture/Display.h"
#include "platform/Capture/FakeScreenCapturer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kelvra;

TEST(DisplayRegion, PixelsOfARegionRoundOriginAndSizeEachOnTheirOwn)
{
    // A 1000 x 800-point display at scale 2, placed at x 1920 of the root.
    const kelvra::Display display{3, PixelRect{1920, 0, 2000, 1600}, 1000, 800, 2};
    struct Case {
        const char* name;
        Rect region;
        std::optional<PixelRect> pixels;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Origin and size are scaled and rounded separately, and a result that rounding alone pushed
    // over an edge is shifted back in. At scale 2, x 599.75 gives 1199.5, rounded to 1200, and
    // width 400.25 gives 801; together they end at 2001 of 2000 pixels, so x becomes 1199. A width
    // of 0.2 gives 0.4, which rounds to no pixel at all.
    const Case cases[] = {
        {"whole points", Rect(100, 50, 400, 300), PixelRect{2120, 100, 800, 600}},
        {"a quarter point: size rounded on its own", Rect(0.25, 0.25, 400, 300.25), PixelRect{1921, 1, 800, 601}},
        {"halves away from zero", Rect(10.25, 20.75, 0.25, 0.25), PixelRect{1941, 42, 1, 1}},
        {"the whole display", Rect(0, 0, 1000, 800), PixelRect{1920, 0, 2000, 1600}},
        {"rounded past the right and bottom edges: moved back",
         Rect(599.75, 499.75, 400.25, 300.25), PixelRect{1920 + 1199, 999, 801, 601}},
        {"rounded past the left edge: moved back", Rect(-0.25, 10, 100, 100), PixelRect{1920, 20, 200, 200}},
        {"larger than the display", Rect(0, 0, 1000.5, 100), std::nullopt},
        {"partly off the display", Rect(900, 10, 200, 100), std::nullopt},
        {"off the display", Rect(-300, 10, 200, 100), std::nullopt},
        {"below the display", Rect(10, 900, 100, 100), std::nullopt},
        {"empty", Rect(10, 10, 0, 100), std::nullopt},
        {"less than half a pixel", Rect(10, 10, 0.2, 100), std::nullopt},
        {"not finite", Rect(nan, 10, 100, 100), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display.regionPixels(c.region), c.pixels) << c.name;
}

TEST(DisplayRegion, FakeCapturerPicturesAndRecordsTheRegionAskedFor)
{
    FakeScreenCapturer capturer;
    capturer.displays = {kelvra::Display{1, PixelRect{0, 0, 1920, 1080}, 1920, 1080, 1},
                         kelvra::Display{2, PixelRect{1920, 0, 1280, 1024}, 640, 512, 2}};
    const ScreenshotConfiguration onSecond{QSize(200, 100), false, Rect(10, 20, 100, 50)};
    const auto picture = capturer.screenshot(capturer.displays[1], onSecond);
    ASSERT_TRUE(std::holds_alternative<QImage>(picture));
    EXPECT_EQ(std::get<QImage>(picture).size(), QSize(200, 100));
    // This region ends at 1900 + 100 = 2000, past the display's 1920 points, so it is answered
    // with an error, yet it still counts as the second request.
    const ScreenshotConfiguration offFirst{QSize(100, 100), false, Rect(1900, 0, 100, 100)};
    EXPECT_TRUE(std::holds_alternative<CaptureError>(capturer.screenshot(capturer.displays[0], offFirst)));
    const auto requests = capturer.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].first, 2u);
    EXPECT_EQ(requests[0].second, onSecond);
    EXPECT_EQ(requests[1].first, 1u);
    EXPECT_EQ(requests[1].second.sourceRect, Rect(1900, 0, 100, 100));
}
