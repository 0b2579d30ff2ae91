// Snapshots of all displays against the plainest way to read the same pixels:
// one xcb GetImage per display on the calling thread, nothing else. The
// snapshot adds the thread hops, the opaque alpha and the pairing; through
// shared memory it should still come close to the bare read, and beat the
// same snapshot made with GetImage.
//
// The user meets the first snapshot of a launch too: each sample of it is a
// fresh process of its own, which takes one snapshot (after kelvra's launch
// warm-up has run, and without it), set against the warm median.
//
// Needs an X display; without one it says so and measures nothing.
#include "bench/support/BareGetImage.h"
#include "bench/support/BenchRatios.h"

#include "app/App/CaptureWarmUp.h"
#include "platform/Capture/ScreenSnapshotService.h"
#include "platform/Capture/X11ScreenCapturer.h"
#include "platform/Screen/X11DisplayLayoutSource.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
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

std::shared_ptr<X11ScreenCapturer> capturer(X11ScreenCapturer::Transfer transfer)
{
    return std::make_shared<X11ScreenCapturer>(std::make_shared<X11DisplayLayoutSource>(), transfer);
}

// One snapshot of all displays, as the capture flow asks for it; the pixels
// read, or none when it failed.
std::optional<std::int64_t> snapshot(const ScreenSnapshotService& service)
{
    QEventLoop loop;
    std::optional<std::int64_t> pixels;
    service.snapshotAllDisplays(false, &loop, [&](CaptureOutcome<std::vector<DisplaySnapshot>> outcome) {
        if (const auto* snapshots = std::get_if<std::vector<DisplaySnapshot>>(&outcome)) {
            pixels = 0;
            for (const DisplaySnapshot& snapshot : *snapshots)
                *pixels += std::int64_t(snapshot.image.width()) * snapshot.image.height();
        }
        loop.quit();
    });
    loop.exec();
    return pixels;
}

void snapshotAllDisplays(benchmark::State& state, X11ScreenCapturer::Transfer transfer)
{
    const ScreenSnapshotService service(capturer(transfer), screenOfItsOwnSize);
    std::int64_t pixels = 0;
    for (auto _ : state) {
        const std::optional<std::int64_t> read = snapshot(service);
        if (!read) {
            state.SkipWithError("the snapshot failed");
            break;
        }
        pixels += *read;
    }
    state.SetItemsProcessed(pixels);
}

// In a fresh process: the first snapshot, after kelvra's launch warm-up has
// run ("warmed") or with nothing before it ("cold").
const bool firstSnapshotMeasurement = bench::registerChildMeasurement("first-snapshot", [](const std::string& mode) {
    const auto shared = capturer(X11ScreenCapturer::Transfer::sharedMemoryWhenAllowed);
    std::unique_ptr<CaptureWarmUp> warmUp;
    if (mode == "warmed") {
        warmUp = std::make_unique<CaptureWarmUp>(shared);
        if (!warmUp->waitUntilWarm(std::chrono::minutes(2)))
            return -1.0;
    }
    const ScreenSnapshotService service(shared, screenOfItsOwnSize);
    QElapsedTimer timer;
    timer.start();
    if (!snapshot(service))
        return -1.0;
    return double(timer.nsecsElapsed()) / 1e9;
});

// Each iteration starts a process of its own and takes the time of its first
// snapshot.
void firstSnapshotOfAProcess(benchmark::State& state, const std::string& mode)
{
    for (auto _ : state) {
        const std::optional<double> seconds = bench::measureInChildren("first-snapshot", {mode}).front();
        if (!seconds || *seconds < 0) {
            state.SkipWithError("the child's snapshot failed");
            break;
        }
        state.SetIterationTime(*seconds);
    }
}

// The session the figures were taken on, for the labels: "2 x 5120x2880",
// "1920x1080+1280x1024".
std::string displaysLabel()
{
    std::vector<std::string> sizes;
    for (const Monitor& monitor : X11DisplayLayoutSource::monitors().value_or(std::vector<Monitor>{}))
        sizes.push_back(std::to_string(monitor.pixels.width) + "x" + std::to_string(monitor.pixels.height));
    if (sizes.size() > 1 && std::all_of(sizes.begin(), sizes.end(), [&](const auto& s) { return s == sizes[0]; }))
        return std::to_string(sizes.size()) + " x " + sizes[0];
    std::string label;
    for (const std::string& size : sizes)
        label += (label.empty() ? "" : "+") + size;
    return label;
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
    for (const char* mode : {"warmed", "cold"})
        benchmark::RegisterBenchmark((std::string("BM_FirstSnapshotOfAProcess/") + mode).c_str(),
                                     firstSnapshotOfAProcess, std::string(mode))
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);

    const std::string on = ", " + displaysLabel();
    bench::declareTimeRatio("snapshot of all displays / one bare GetImage of the same pixels" + on,
                            "BM_SnapshotAllDisplays/sharedMemory/real_time", "BM_BareGetImage/real_time",
                            bench::Goal::atMost, 1.3);
    bench::declareTimeRatio("snapshot through shared memory / snapshot through GetImage" + on,
                            "BM_SnapshotAllDisplays/sharedMemory/real_time",
                            "BM_SnapshotAllDisplays/getImage/real_time", bench::Goal::atMost, 1.0);
    // Judged on the two 5K monitors, where an unprepared first snapshot is
    // a wait the user sees. On small displays the warm loop reads pixels
    // still in the processor's cache from the iteration before, which no
    // real capture minutes apart finds: there the figure is only shown.
    const bool largeDisplays = displaysLabel() == "2 x 5120x2880";
    bench::declareTimeRatio("first snapshot of a launch, after its warm-up / warm snapshot" + on,
                            "BM_FirstSnapshotOfAProcess/warmed/iterations:1/manual_time",
                            "BM_SnapshotAllDisplays/sharedMemory/real_time",
                            largeDisplays ? bench::Goal::atMost : bench::Goal::none, 1.5);
    bench::declareTimeRatio("first snapshot of a launch, without a warm-up / warm snapshot" + on,
                            "BM_FirstSnapshotOfAProcess/cold/iterations:1/manual_time",
                            "BM_SnapshotAllDisplays/sharedMemory/real_time", bench::Goal::none, 0);
    return true;
}();

} // namespace
