// Adding a frame to a scrolling capture against the cheapest pass that
// still reads every byte of the frame (summing them). Frames arrive every few
// tens of milliseconds at full display resolution, so the stitcher must stay
// within a small multiple of that pass, also when no row matches exactly.
#include "bench/support/BenchRatios.h"

#include "core/Capture/PixelImage.h"
#include "core/Scroll/ScrollStitcher.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using kelvra::PixelImage;
using kelvra::ScrollStitcher;

struct Sizes {
    std::int64_t width;
    std::int64_t frameHeight;
    std::int64_t step;
    int frames;
};

Sizes sizes()
{
    if (kelvra::bench::smokeMode())
        return {200, 160, 12, 6};
    return {2000, 1600, 100, 24};
}

std::uint32_t nextRandom(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// A page of text: lines of 16 rows with words in dark pixels on a light
// background, separated by blank rows. brightness is added to every channel
// (a second rendering whose rows match the first nowhere exactly).
QByteArray textPage(std::int64_t width, std::int64_t rows, int brightness)
{
    QByteArray page(width * rows * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<std::uint8_t*>(page.data());
    std::uint32_t lineState = 11;
    std::vector<std::uint8_t> ink(std::size_t(width), 0);
    for (std::int64_t y = 0; y < rows; ++y) {
        if (y % 20 == 0) {
            // A new line of words: runs of ink and gaps.
            std::fill(ink.begin(), ink.end(), 0);
            for (std::int64_t x = 8 + std::int64_t(nextRandom(lineState) % 40); x < width - 40;) {
                const std::int64_t word = 10 + nextRandom(lineState) % 60;
                for (std::int64_t i = x; i < x + word && i < width; ++i)
                    ink[std::size_t(i)] = 1;
                x += word + 6 + nextRandom(lineState) % 12;
            }
        }
        const bool blank = y % 20 >= 16;
        std::uint32_t pixelState = std::uint32_t(y) * 2654435761u;
        for (std::int64_t x = 0; x < width; ++x, out += 4) {
            int value = 245;
            if (!blank && ink[std::size_t(x)] && (nextRandom(pixelState) & 3) != 0)
                value = 20 + int(nextRandom(pixelState) % 80);
            const auto channel = std::uint8_t(std::min(255, value + brightness));
            out[0] = channel;
            out[1] = channel;
            out[2] = std::uint8_t(std::min(255, value + 10 + brightness));
            out[3] = 255;
        }
    }
    return page;
}

// The frames a user scrolling down at a steady pace produces, as views into
// one tall page (no copies). Odd frames come from `odd` when given.
struct Scroll {
    Sizes size;
    QByteArray even;
    QByteArray odd;
    std::vector<PixelImage> frames;

    explicit Scroll(bool alternateRendering) : size(sizes())
    {
        const std::int64_t rows = size.frameHeight + size.step * size.frames;
        even = textPage(size.width, rows, 0);
        odd = alternateRendering ? textPage(size.width, rows, 1) : even;
        const std::int64_t frameBytes = size.width * size.frameHeight * 4;
        for (int i = 0; i < size.frames; ++i) {
            const QByteArray& page = i % 2 ? odd : even;
            const char* start = page.constData() + std::int64_t(i) * size.step * size.width * 4;
            frames.emplace_back(size.width, size.frameHeight, 1, QByteArray::fromRawData(start, frameBytes));
        }
    }
};

void addFrames(benchmark::State& state, const Scroll& scroll)
{
    std::size_t next = scroll.frames.size();
    std::optional<ScrollStitcher> stitcher;
    for (auto _ : state) {
        if (next == scroll.frames.size()) {
            state.PauseTiming();
            stitcher.emplace(scroll.frames[0], 40, 40000);
            next = 1;
            state.ResumeTiming();
        }
        const ScrollStitcher::Step step = stitcher->add(scroll.frames[next++]);
        if (step != ScrollStitcher::Step::grew(scroll.size.step))
            state.SkipWithError("a frame did not grow the image by one step");
        benchmark::DoNotOptimize(step);
    }
}

void BM_AddFrame(benchmark::State& state)
{
    static const Scroll scroll(false);
    addFrames(state, scroll);
}

void BM_AddFrameTolerant(benchmark::State& state)
{
    static const Scroll scroll(true);
    addFrames(state, scroll);
}

// The baseline: every byte of each frame read once, the frames in the same
// rotation as above so that neither side finds them in cache more often.
void BM_SumFrameBytes(benchmark::State& state)
{
    static const Scroll scroll(false);
    std::size_t next = 0;
    for (auto _ : state) {
        const PixelImage& frame = scroll.frames[next];
        next = (next + 1) % scroll.frames.size();
        const std::uint8_t* bytes = frame.bytes();
        const std::int64_t count = frame.data().size();
        std::uint64_t sum = 0;
        for (std::int64_t i = 0; i < count; ++i)
            sum += bytes[i];
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_AddFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFrameTolerant)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumFrameBytes)->Unit(benchmark::kMillisecond);

KELVRA_TIME_RATIO("add of a 2000x1600 frame / summing its bytes", "BM_AddFrame", "BM_SumFrameBytes",
                  kelvra::bench::Goal::atMost, 3.0);
KELVRA_TIME_RATIO("add with no exact row match (tolerant search) / summing its bytes", "BM_AddFrameTolerant",
                  "BM_SumFrameBytes", kelvra::bench::Goal::atMost, 6.0);

} // namespace
