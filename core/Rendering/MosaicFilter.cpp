#include "core/Rendering/MosaicFilter.h"

#include "core/Geometry/Rounding.h"
#include "core/Rendering/GaussianBoxes.h"
#include "core/Rendering/WorkerPool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace kelvra {

namespace {

constexpr int channels = 4;

std::int64_t clampIndex(std::int64_t value, std::int64_t size) { return std::clamp<std::int64_t>(value, 0, size - 1); }

const std::uint8_t* pixelAt(const QImage& picture, std::int64_t x, std::int64_t y)
{
    return picture.constScanLine(int(clampIndex(y, picture.height()))) + clampIndex(x, picture.width()) * channels;
}

// Block index of a pixel (by its centre) on a grid of size s from origin o.
std::int64_t blockOf(std::int64_t pixel, double origin, double size)
{
    return saturatingFloor((double(pixel) + 0.5 - origin) / size);
}

// The first pixel (by its centre) at or after a grid line.
std::int64_t firstPixelFrom(double line) { return saturatingInt64(std::ceil(line - 0.5)); }

// Division of a box sum by the box width. Sums stay below 2^24, so a float
// holds them exactly and the rounding is exact for a flat area; float also
// lets the loops below run on vector lanes.
inline std::uint8_t average(std::uint32_t sum, float reciprocal)
{
    return std::uint8_t(std::uint32_t(float(sum) * reciprocal + 0.5f));
}

using Lanes = std::uint32_t __attribute__((vector_size(16)));
using ByteLanes = std::uint8_t __attribute__((vector_size(4)));

inline Lanes loadPixel(const std::uint8_t* p)
{
    ByteLanes bytes;
    std::memcpy(&bytes, p, channels);
    return __builtin_convertvector(bytes, Lanes);
}

using FloatLanes = float __attribute__((vector_size(16)));

// An average never exceeds 255 (+0.5 for rounding), so truncating to bytes
// needs no clamp.
inline void storeAverage(std::uint8_t* p, Lanes sum, float reciprocal)
{
    const FloatLanes rounded = __builtin_convertvector(sum, FloatLanes) * reciprocal + 0.5f;
    const ByteLanes bytes = __builtin_convertvector(__builtin_convertvector(rounded, Lanes), ByteLanes);
    std::memcpy(p, &bytes, channels);
}

// One box pass along a line of count pixels: out[i] is the average of
// in[i .. i + 2·radius], so the output is 2·radius pixels shorter. The four
// channels of a pixel are summed as one vector.
void boxLine(const std::uint8_t* in, std::uint8_t* out, std::int64_t count, int radius)
{
    const std::int64_t width = 2 * std::int64_t(radius) + 1;
    const float reciprocal = 1.0f / float(width);
    Lanes sum{0, 0, 0, 0};
    for (std::int64_t k = 0; k < width; ++k)
        sum += loadPixel(in + k * channels);
    const std::int64_t last = count - width;
    for (std::int64_t i = 0; i < last; ++i) {
        storeAverage(out + i * channels, sum, reciprocal);
        sum += loadPixel(in + (i + width) * channels) - loadPixel(in + i * channels);
    }
    storeAverage(out + last * channels, sum, reciprocal);
}

// One box pass down rows of `bytes` bytes each: out row j averages in rows
// j .. j + 2·radius. Rows are read in order, all columns at once.
void boxRows(const std::vector<const std::uint8_t*>& in, std::vector<std::uint8_t>& out, std::size_t bytes, int radius)
{
    const std::size_t width = 2 * std::size_t(radius) + 1;
    const float reciprocal = 1.0f / float(width);
    const std::size_t outRows = in.size() - 2 * std::size_t(radius);
    out.resize(outRows * bytes);
    std::vector<std::uint32_t> sums(bytes, 0);
    std::uint32_t* sum = sums.data();
    for (std::size_t k = 0; k < width; ++k) {
        const std::uint8_t* row = in[k];
        for (std::size_t b = 0; b < bytes; ++b)
            sum[b] += row[b];
    }
    for (std::size_t j = 0; j < outRows; ++j) {
        std::uint8_t* target = out.data() + j * bytes;
        for (std::size_t b = 0; b < bytes; ++b)
            target[b] = average(sum[b], reciprocal);
        if (j + width < in.size()) {
            const std::uint8_t* entering = in[j + width];
            const std::uint8_t* leaving = in[j];
            for (std::size_t b = 0; b < bytes; ++b)
                sum[b] += std::uint32_t(entering[b]) - std::uint32_t(leaving[b]);
        }
    }
}

// Picture row y from column `from`, count pixels, the edge pixels repeated
// beyond the picture's sides.
void widenedRow(const QImage& picture, std::int64_t y, std::int64_t from, std::int64_t count, std::uint8_t* out)
{
    const std::uint8_t* source = picture.constScanLine(int(y));
    const std::int64_t width = picture.width();
    const std::int64_t before = std::clamp<std::int64_t>(-from, 0, count);
    const std::int64_t inside = std::clamp<std::int64_t>(width - (from + before), 0, count - before);
    for (std::int64_t k = 0; k < before; ++k)
        std::memcpy(out + k * channels, source, channels);
    std::memcpy(out + before * channels, source + (from + before) * channels, std::size_t(inside) * channels);
    for (std::int64_t k = before + inside; k < count; ++k)
        std::memcpy(out + k * channels, source + (width - 1) * channels, channels);
}

} // namespace

