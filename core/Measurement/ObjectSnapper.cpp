#include "core/Measurement/ObjectSnapper.h"

#include "core/Color/ColorDistance.h"
#include "core/Measurement/AutoThreshold.h"
#include "core/Measurement/ColorThreshold.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kelvra {

namespace {

// Inclusive columns and rows of a rectangle already cut to the image, read
// straight from the pixel rows: snapping reads most of a display-sized
// rectangle on every finished drag.
class Region {
public:
    Region(const PixelImage& image, const PixelRect& r)
        : x0(r.x), x1(r.maxX() - 1), y0(r.y), y1(r.maxY() - 1), m_bytes(image.bytes()),
          m_bytesPerRow(image.bytesPerRow())
    {
    }

    class Row {
    public:
        explicit Row(const std::uint8_t* bytes) : m_bytes(bytes) {}
        RGBA8 operator[](std::int64_t x) const
        {
            RGBA8 color;
            std::memcpy(&color, m_bytes + x * 4, 4);
            return color;
        }
        // Whether columns x0 ... x1 hold the same bytes in both rows.
        bool sameBytes(const Row& other, std::int64_t x0, std::int64_t x1) const
        {
            return std::memcmp(m_bytes + x0 * 4, other.m_bytes + x0 * 4, std::size_t(x1 - x0 + 1) * 4) == 0;
        }

    private:
        const std::uint8_t* m_bytes;
    };

    Row row(std::int64_t y) const { return Row(m_bytes + y * m_bytesPerRow); }
    RGBA8 at(std::int64_t x, std::int64_t y) const { return row(y)[x]; }

    const std::int64_t x0, x1, y0, y1;

private:
    const std::uint8_t* m_bytes;
    std::int64_t m_bytesPerRow;
};

// Whether some pixel of row y, over the full width, differs from the pixel
// of the same column in the reference row.
bool rowDiffers(const Region& r, const ColorThreshold& t, std::int64_t y, std::int64_t referenceY)
{
    const Region::Row row = r.row(y);
    const Region::Row reference = r.row(referenceY);
    // Most rows of a dragged rectangle are background that repeats its
    // border row exactly; one block compare settles those.
    if (!t.exceeds(0) && row.sameBytes(reference, r.x0, r.x1))
        return false;
    for (std::int64_t x = r.x0; x <= r.x1; ++x) {
        if (t.differs(row[x], reference[x]))
            return true;
    }
    return false;
}

// The first column from x0 + 1 to x1 - 1 in which some kept row differs
// from the left column. Searched row by row, each row only up to the best
// column found so far, which reads the same pixels as a column scan would
// but in memory order.
std::optional<std::int64_t> leftColumn(const Region& r, const ColorThreshold& t, std::int64_t top, std::int64_t bottom)
{
    std::int64_t best = r.x1; // one past the last candidate
    for (std::int64_t y = top; y <= bottom; ++y) {
        const Region::Row row = r.row(y);
        const RGBA8 background = row[r.x0];
        for (std::int64_t x = r.x0 + 1; x < best; ++x) {
            if (t.differs(row[x], background)) {
                best = x;
                break;
            }
        }
    }
    if (best == r.x1)
        return std::nullopt;
    return best;
}

// Scanning leftwards from x1 - 1 to the left column, the first column in
// which some kept row differs from the right column; the left column when
// none does.
std::int64_t rightColumn(const Region& r, const ColorThreshold& t, std::int64_t top, std::int64_t bottom,
                         std::int64_t left)
{
    std::int64_t best = left;
    for (std::int64_t y = top; y <= bottom; ++y) {
        const Region::Row row = r.row(y);
        const RGBA8 background = row[r.x1];
        for (std::int64_t x = r.x1 - 1; x > best; --x) {
            if (t.differs(row[x], background)) {
                best = x;
                break;
            }
        }
    }
    return best;
}

} // namespace

double ObjectSnapper::autoThreshold(const PixelImage& image, const PixelRect& rect)
{
    const PixelRect cut = rect.intersection(image.pixelBounds());
    if (cut.width < 2 || cut.height < 2)
        return AutoThreshold::fromNoiseFloor(AutoThreshold::minimumNoiseFloor);
    const Region r(image, cut);
    std::vector<int> squares;
    squares.reserve(std::size_t(2 * (cut.width - 1) + 2 * (cut.height - 1)));
    for (std::int64_t x = r.x0 + 1; x <= r.x1; ++x) {
        squares.push_back(ColorDistance::weightedSquare(r.at(x - 1, r.y0), r.at(x, r.y0)));
        squares.push_back(ColorDistance::weightedSquare(r.at(x - 1, r.y1), r.at(x, r.y1)));
    }
    for (std::int64_t y = r.y0 + 1; y <= r.y1; ++y) {
        squares.push_back(ColorDistance::weightedSquare(r.at(r.x0, y - 1), r.at(r.x0, y)));
        squares.push_back(ColorDistance::weightedSquare(r.at(r.x1, y - 1), r.at(r.x1, y)));
    }
    return AutoThreshold::fromNoiseFloor(AutoThreshold::noiseFloor(squares));
}

std::optional<PixelRect> ObjectSnapper::snap(const PixelImage& image, const PixelRect& rect) const
{
    const PixelRect cut = rect.intersection(image.pixelBounds());
    if (cut.width < 3 || cut.height < 3)
        return std::nullopt;
    const ColorThreshold t(m_threshold.value_or(autoThreshold(image, cut)));
    const Region r(image, cut);

    // The outermost rows and columns are the background references, so the
    // result always lies strictly inside the rectangle.
    std::int64_t top = r.y0 + 1;
    while (top < r.y1 && !rowDiffers(r, t, top, r.y0))
        ++top;
    if (top == r.y1)
        return std::nullopt;
    std::int64_t bottom = r.y1 - 1;
    while (bottom > top && !rowDiffers(r, t, bottom, r.y1))
        --bottom;

    const std::optional<std::int64_t> left = leftColumn(r, t, top, bottom);
    if (!left)
        return std::nullopt;
    const std::int64_t right = rightColumn(r, t, top, bottom, *left);
    return PixelRect{*left, top, right - *left + 1, bottom - top + 1};
}

std::optional<ObjectSnapper::Step> ObjectSnapper::step(const PixelImage& image, const PixelRect& rect, double from,
                                                       bool looser)
{
    const std::optional<PixelRect> reference = ObjectSnapper(from).snap(image, rect);
    double candidate = looser ? from * stepFactor : from / stepFactor;
    for (int tries = 0; tries < maximumStepTries; ++tries) {
        if (!(candidate >= minimumStepThreshold && candidate <= maximumStepThreshold))
            return std::nullopt;
        const std::optional<PixelRect> snapped = ObjectSnapper(candidate).snap(image, rect);
        if (!snapped) {
            // Losing the object is not a step the user can see through.
            if (reference)
                return std::nullopt;
        } else if (!reference || *snapped != *reference) {
            return Step{candidate, *snapped};
        }
        candidate = looser ? candidate * stepFactor : candidate / stepFactor;
    }
    return std::nullopt;
}

} // namespace kelvra
