// The scrolling capture's loop and memory.
//
// One pass of the loop (a grab of a 2000 x 1600 region on the screen-reading
// threads, its conversion and a stitching step on the stitching worker, the
// report back on the main thread) against the same grab and a stitcher step
// of a ready frame, both on the calling thread: the loop may add its thread
// hops and the frame's conversion, no more.
//
// A capture run to the 40000-row limit over an endless generated page, in a
// process of its own: the resident memory it adds, against the bytes of the
// image it ends with. The stitched rows must never be held twice.
//
// The loop pass needs an X display; without one it says so and measures
// nothing.
#include "bench/support/BareGetImage.h"
#include "bench/support/BenchRatios.h"
#include "bench/support/PeakMemory.h"
#include "bench/support/ScrollLoopPass.h"

#include "app/Scroll/ScreenFrameSource.h"
#include "app/Scroll/ScreenScrollCapture.h"
#include "app/Scroll/ScrollCaptureLoop.h"
#include "app/Scroll/ScrollStitching.h"
#include "app/Support/Scheduler.h"
#include "core/Capture/PixelImage.h"
#include "platform/Capture/X11ScreenCapturer.h"
#include "platform/Screen/X11DisplayLayoutSource.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <variant>

using namespace kelvra;

namespace {

KELVRA_BENCH_DISPLAYS("2560x1600");
// The capture makes its frame and panel, here off screen.
KELVRA_BENCH_WIDGETS_OFFSCREEN();

void loopPass(benchmark::State& state) { bench::measureLoopPass(state, false); }

void grabAndAdd(benchmark::State& state)
{
    const bench::ScreenRegion screen;
    const std::optional<QImage> first = screen.source ? screen.source->frame() : std::nullopt;
    const std::optional<PixelImage> ready = first ? PixelImage::fromQImage(*first, 1) : std::nullopt;
    if (!ready) {
        state.SkipWithError("the region cannot be read");
        return;
    }
    ScrollStitcher stitcher(*ready, 20, ScrollStitching::rowLimit);
    for (auto _ : state) {
        const std::optional<QImage> grabbed = screen.source->frame();
        benchmark::DoNotOptimize(grabbed);
        benchmark::DoNotOptimize(stitcher.add(*ready));
    }
}

// Frames of an endless page whose rows all differ, each 9/10 of a frame
// further down than the one before.
class EndlessPage final : public ScrollFrameSource {
public:
    EndlessPage(int width, int height) : m_width(width), m_height(height) {}

    std::optional<QImage> frame() override
    {
        QImage frame(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < m_height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
            const std::uint32_t pageRow = std::uint32_t(m_top + y);
            for (int x = 0; x < m_width; ++x) {
                const std::uint32_t h = (pageRow + 1) * 2654435761u ^ std::uint32_t(x + 1) * 3875514301u;
                row[x] = 0xff000000u | (h >> 8);
            }
        }
        m_top += m_height * 9 / 10;
        return frame;
    }

private:
    const int m_width;
    const int m_height;
    std::int64_t m_top = 0;
};

// The resident memory a capture to the row limit adds, over its image's
// bytes. Run in a child process, so the peak is this run's alone.
double memoryToTheLimit(const std::string&)
{
    const int width = bench::smokeMode() ? 200 : 1000;
    const int height = bench::smokeMode() ? 200 : 1000;
    const Rect frame(0, 0, width, height);
    // A display just the region's size: the frame window over it is small
    // beside the image.
    const DisplaySnapshot snapshot{1, Screen{1, frame, 1, nullptr, frame}, QImage(), 1, PixelPoint{}, std::nullopt};
    const std::int64_t before = bench::residentBytes();
    std::optional<QImage> image;
    {
        FakeClock clock;
        ScreenScrollCapture capture(frame, snapshot, [&](std::uint32_t, const Rect&, double) {
            return std::make_shared<EndlessPage>(width, height);
        });
        capture.onFinish = [&](const QImage& stitched) { image = stitched; };
        capture.start();
        while (capture.model().phase() != ScrollCaptureModel::Phase::full) {
            clock.advance(0.030);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        capture.finish();
        while (!image)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const std::int64_t peak = bench::peakResidentBytes();
    const double bytes = double(image->bytesPerLine()) * image->height();
    // Full: another frame's new rows would pass the limit.
    if (image->height() <= ScrollStitching::rowLimit - height || bytes <= 0)
        return -1;
    return double(peak - before) / bytes;
}

const bool childRegistered = bench::registerChildMeasurement("memoryToTheLimit", memoryToTheLimit);

void memoryOfARunToTheLimit(benchmark::State& state)
{
    for (auto _ : state) {
        const std::vector<std::optional<double>> ratio = bench::measureInChildren("memoryToTheLimit", {""});
        if (!ratio.front() || *ratio.front() < 0) {
            state.SkipWithError("the run to the limit failed");
            return;
        }
        bench::reportValue("resident memory added by a run to 40000 rows / the image's bytes", *ratio.front(),
                           bench::Goal::atMost, 1.5);
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("BM_MemoryOfARunToTheLimit", memoryOfARunToTheLimit)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    if (!bench::displayReachable()) {
        std::fprintf(stderr, "bench_ScrollCaptureBench: the loop pass is skipped, no X display\n");
        return false;
    }
    benchmark::RegisterBenchmark("BM_LoopPass", loopPass)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GrabAndAdd", grabAndAdd)->UseRealTime()->Unit(benchmark::kMillisecond);
    bench::declareTimeRatio("one loop pass over the region / its grab and one stitcher step of a ready frame",
                            "BM_LoopPass/real_time", "BM_GrabAndAdd/real_time", bench::Goal::atMost, 1.5);

    return true;
}();

} // namespace
