// A mosaic is redrawn on every repaint of the editor's canvas, and a blur's
// strength is dragged on a slider. A blur must cost about the same at any
// strength (box passes, not a kernel that widens), and an unchanged mosaic
// must come from the cache.
#include "bench/support/BenchRatios.h"

#include "core/Rendering/MosaicRenderer.h"

#include <benchmark/benchmark.h>

#include <QImage>

using namespace kelvra;

namespace {

// The area is side × side pixels in the middle of a picture twice as large.
int side() { return bench::smokeMode() ? 100 : 1000; }

const QImage& picture()
{
    static const QImage image = [] {
        QImage result(2 * side(), 2 * side(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < result.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < result.width(); ++x)
                line[x] = qRgb((x * 7) % 256, (y * 5) % 256, (x ^ y) % 256);
        }
        return result;
    }();
    return image;
}

MosaicShape area(MosaicMode mode, std::int64_t strength, double shift = 0)
{
    const double s = side();
    return MosaicShape{QUuid(), Rect(s / 2 + shift, s / 2, s, s), mode, strength};
}

// As while a mosaic is dragged: the editor's renderer lives on, and every
// iteration the area moves by a pixel, so every request misses the cache.
void BM_MosaicMiss(benchmark::State& state)
{
    MosaicRenderer renderer(picture(), 1);
    int shift = 0;
    for (auto _ : state) {
        const MosaicShape shape = area(MosaicMode(state.range(0)), state.range(1), shift++ % 100);
        benchmark::DoNotOptimize(renderer.image(shape));
    }
}
BENCHMARK(BM_MosaicMiss)
    ->Args({int(MosaicMode::blur), 1})
    ->Args({int(MosaicMode::blur), 10})
    ->Args({int(MosaicMode::pixelate), 5})
    ->Unit(benchmark::kMillisecond);

void BM_MosaicHit(benchmark::State& state)
{
    const MosaicShape shape = area(MosaicMode(state.range(0)), state.range(1));
    MosaicRenderer renderer(picture(), 1);
    renderer.image(shape);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.image(shape));
}
BENCHMARK(BM_MosaicHit)->Args({int(MosaicMode::blur), 10})->Unit(benchmark::kMicrosecond);

KELVRA_TIME_RATIO("blur of 1000x1000: strength 10 / strength 1", "BM_MosaicMiss/1/10", "BM_MosaicMiss/1/1",
                  kelvra::bench::Goal::atMost, 1.5);
KELVRA_TIME_RATIO("mosaic 1000x1000: cache hit / miss", "BM_MosaicHit/1/10", "BM_MosaicMiss/1/10",
                  kelvra::bench::Goal::atMost, 0.01);

} // namespace