bool MosaicFilter::readsFormat(QImage::Format format)
{
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGBA8888_Premultiplied ||
           format == QImage::Format_RGB32 || format == QImage::Format_RGBX8888;
}

QImage MosaicFilter::pixelate(const QImage& picture, const PixelRect& rect, double blockSize, PixelPoint anchor)
{
    QImage out(int(rect.width), int(rect.height), picture.format());
    if (out.isNull())
        return out;
    // A square larger than the picture covers all of it that it can: the
    // bound keeps the grid's coordinates small.
    const double largest = 4.0 * std::max(picture.width(), picture.height());
    const double size = std::isfinite(blockSize) ? std::clamp(blockSize, 1.0, std::max(largest, 1.0)) : 1.0;
    const double originX = double(anchor.x), originY = double(anchor.y);
    const PixelRect bounds{0, 0, picture.width(), picture.height()};
    // Block by block: the average over the whole square (cut to the
    // picture), written where the square meets the rectangle.
    for (std::int64_t blockRow = blockOf(rect.y, originY, size);; ++blockRow) {
        const std::int64_t top = firstPixelFrom(originY + double(blockRow) * size);
        const std::int64_t bottom = std::max(top + 1, firstPixelFrom(originY + double(blockRow + 1) * size));
        if (top >= rect.maxY())
            break;
        for (std::int64_t blockColumn = blockOf(rect.x, originX, size);; ++blockColumn) {
            const std::int64_t left = firstPixelFrom(originX + double(blockColumn) * size);
            const std::int64_t right = std::max(left + 1, firstPixelFrom(originX + double(blockColumn + 1) * size));
            if (left >= rect.maxX())
                break;
            const PixelRect block = PixelRect{left, top, right - left, bottom - top}.intersection(bounds);
            std::array<std::uint64_t, channels> sums{};
            for (std::int64_t y = block.y; y < block.maxY(); ++y) {
                const std::uint8_t* line = picture.constScanLine(int(y)) + block.x * channels;
                for (std::int64_t x = 0; x < block.width; ++x)
                    for (int c = 0; c < channels; ++c)
                        sums[std::size_t(c)] += line[x * channels + c];
            }
            const auto count = std::uint64_t(std::max<std::int64_t>(1, block.width * block.height));
            std::array<std::uint8_t, channels> colour{};
            for (int c = 0; c < channels; ++c)
                colour[std::size_t(c)] = std::uint8_t((sums[std::size_t(c)] + count / 2) / count);
            const PixelRect target = PixelRect{left, top, right - left, bottom - top}.intersection(rect);
            for (std::int64_t y = target.y; y < target.maxY(); ++y) {
                std::uint8_t* line = out.scanLine(int(y - rect.y)) + (target.x - rect.x) * channels;
                for (std::int64_t x = 0; x < target.width; ++x)
                    std::memcpy(line + x * channels, colour.data(), channels);
            }
        }
    }
    return out;
}

