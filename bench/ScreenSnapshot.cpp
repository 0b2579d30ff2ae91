// Snapshots of all displays against the plainest way to read the same pixels:
// one xcb GetImage per display on the calling thread, nothing else. The
// snapshot adds the thread hops, the opaque alpha and the pairing; through
// shared memory it should still come close to the bare read, and beat the
// same snapshot made with GetImage.
//
// Needs an X display; without one it says so and measures nothing.
#include "bench/support/BareGetImage.h"
#include "bench/support/BenchRatios.h"

#include "platform/Capture/ScreenSnapshotService.h"
#include "platform/Capture/X11ScreenCapturer.h"
#include "platform/Screen/X11DisplayLayoutSource.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace kelvra;

namespace {

// scripts/bench runs this program on one full-HD display and on two 5K
// monitors side by side.
KELVRA_BENCH_DISPLAYS("1920x1080", "5120x2880+5120x2880");

// The benchmarks run Qt offscreen, so no Qt screen shows the X displays: each
// display is paired with a screen of its own pixel size.
std::optional<Screen> screenOfItsOwnSize(std::uint32_t displayID)
{
    for (const Monitor& monitor : X11DisplayLayoutSource::monitors().value_or(std::vector<Monitor>{}))
        if (monitor.displayID == displayID)
            return Screen{displayID, monitor.pixels.cgRect(), 1, nullptr, monitor.pixels.cgRect()};
    return std::nullopt;
}

void snapshotAllDisplays(benchmark::State& state, X11ScreenCapturer::Transfer transfer)
{
    const ScreenSnapshotService service(
        std::make_shared<X11ScreenCapturer>(std::make_shared<X11DisplayLayoutSource>(), transfer), screenOfItsOwnSize);
    std::int64_t pixels = 0;
    for (auto _ : state) {
        QEventLoop loop;
        bool failed = false;
        service.snapshotAllDisplays(false, &loop, [&](CaptureOutcome<std::vector<DisplaySnapshot>> outcome) {
            if (const auto* snapshots = std::get_if<std::vector<DisplaySnapshot>>(&outcome)) {
                for (const DisplaySnapshot& snapshot : *snapshots)
                    pixels += std::int64_t(snapshot.image.width()) * snapshot.image.height();
            } else {
                failed = true;
            }
            loop.quit();
        });
        loop.exec();
        if (failed) {
            state.SkipWithError("the snapshot failed");
            break;
        }
    }
    state.SetItemsProcessed(pixels);
}

const bool registered = [] {
    if (!bench::displayReachable()) {
        std::fprintf(stderr, "bench_ScreenSnapshot: skipped, no X display (run it with DISPLAY set)\n");
        return false;
    }
    using Transfer = X11ScreenCapturer::Transfer;
    benchmark::RegisterBenchmark("BM_SnapshotAllDisplays/sharedMemory", snapshotAllDisplays,
                                 Transfer::sharedMemoryWhenAllowed)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SnapshotAllDisplays/getImage", snapshotAllDisplays, Transfer::getImageOnly)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareGetImage", bench::bareGetImageBenchmark)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    bench::declareTimeRatio("snapshot of all displays / one bare GetImage of the same pixels",
                            "BM_SnapshotAllDisplays/sharedMemory/real_time", "BM_BareGetImage/real_time",
                            bench::Goal::atMost, 1.3);
    bench::declareTimeRatio("snapshot through shared memory / snapshot through GetImage",
                            "BM_SnapshotAllDisplays/sharedMemory/real_time",
                            "BM_SnapshotAllDisplays/getImage/real_time", bench::Goal::atMost, 1.0);
    return true;
}();

} // namespace
