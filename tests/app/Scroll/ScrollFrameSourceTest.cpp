/*
 * Checks what the frame sources hand to a scrolling capture, and how the application's own windows
 * are moved out of its way. The synthetic source is compared pixel by pixel with the page its
 * frames are cut from. The screen source runs on a fake capturer, whose displays, failures and
 * pictures a test sets and whose recorded requests it reads back. The window test uses real
 * widgets and looks at their visibility before, during and after they are set aside.
 */
#include "app/Scroll/ScreenFrameSource.h"
#include "app/Scroll/SyntheticFrameSource.h"
#include "app/Scroll/WindowsAside.h"
#include "platform/Capture/FakeScreenCapturer.h"
#include "tests/app/Scroll/ScrollTestSupport.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

using namespace kelvra;
using namespace kelvra::test;

TEST(SyntheticFrameSource, ShowsThePageTwoFifthsOfAFrameFurtherEachTime)
{
    // 500 points at scale 1: a page of 2000 rows, frames every 200 rows up
    // to 1500, which then repeats.
    const auto source = SyntheticFrameSource::make(600, 500);
    ASSERT_TRUE(source);
    const QImage page = SyntheticFrameSource::page(600, 500);
    ASSERT_EQ(page.size(), QSize(600, 2000));
    // After row 1400 a full step would start at 1600 and run past the page, so the frame stops at
    // 2000 - 500 = 1500 and stays there.
    for (const int row : {0, 200, 400, 600, 800, 1000, 1200, 1400, 1500, 1500, 1500}) {
        const std::optional<QImage> frame = source->frame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(*frame, page.copy(0, row, 600, 500)) << row;
    }
}

TEST(SyntheticFrameSource, DrawsThePartsBlocksInTheirColours)
{
    const QImage page = SyntheticFrameSource::page(600, 500);
    EXPECT_EQ(page.pixel(10, 10), qRgb(247, 247, 247)) << "grey 0.97";
    // Block 0 at row 40: a bar 160 wide in (0.2, 0.45, 0.85).
    EXPECT_EQ(page.pixel(40, 40), qRgb(51, 115, 217));
    // The bar covers columns 40 to 199 and rows 40 to 75. This is its last pixel; the next two
    // checks step just past it, to the right and then below.
    EXPECT_EQ(page.pixel(199, 75), qRgb(51, 115, 217));
    EXPECT_EQ(page.pixel(200, 60), qRgb(247, 247, 247));
    EXPECT_EQ(page.pixel(40, 76), qRgb(247, 247, 247));
    // Its first line: 8 rows from 96, (600 - 120) - 0 wide; the second is
    // 91 shorter.
    EXPECT_EQ(page.pixel(40 + 479, 96), qRgb(64, 64, 64));
    EXPECT_EQ(page.pixel(40 + 480, 96), qRgb(247, 247, 247));
    // The second line is 480 - 91 = 389 wide, so offset 388 is its last dark pixel.
    EXPECT_EQ(page.pixel(40 + 388, 125), qRgb(64, 64, 64));
    EXPECT_EQ(page.pixel(40 + 389, 125), qRgb(247, 247, 247));
    // Block 1 at row 230: a bar 213 wide in (0.3, 0.45, 0.75).
    EXPECT_EQ(page.pixel(40 + 212, 230), qRgb(77, 115, 191));
    // Blocks start while their row lies above 4H - 60 = 1940: the last is
    // block 9 at row 1750, 397 wide in (0.6, 0.45, 0.75); none at 1940.
    EXPECT_EQ(page.pixel(40 + 396, 1750), qRgb(153, 115, 191));
    EXPECT_EQ(page.pixel(40 + 397, 1750), qRgb(247, 247, 247));
    // Blocks start 190 rows apart: 40 + 9 × 190 = 1750, and the next would start at 1940, which is
    // not above the limit.
    EXPECT_EQ(page.pixel(41, 1940), qRgb(247, 247, 247));
}

TEST(SyntheticFrameSource, NoPageForSizesThatCannotBeMade)
{
    EXPECT_FALSE(SyntheticFrameSource::make(0, 100));
    EXPECT_FALSE(SyntheticFrameSource::make(100, 0));
    // A page four frames high would need 2,400,000,000 rows, more than a 32-bit int holds.
    EXPECT_FALSE(SyntheticFrameSource::make(100, 600'000'000));
}

