#include "core/Rendering/SoftShadow.h"

#include "core/Rendering/AlphaPlane.h"
#include "core/Rendering/CoverageMask.h"
#include "core/Rendering/GaussianBoxes.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kelvra {

namespace {

// Dividing a box sum by the box width, as a fixed-point multiply.
struct BoxAverage {
    explicit BoxAverage(int width) : factor(std::uint32_t(std::lround(65536.0 / width))) {}
    std::uint8_t operator()(std::uint32_t sum) const
    {
        return std::uint8_t(std::min<std::uint32_t>((sum * factor + 32768) >> 16, 255));
    }
    std::uint32_t factor;
};

// One box pass along a row; what lies beyond the ends counts as 0.
void boxRow(const std::uint8_t* in, std::uint8_t* out, int length, int radius)
{
    const BoxAverage average(2 * radius + 1);
    std::uint32_t sum = 0;
    for (int x = 0; x < std::min(radius, length); ++x)
        sum += in[x];
    for (int x = 0; x < length; ++x) {
        if (x + radius < length)
            sum += in[x + radius];
        out[x] = average(sum);
        if (x - radius >= 0)
            sum -= in[x - radius];
    }
}

// The stretches of a row the blur can reach: every non-zero pixel widened
// by `reach` on both sides, overlapping stretches joined. Zero words are
// skipped eight pixels at a time, so the empty inside of a frame costs
// little.
std::vector<std::pair<int, int>> reachedStretches(const std::uint8_t* row, int length, int reach)
{
    std::vector<std::pair<int, int>> stretches;
    int x = 0;
    while (x < length) {
        std::uint64_t word = 0;
        if (x + 8 <= length && (std::memcpy(&word, row + x, 8), word == 0)) {
            x += 8;
            continue;
        }
        if (row[x] != 0) {
            const int begin = std::max(0, x - reach);
            const int end = std::min(length, x + reach + 1);
            if (!stretches.empty() && begin <= stretches.back().second)
                stretches.back().second = end;
            else
                stretches.emplace_back(begin, end);
        }
        ++x;
    }
    return stretches;
}

// The box passes along every row, only where a row has something to blur.
// Within a stretch the result is exact: what lies beyond it is zero for at
// least `reach` pixels, as far as all passes together spread.
void blurRows(const AlphaPlane& plane, const std::array<int, gaussianBoxPasses>& radii)
{
    int reach = 0;
    for (int radius : radii)
        reach += radius;
    std::vector<std::uint8_t> a(static_cast<std::size_t>(plane.width));
    std::vector<std::uint8_t> b(static_cast<std::size_t>(plane.width));
    for (int y = 0; y < plane.height; ++y) {
        std::uint8_t* row = plane.row(y);
        for (const auto& [begin, end] : reachedStretches(row, plane.width, reach)) {
            const int length = end - begin;
            std::memcpy(a.data(), row + begin, std::size_t(length));
            for (int radius : radii) {
                boxRow(a.data(), b.data(), length, radius);
                std::swap(a, b);
            }
            std::memcpy(row + begin, a.data(), std::size_t(length));
        }
    }
}

// Copies a block of columns into rows (or back). An empty block is cleared
// rather than copied byte by byte, so the untouched inside of a large frame
// costs little.
void transpose(const AlphaPlane& from, const AlphaPlane& to, int x0, int width)
{
    constexpr int block = 32;
    for (int y0 = 0; y0 < from.height; y0 += block) {
        const int rows = std::min(block, from.height - y0);
        for (int bx = x0; bx < x0 + width; bx += block) {
            const int columns = std::min(block, x0 + width - bx);
            if (from.isZero(bx, y0, columns, rows)) {
                for (int x = bx; x < bx + columns; ++x)
                    std::memset(to.row(x - x0) + y0, 0, std::size_t(rows));
                continue;
            }
            for (int y = y0; y < y0 + rows; ++y) {
                const std::uint8_t* source = from.row(y);
                for (int x = bx; x < bx + columns; ++x)
                    to.row(x - x0)[y] = source[x];
            }
        }
    }
}

// Transposes that back: rows of a strip into its columns of the plane.
void transposeBack(const AlphaPlane& strip, const AlphaPlane& to, int x0)
{
    constexpr int block = 32;
    for (int sy = 0; sy < strip.height; sy += block) {
        const int rows = std::min(block, strip.height - sy);
        for (int sx = 0; sx < strip.width; sx += block) {
            const int columns = std::min(block, strip.width - sx);
            if (strip.isZero(sx, sy, columns, rows)) {
                for (int x = sx; x < sx + columns; ++x)
                    std::memset(to.row(x) + x0 + sy, 0, std::size_t(rows));
                continue;
            }
            for (int y = sy; y < sy + rows; ++y) {
                const std::uint8_t* source = strip.row(y);
                for (int x = sx; x < sx + columns; ++x)
                    to.row(x)[x0 + y] = source[x];
            }
        }
    }
}

} // namespace

void SoftShadow::blurAlpha(QImage& alpha, double sigma)
{
    if (alpha.format() != QImage::Format_Alpha8 || alpha.isNull() || !(sigma > 0) || !std::isfinite(sigma))
        return;
    const std::array<int, gaussianBoxPasses> radii = gaussianBoxRadii(sigma);

    const AlphaPlane rows = AlphaPlane::of(alpha);
    blurRows(rows, radii);
    // The vertical passes work on strips of columns turned into rows: a
    // small buffer, reused, that stays in the cache.
    constexpr int stripWidth = 64;
    std::vector<std::uint8_t> buffer(std::size_t(stripWidth) * std::size_t(rows.height));
    for (int x0 = 0; x0 < rows.width; x0 += stripWidth) {
        const int width = std::min(stripWidth, rows.width - x0);
        const AlphaPlane strip{buffer.data(), std::size_t(rows.height), rows.height, width};
        transpose(rows, strip, x0, width);
        blurRows(strip, radii);
        transposeBack(strip, rows, x0);
    }
}

void SoftShadow::cast(QPainter& painter, const Rect& extent, const std::function<void(QPainter&)>& content) const
{
    if (!content || color.alpha() == 0 || !std::isfinite(blur) || blur < 0 || !std::isfinite(offset.dx) ||
        !std::isfinite(offset.dy))
        return;
    // The combined transform includes the device's pixel ratio.
    const QTransform toDevice = painter.combinedTransform();
    const double sigma = blur / 2 * std::sqrt(std::abs(toDevice.determinant()));
    const QPointF shift = toDevice.map(QPointF(offset.dx, offset.dy)) - toDevice.map(QPointF(0, 0));
    // Room for the blur to spread: three standard deviations hold all but a
    // trace of it.
    const int pad = int(std::ceil(3 * sigma)) + 1;
    const QPoint reach(int(std::ceil(std::abs(shift.x()))), int(std::ceil(std::abs(shift.y()))));
    if (std::optional<CoverageMask> mask = CoverageMask::of(painter, extent, pad, reach, content)) {
        blurAlpha(mask->alpha, sigma);
        mask->fill(painter, color, shift);
    }
}

void SoftShadow::paint(QPainter& painter, const Rect& extent, const std::function<void(QPainter&)>& content) const
{
    cast(painter, extent, content);
    if (content)
        content(painter);
}

} // namespace kelvra
