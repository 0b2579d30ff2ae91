// Building the capture result of a whole 5K display, against a plain copy
// of the same pixels: the result is the crop of the frozen picture and a
// handful of values, so it should cost little more than the copy itself.
#include "bench/support/BenchRatios.h"
#include "bench/support/SyntheticDisplay.h"

#include "app/Capture/CaptureOverlayView.h"
#include "app/Settings/SettingsStore.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>

KELVRA_BENCH_WIDGETS_OFFSCREEN();

using namespace kelvra;

namespace {

constexpr int width = 5120;
constexpr int height = 2880;

DisplaySnapshot snapshot() { return bench::syntheticDisplay(width, height, 2, 64); }

void BM_CaptureWholeDisplay(benchmark::State& state)
{
    SettingsStore settings(std::make_unique<MemoryUserDefaults>());
    const DisplaySnapshot shot = snapshot();
    CaptureOverlayView view(shot, {}, settings, std::make_shared<CaptureSession>(CaptureMode::capture));
    view.resize(width / 2, height / 2);
    QImage captured;
    view.onCapture = [&](const CaptureResult& result) { captured = result.image; };
    for (auto _ : state) {
        view.capture(Rect(0, 0, width / 2, height / 2), std::nullopt);
        benchmark::DoNotOptimize(captured.constBits());
        captured = QImage();
    }
}

void BM_CopyOfTheSameRectangle(benchmark::State& state)
{
    const DisplaySnapshot shot = snapshot();
    for (auto _ : state) {
        QImage copy = shot.image.copy(0, 0, width, height);
        benchmark::DoNotOptimize(copy.constBits());
    }
}

} // namespace

BENCHMARK(BM_CaptureWholeDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyOfTheSameRectangle)->Unit(benchmark::kMillisecond);

KELVRA_TIME_RATIO("capture of a whole 5K display / a copy of its pixels", "BM_CaptureWholeDisplay",
                  "BM_CopyOfTheSameRectangle", bench::Goal::atMost, 1.2);
