// A mosaic is redrawn on every repaint of the editor's canvas, and a blur's
// strength is dragged on a slider. A blur must cost about the same at any
// strength (box passes, not a kernel that widens), and an unchanged mosaic
// must come from the cache.
#include "bench/support/BenchRatios.h"

#include "core/Rendering/MosaicRenderer.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <set>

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

MosaicShape area(MosaicMode mode, std::int64_t strength, double shiftX = 0, double shiftY = 0)
{
    const double s = side();
    return MosaicShape{QUuid(), Rect(s / 2 + shiftX, s / 2 + shiftY, s, s), mode, strength};
}

// As while a mosaic is dragged: the editor's renderer lives on, and every
// iteration the area moves by a pixel to a place it never was before, so
// every request must miss the cache; a picture that was handed out before
// means it did not, and the benchmark fails.
void BM_MosaicMiss(benchmark::State& state)
{
    MosaicRenderer renderer(picture(), 1);
    const int room = side() / 2;
    int step = 0;
    std::set<qint64> pictures;
    for (auto _ : state) {
        const MosaicShape shape = area(MosaicMode(state.range(0)), state.range(1), step % room, (step / room) % room);
        ++step;
        const std::optional<MosaicPicture> made = renderer.image(shape);
        if (!made || !pictures.insert(made->image.cacheKey()).second) {
            state.SkipWithError("a request meant to miss the cache found a picture in it");
            break;
        }
        benchmark::DoNotOptimize(made);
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