TEST(ScreenFrameSource, ReadsTheRegionOfItsDisplayAtTheRoundedPixelSize)
{
    auto capturer = std::make_shared<FakeScreenCapturer>();
    // Display 1 has two pixels to a point. Display 7 has one and begins at pixel column 2000, so
    // mixing up the two displays shows in the result.
    capturer->displays = {kelvra::Display{1, PixelRect{0, 0, 2000, 1600}, 1000, 800, 2},
                          kelvra::Display{7, PixelRect{2000, 0, 1280, 1024}, 1280, 1024, 1}};
    const auto second = ScreenFrameSource::make(capturer, 7, Rect(100, 50, 400, 300.25), 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->display().displayID, 7u);
    const std::optional<QImage> frame = second->frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSize(400, 300));
    EXPECT_EQ(frame->pixel(0, 0), FakeScreenCapturer::colorOf(7));
    const auto requests = capturer->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, 7u);
    // The rectangle reaches the capturer with its fraction and without the display's offset of
    // 2000; rounding touches the picture size alone, 300.25 becoming 300.
    EXPECT_EQ(requests[0].second.sourceRect, Rect(100, 50, 400, 300.25));
    EXPECT_EQ(requests[0].second.size, QSize(400, 300));

    EXPECT_FALSE(ScreenFrameSource::make(capturer, 3, Rect(0, 0, 10, 10), 1)) << "no such display";
    EXPECT_FALSE(ScreenFrameSource::make(capturer, 1, Rect(0, 0, 0, 10), 2)) << "empty";
    // 900 + 200 = 1100 runs past the display's width of 1000 points.
    EXPECT_FALSE(ScreenFrameSource::make(capturer, 1, Rect(900, 0, 200, 10), 2)) << "off the display";
    // Set last, so that the refusals above come from their own arguments; the request below is
    // refused for the listing error alone.
    capturer->listingError = CaptureError::failed(QStringLiteral("no access"));
    EXPECT_FALSE(ScreenFrameSource::make(capturer, 1, Rect(0, 0, 10, 10), 2));
}

TEST(ScreenFrameSource, FailedReadsGiveNoFrame)
{
    auto capturer = std::make_shared<FakeScreenCapturer>();
    capturer->displays = {kelvra::Display{1, PixelRect{0, 0, 1000, 800}, 1000, 800, 1}};
    const auto source = ScreenFrameSource::make(capturer, 1, Rect(10, 10, 100, 100), 1);
    ASSERT_TRUE(source);
    // The source was made while the display could still be read, so this failure has to surface in
    // frame().
    capturer->failures[1] = CaptureError::failed(QStringLiteral("the display is gone"));
    EXPECT_FALSE(source->frame());
    // With the failure cleared, the second refusal can come from the empty picture alone.
    capturer->failures.clear();
    capturer->emptyPictures = {1};
    EXPECT_FALSE(source->frame());
}

TEST(WindowsAside, HidesOurWindowsOverTheRegionAndShowsThemAgain)
{
    auto makeWindow = [](QRect geometry) {
        auto window = std::make_unique<QWidget>();
        window->setGeometry(geometry);
        window->show();
        return window;
    };
    const auto over = makeWindow(QRect(100, 100, 200, 200));
    const auto beside = makeWindow(QRect(600, 100, 200, 200));
    const auto shownAgainMeanwhile = makeWindow(QRect(260, 260, 50, 50));
    // Not const, because it is destroyed while it is set aside.
    auto gone = makeWindow(QRect(270, 270, 50, 50));
    const auto hiddenBefore = makeWindow(QRect(120, 120, 50, 50));
    hiddenBefore->hide();
    {
        WindowsAside aside;
        aside.setAside(QRect(250, 250, 300, 300));
        EXPECT_FALSE(over->isVisible());
        EXPECT_TRUE(beside->isVisible());
        // The three are over, shownAgainMeanwhile and gone, the visible windows that reach into
        // the region.
        EXPECT_EQ(aside.windows().size(), 3u);
        // restore() then has to cope with a window that no longer exists.
        gone.reset();
        shownAgainMeanwhile->show(); // shown again by its owner meanwhile
        aside.restore();
        EXPECT_TRUE(over->isVisible());
        EXPECT_FALSE(over->testAttribute(Qt::WA_ShowWithoutActivating)) << "the window keeps its own setting";
        EXPECT_TRUE(shownAgainMeanwhile->isVisible());
        EXPECT_FALSE(hiddenBefore->isVisible());
        EXPECT_TRUE(aside.windows().empty());
        // No restore() follows, so it is the end of the scope that has to bring the window back.
        aside.setAside(QRect(250, 250, 300, 300));
    }
    EXPECT_TRUE(over->isVisible()) << "restored when it goes";
}