QImage MosaicFilter::blur(const QImage& picture, const PixelRect& rect, double sigma,
                          std::vector<std::uint8_t>& scratch)
{
    QImage out(int(rect.width), int(rect.height), picture.format());
    if (out.isNull())
        return out;
    const std::size_t rowBytes = std::size_t(rect.width) * channels;
    if (!(sigma > 0) || !std::isfinite(sigma)) {
        for (std::int64_t y = 0; y < rect.height; ++y)
            std::memcpy(out.scanLine(int(y)), pixelAt(picture, rect.x, rect.y + y), rowBytes);
        return out;
    }
    // Beyond the picture's own extent along an axis a wider blur changes
    // nothing visible there (the area is already one wash of its edge
    // colours); bounding each axis by its own extent keeps the margins, and
    // the work, within the picture's size, even for a long thin strip.
    const std::array<int, gaussianBoxPasses> radiiX = gaussianBoxRadii(std::min(sigma, double(picture.width())));
    const std::array<int, gaussianBoxPasses> radiiY = gaussianBoxRadii(std::min(sigma, double(picture.height())));
    const std::int64_t marginX = radiiX[0] + radiiX[1] + radiiX[2];
    const std::int64_t margin = radiiY[0] + radiiY[1] + radiiY[2];

    // Horizontal passes over every picture row the vertical passes reach;
    // rows beyond the picture repeat its edge rows, so they are not made.
    const std::int64_t firstRow = std::max<std::int64_t>(0, rect.y - margin);
    const std::int64_t endRow = std::min<std::int64_t>(picture.height(), rect.maxY() + margin);
    if (scratch.size() < std::size_t(endRow - firstRow) * rowBytes)
        scratch.resize(std::size_t(endRow - firstRow) * rowBytes);
    std::uint8_t* const horizontal = scratch.data();
    constexpr int rowsPerPiece = 32;
    const int rowPieces = int((endRow - firstRow + rowsPerPiece - 1) / rowsPerPiece);
    WorkerPool::run(rowPieces, WorkerPool::idealThreads(), [&](int piece) {
        std::vector<std::uint8_t> lineA(std::size_t(rect.width + 2 * marginX) * channels);
        std::vector<std::uint8_t> lineB(lineA.size());
        const std::int64_t from = firstRow + std::int64_t(piece) * rowsPerPiece;
        for (std::int64_t y = from; y < std::min(endRow, from + rowsPerPiece); ++y) {
            widenedRow(picture, y, rect.x - marginX, rect.width + 2 * marginX, lineA.data());
            std::int64_t count = rect.width + 2 * marginX;
            for (int radius : radiiX) {
                boxLine(lineA.data(), lineB.data(), count, radius);
                count -= 2 * radius;
                std::swap(lineA, lineB);
            }
            std::memcpy(horizontal + std::size_t(y - firstRow) * rowBytes, lineA.data(), rowBytes);
        }
    });

    // Vertical passes in strips of columns, so the passes' buffers stay
    // small and in cache: the rows above and below the rectangle by the
    // margin, clamped to the rows made.
    constexpr std::size_t stripBytes = 64 * channels;
    const int strips = int((rowBytes + stripBytes - 1) / stripBytes);
    WorkerPool::run(strips, WorkerPool::idealThreads(), [&](int index) {
        const std::size_t strip = std::size_t(index) * stripBytes;
        const std::size_t bytes = std::min(stripBytes, rowBytes - strip);
        std::vector<const std::uint8_t*> rows(std::size_t(rect.height + 2 * margin));
        for (std::size_t j = 0; j < rows.size(); ++j) {
            const std::int64_t y = std::clamp<std::int64_t>(rect.y - margin + std::int64_t(j), firstRow, endRow - 1);
            rows[j] = horizontal + std::size_t(y - firstRow) * rowBytes + strip;
        }
        std::vector<std::uint8_t> passA, passB;
        for (int radius : radiiY) {
            boxRows(rows, passA, bytes, radius);
            rows.resize(passA.size() / bytes);
            for (std::size_t j = 0; j < rows.size(); ++j)
                rows[j] = passA.data() + j * bytes;
            std::swap(passA, passB);
        }
        for (std::int64_t y = 0; y < rect.height; ++y)
            std::memcpy(out.scanLine(int(y)) + strip, rows[std::size_t(y)], bytes);
    });
    return out;
}

} // namespace kelvra
