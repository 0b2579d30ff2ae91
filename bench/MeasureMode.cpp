// The measure mode runs an edge profile on every pointer move and an object
// snap on every finished drag, over a whole display's pixels. Both are timed
// against the least work they could do: reading the same pixels once.
#include "bench/support/BenchRatios.h"

#include "core/Capture/PixelImage.h"
#include "core/Color/ColorDistance.h"
#include "core/Measurement/EdgeScanner.h"
#include "core/Measurement/ObjectSnapper.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace kelvra;

namespace {

struct Size2 {
    std::int64_t width, height;
};

Size2 displaySize() { return bench::smokeMode() ? Size2{640, 360} : Size2{5120, 2880}; }

class Canvas {
public:
    Canvas(std::int64_t width, std::int64_t height) : m_width(width), m_height(height), m_data(width * height * 4, 0) {}

    void fill(std::int64_t x0, std::int64_t y0, std::int64_t w, std::int64_t h, RGBA8 c)
    {
        for (std::int64_t y = std::max<std::int64_t>(0, y0); y < std::min(m_height, y0 + h); ++y)
            for (std::int64_t x = std::max<std::int64_t>(0, x0); x < std::min(m_width, x0 + w); ++x)
                std::memcpy(m_data.data() + (y * m_width + x) * 4, &c, 4);
    }

    PixelImage image() const { return PixelImage(m_width, m_height, 2, m_data); }

private:
    std::int64_t m_width, m_height;
    QByteArray m_data;
};

// A desktop at scale 2: a gradient wallpaper, overlapping windows with title
// bars and lines of glyph-like strokes, deterministic.
PixelImage screenshotLike()
{
    const Size2 size = displaySize();
    Canvas canvas(size.width, size.height);
    for (std::int64_t y = 0; y < size.height; ++y) {
        const auto v = std::uint8_t(60 + 120 * y / size.height);
        canvas.fill(0, y, size.width, 1, RGBA8{std::uint8_t(v / 2), std::uint8_t(v / 2 + 20), v, 255});
    }
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    const RGBA8 fills[] = {{250, 250, 250, 255}, {236, 236, 238, 255}, {40, 42, 48, 255}, {255, 255, 255, 255}};
    for (int w = 0; w < 7; ++w) {
        const std::int64_t x = size.width * w / 9, y = size.height * (w % 4) / 6;
        const std::int64_t ww = size.width * 2 / 5, wh = size.height / 2;
        const RGBA8 fill = fills[w % 4];
        const RGBA8 ink = fill.r > 128 ? RGBA8{30, 30, 30, 255} : RGBA8{220, 220, 220, 255};
        canvas.fill(x, y, ww, wh, fill);
        canvas.fill(x, y, ww, 56, RGBA8{200, 200, 204, 255});
        for (std::int64_t line = y + 90; line + 20 < y + wh; line += 36) {
            for (std::int64_t gx = x + 40; gx < x + ww - 40;) {
                const std::int64_t stroke = 2 + next(4), gap = 2 + next(9);
                canvas.fill(gx, line + next(6), stroke, 14 + next(8), ink);
                gx += stroke + gap + (next(12) == 0 ? 20 : 0);
            }
        }
    }
    return canvas.image();
}

const PixelImage& screenshot()
{
    static const PixelImage image = screenshotLike();
    return image;
}

PixelPoint pointer()
{
    const Size2 size = displaySize();
    return PixelPoint{size.width * 2 / 5 + 7, size.height * 11 / 20 + 3};
}

void BM_EdgeProfile(benchmark::State& state)
{
    const PixelImage& image = screenshot();
    const EdgeScanner scanner(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(scanner.profile(image, pointer()));
}
BENCHMARK(BM_EdgeProfile);

// The four rays' pixels copied into vectors: the reading a profile cannot avoid.
void BM_CopyFourRays(benchmark::State& state)
{
    const PixelImage& image = screenshot();
    const PixelPoint o = pointer();
    for (auto _ : state) {
        std::vector<RGBA8> left, right, up, down;
        left.reserve(std::size_t(o.x + 1));
        right.reserve(std::size_t(image.width() - o.x));
        up.reserve(std::size_t(o.y + 1));
        down.reserve(std::size_t(image.height() - o.y));
        for (std::int64_t x = o.x; x >= 0; --x)
            left.push_back(image.rgba(x, o.y));
        for (std::int64_t x = o.x; x < image.width(); ++x)
            right.push_back(image.rgba(x, o.y));
        for (std::int64_t y = o.y; y >= 0; --y)
            up.push_back(image.rgba(o.x, y));
        for (std::int64_t y = o.y; y < image.height(); ++y)
            down.push_back(image.rgba(o.x, y));
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::DoNotOptimize(up.data());
        benchmark::DoNotOptimize(down.data());
    }
}
BENCHMARK(BM_CopyFourRays);

// A plain display background with one small icon in its middle.
const PixelImage& displayWithIcon()
{
    static const PixelImage image = [] {
        const Size2 size = displaySize();
        Canvas canvas(size.width, size.height);
        canvas.fill(0, 0, size.width, size.height, RGBA8{236, 236, 238, 255});
        canvas.fill(size.width / 2 - 20, size.height / 2 - 20, 40, 40, RGBA8{255, 90, 31, 255});
        canvas.fill(size.width / 2 - 8, size.height / 2 - 8, 16, 16, RGBA8{255, 255, 255, 255});
        return canvas.image();
    }();
    return image;
}

void BM_ObjectSnap(benchmark::State& state)
{
    const PixelImage& image = displayWithIcon();
    const ObjectSnapper snapper;
    for (auto _ : state)
        benchmark::DoNotOptimize(snapper.snap(image, image.pixelBounds()));
}
BENCHMARK(BM_ObjectSnap);

// One pass over the rectangle: every pixel's colour distance to the top-row
// pixel of its column, compared as the snapper compares, squared and in whole
// numbers, against a threshold's square (no square root per pixel).
void BM_DistanceOfEveryPixel(benchmark::State& state)
{
    const PixelImage& image = displayWithIcon();
    const int thresholdSquare = ColorDistance::maxWeightedSquare / 100;
    for (auto _ : state) {
        std::int64_t differing = 0;
        for (std::int64_t y = 0; y < image.height(); ++y)
            for (std::int64_t x = 0; x < image.width(); ++x)
                differing += ColorDistance::weightedSquare(image.rgba(x, y), image.rgba(x, 0)) > thresholdSquare;
        benchmark::DoNotOptimize(differing);
    }
}
BENCHMARK(BM_DistanceOfEveryPixel);

KELVRA_TIME_RATIO("EdgeScanner profile of one pixel / copying its four rays", "BM_EdgeProfile", "BM_CopyFourRays",
                  bench::Goal::atMost, 4.0);
KELVRA_TIME_RATIO("ObjectSnapper snap of a display / one distance pass over it", "BM_ObjectSnap",
                  "BM_DistanceOfEveryPixel", bench::Goal::atMost, 1.5);

} // namespace
