// The launch warm-up on the real display: a warm shared-memory segment for
// each monitor, made again when a monitor comes or goes, captures that read
// into them and stay exact, and captures that go on through GetImage where
// the server has no MIT-SHM.
#include "app/App/CaptureWarmUp.h"
#include "app/App/PlatformServices.h"
#include "platform/Capture/X11ScreenCapturer.h"
#include "platform/Screen/X11DisplayLayoutSource.h"
#include "platform/X11/SharedMemoryPool.h"
#include "platform/X11/X11Connection.h"
#include "tests/x11/Capture/ScreenTestSupport.h"
#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr auto warmUpTime = std::chrono::seconds(60);

std::vector<Monitor> monitorsNow() { return X11DisplayLayoutSource::monitors().value_or(std::vector<Monitor>{}); }

// The bytes of each monitor's picture, smallest first, as the pool lists
// its free segments.
std::vector<std::size_t> pictureSizes(const std::vector<Monitor>& monitors)
{
    std::vector<std::size_t> sizes;
    for (const Monitor& monitor : monitors)
        sizes.push_back(std::size_t(monitor.pixels.width) * std::size_t(monitor.pixels.height) * 4);
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// Every monitor's picture, all held at once, as a snapshot holds them.
std::vector<QImage> picturesOfEveryMonitor(X11ScreenCapturer::Transfer transfer)
{
    X11ScreenCapturer capturer(std::make_shared<X11DisplayLayoutSource>(), transfer);
    std::vector<QImage> pictures;
    for (const Monitor& monitor : monitorsNow()) {
        const kelvra::Display display{monitor.displayID, monitor.pixels, double(monitor.pixels.width),
                                      double(monitor.pixels.height), 1};
        auto picture = capturer.screenshot(display, {QSize(int(monitor.pixels.width), int(monitor.pixels.height)), false, std::nullopt});
        if (const auto* error = std::get_if<CaptureError>(&picture)) {
            ADD_FAILURE() << error->description.toStdString();
            return {};
        }
        pictures.push_back(std::get<QImage>(std::move(picture)));
    }
    return pictures;
}

// Captures every monitor through shared memory and checks each picture
// against a plain GetImage of the same pixels.
void expectExactPictures()
{
    const std::vector<QImage> shared = picturesOfEveryMonitor(X11ScreenCapturer::Transfer::sharedMemoryWhenAllowed);
    const std::vector<QImage> plain = picturesOfEveryMonitor(X11ScreenCapturer::Transfer::getImageOnly);
    ASSERT_EQ(shared.size(), monitorsNow().size());
    ASSERT_EQ(shared.size(), plain.size());
    for (std::size_t i = 0; i < shared.size(); ++i)
        EXPECT_EQ(shared[i], plain[i]) << "monitor " << i;
}

// A third monitor over part of the right one, while it lives: the display
// is shared with the tests that run after this one.
class ExtraMonitor {
public:
    ExtraMonitor() { runTool(QStringLiteral("xrandr"), {"--setmonitor", "EXTRA", "640/169x480/127+1920+0", "none"}); }
    ~ExtraMonitor() { runTool(QStringLiteral("xrandr"), {"--delmonitor", "EXTRA"}); }
};

} // namespace

TEST(TwoMonitors, TheWarmUpKeepsASegmentPerMonitorAndMakesThemAgainWhenAMonitorIsAdded)
{
    const std::vector<Monitor> two = monitorsNow();
    if (two.size() < 2)
        GTEST_SKIP() << "needs the two-monitor display (ctest runs this again on one)";
    auto& pool = x11::SharedMemoryPool::shared();
    const CaptureWarmUp warmUp(PlatformServices::x11().screenCapturer);
    ASSERT_TRUE(warmUp.waitUntilWarm(warmUpTime));
    EXPECT_EQ(pool.freeSizes(), pictureSizes(two));

    std::size_t made = pool.segmentsMade();
    expectExactPictures();
    EXPECT_EQ(pool.segmentsMade(), made) << "the captures read into the warm segments";
    EXPECT_EQ(pool.freeSizes(), pictureSizes(two)) << "and gave them back";

    {
        const ExtraMonitor extra;
        const std::vector<Monitor> three = monitorsNow();
        ASSERT_EQ(three.size(), 3u);
        ASSERT_TRUE(waitUntil([&] { return pool.freeSizes() == pictureSizes(three); }))
            << "a segment for the new monitor";
        made = pool.segmentsMade();
        expectExactPictures();
        EXPECT_EQ(pool.segmentsMade(), made) << "the next captures found their segments warm";
    }
    ASSERT_TRUE(waitUntil([&] { return pool.freeSizes() == pictureSizes(two); }))
        << "the removed monitor's segment is let go";
}

TEST(WithoutSharedMemory, TheWarmUpKeepsNothingAndSnapshotsAreReadThroughGetImage)
{
    const x11::X11Connection* x = x11::X11Connection::shared();
    ASSERT_NE(x, nullptr);
    if (x->hasSharedMemory())
        GTEST_SKIP() << "needs a display without MIT-SHM (ctest runs this again on one)";
    const PlatformServices services = PlatformServices::x11();
    const CaptureWarmUp warmUp(services.screenCapturer);
    ASSERT_TRUE(warmUp.waitUntilWarm(warmUpTime));
    EXPECT_EQ(x11::SharedMemoryPool::shared().segmentsMade(), 0u);

    const auto snapshot = primarySnapshot(snapshotNow(services.snapshotService(), false));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->image.size(), QSize(1920, 1080));
    EXPECT_EQ(snapshot->image.pixelColor(0, 0).alpha(), 255);
    expectExactPictures();
}
