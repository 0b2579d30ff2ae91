#include "core/Capture/ShapeMask.h"

#include "core/Geometry/Rounding.h"

#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace kelvra {

namespace {

// Corner boxes never exceed this side, so the estimate's cost does not grow
// with the window.
constexpr std::int64_t maxCornerBox = 96;
// 1 - pi/4: the share of an r x r square that a quarter circle of radius r
// leaves outside.
constexpr double quarterCircleCutOff = 0.21460183660255172;

std::int64_t cornerBox(std::int64_t width, std::int64_t height)
{
    return std::min({maxCornerBox, width / 2, height / 2});
}

bool fitsQImage(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= std::numeric_limits<int>::max() &&
           height <= std::numeric_limits<int>::max();
}

// An uninitialised image of the mask's size; null when the size is empty,
// too large for QImage or cannot be allocated.
QImage imageOfMaskSize(std::int64_t width, std::int64_t height, QImage::Format format)
{
    if (!fitsQImage(width, height))
        return QImage();
    return QImage(int(width), int(height), format);
}

} // namespace

ShapeMask::ShapeMask(std::int64_t width, std::int64_t height, QByteArray alpha)
    : m_width(width), m_height(height), m_alpha(std::move(alpha))
{
    Q_ASSERT(m_width >= 0 && m_height >= 0 && m_alpha.size() == m_width * m_height);
}

std::optional<ShapeMask> ShapeMask::fromAlphaOf(const QImage& image)
{
    const auto pixels = PixelImage::fromQImage(image, 1);
    if (!pixels)
        return std::nullopt;
    return fromAlphaOf(*pixels);
}

ShapeMask ShapeMask::fromAlphaOf(const PixelImage& image)
{
    const std::int64_t count = image.width() * image.height();
    QByteArray alpha(count, Qt::Uninitialized);
    const std::uint8_t* in = image.bytes();
    auto* out = reinterpret_cast<std::uint8_t*>(alpha.data());
    for (std::int64_t i = 0; i < count; ++i)
        out[i] = in[i * 4 + 3];
    return ShapeMask(image.width(), image.height(), std::move(alpha));
}

std::optional<ShapeMask> ShapeMask::roundedRect(std::int64_t width, std::int64_t height, double radius)
{
    if (!fitsQImage(width, height) || std::isnan(radius))
        return std::nullopt;
    // A radius beyond half the shorter side would bend the outline back on
    // itself; the largest sensible shape is a stadium.
    radius = std::clamp(radius, 0.0, double(std::min(width, height)) / 2);
    QImage canvas(int(width), int(height), QImage::Format_Grayscale8);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(0);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(QRectF(0, 0, double(width), double(height)), radius, radius);
        painter.fillPath(path, Qt::white);
    }
    QByteArray alpha(width * height, Qt::Uninitialized);
    for (std::int64_t row = 0; row < height; ++row)
        std::memcpy(alpha.data() + row * width, canvas.constScanLine(int(row)), std::size_t(width));
    return ShapeMask(width, height, std::move(alpha));
}

bool ShapeMask::isOpaque() const
{
    return std::all_of(m_alpha.cbegin(), m_alpha.cend(), [](char byte) { return std::uint8_t(byte) == 255; });
}

std::optional<ShapeMask> ShapeMask::cropped(const PixelRect& rect) const
{
    const PixelRect overlap = rect.intersection(PixelRect{0, 0, m_width, m_height});
    if (overlap.isEmpty())
        return std::nullopt;
    QByteArray alpha(overlap.width * overlap.height, Qt::Uninitialized);
    for (std::int64_t row = 0; row < overlap.height; ++row)
        std::memcpy(alpha.data() + row * overlap.width, m_alpha.constData() + (overlap.y + row) * m_width + overlap.x,
                    std::size_t(overlap.width));
    return ShapeMask(overlap.width, overlap.height, std::move(alpha));
}

namespace {

// Where the non-zero bytes of a mask lie: per row and per column the first
// and last non-zero index (rows: width and -1 when empty; columns: height
// and -1), and the largest byte.
struct MaskExtents {
    std::vector<std::int64_t> rowFirst, rowLast, columnFirst, columnLast;
    std::uint8_t peak = 0;
};

MaskExtents extentsOf(const std::uint8_t* in, std::int64_t width, std::int64_t height)
{
    MaskExtents e;
    e.rowFirst.assign(std::size_t(height), width);
    e.rowLast.assign(std::size_t(height), -1);
    e.columnFirst.assign(std::size_t(width), height);
    e.columnLast.assign(std::size_t(width), -1);
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = in + y * width;
        std::int64_t first = 0;
        while (first < width && row[first] == 0)
            ++first;
        if (first == width)
            continue;
        std::int64_t last = width - 1;
        while (row[last] == 0)
            --last;
        e.rowFirst[y] = first;
        e.rowLast[y] = last;
        // Once a byte of 255 was seen the peak is known.
        if (e.peak < 255)
            e.peak = std::max(e.peak, *std::max_element(row + first, row + last + 1));
    }
    // Columns are resolved from the top (and the bottom) down a shrinking
    // list, so that a window outline costs a few rows, not the whole mask.
    const auto resolveColumns = [&](std::vector<std::int64_t>& target, bool fromTop) {
        std::vector<std::int64_t> pending(static_cast<std::size_t>(width));
        for (std::int64_t x = 0; x < width; ++x)
            pending[std::size_t(x)] = x;
        for (std::int64_t i = 0; i < height && !pending.empty(); ++i) {
            const std::int64_t y = fromTop ? i : height - 1 - i;
            if (e.rowLast[y] < 0)
                continue;
            const std::uint8_t* row = in + y * width;
            std::size_t kept = 0;
            for (std::int64_t x : pending) {
                if (row[x] != 0)
                    target[x] = y;
                else
                    pending[kept++] = x;
            }
            pending.resize(kept);
        }
    };
    resolveColumns(e.columnFirst, true);
    resolveColumns(e.columnLast, false);
    return e;
}

} // namespace

ShapeMask ShapeMask::solidInterior(std::int64_t edge) const
{
    const std::int64_t width = m_width;
    const std::int64_t height = m_height;
    if (width <= 0 || height <= 0)
        return *this;
    const auto* in = reinterpret_cast<const std::uint8_t*>(m_alpha.constData());
    const MaskExtents extents = extentsOf(in, width, height);

    // A faint outline (peak below 255) is stretched so that its strongest
    // pixel is opaque; the shape of the anti-aliased edge is kept.
    std::array<std::uint8_t, 256> level{};
    for (int a = 0; a < 256; ++a) {
        const bool stretch = extents.peak > 0 && extents.peak < 255;
        level[std::size_t(a)] = std::uint8_t(stretch ? std::min(255, a * 255 / extents.peak) : a);
    }

    // The rows each column allows, empty for columns without a non-zero
    // byte whatever the sign of the edge; and per block of columns the rows
    // that all of them allow, so that the inside is filled block by block.
    constexpr std::int64_t block = 64;
    const std::int64_t blocks = (width + block - 1) / block;
    std::vector<std::int64_t> bandTop(static_cast<std::size_t>(width));
    std::vector<std::int64_t> bandBottom(static_cast<std::size_t>(width));
    std::vector<std::int64_t> blockTop(std::size_t(blocks), std::numeric_limits<std::int64_t>::min());
    std::vector<std::int64_t> blockBottom(std::size_t(blocks), std::numeric_limits<std::int64_t>::max());
    for (std::int64_t x = 0; x < width; ++x) {
        const bool empty = extents.columnLast[x] < 0;
        bandTop[x] = empty ? std::numeric_limits<std::int64_t>::max() : saturatingAdd(extents.columnFirst[x], edge);
        bandBottom[x] = empty ? std::numeric_limits<std::int64_t>::min()
                              : saturatingSubtract(extents.columnLast[x], edge);
        blockTop[x / block] = std::max(blockTop[x / block], bandTop[x]);
        blockBottom[x / block] = std::min(blockBottom[x / block], bandBottom[x]);
    }

    QByteArray alpha(width * height, Qt::Uninitialized);
    auto* out = reinterpret_cast<std::uint8_t*>(alpha.data());
    const auto copyLevels = [&](std::int64_t y, std::int64_t from, std::int64_t to) {
        for (std::int64_t x = from; x < to; ++x)
            out[y * width + x] = level[in[y * width + x]];
    };
    for (std::int64_t y = 0; y < height; ++y) {
        // The run of this row that its own extent allows.
        const bool emptyRow = extents.rowLast[y] < 0;
        const std::int64_t from = emptyRow ? width
                                           : std::max<std::int64_t>(0, saturatingAdd(extents.rowFirst[y], edge));
        const std::int64_t to =
            emptyRow ? width : std::min<std::int64_t>(width, saturatingSubtract(extents.rowLast[y], edge) + 1);
        if (from >= to) {
            copyLevels(y, 0, width);
            continue;
        }
        copyLevels(y, 0, from);
        for (std::int64_t x = from; x < to;) {
            const std::int64_t b = x / block;
            const std::int64_t end = std::min(to, (b + 1) * block);
            if (blockTop[b] <= y && y <= blockBottom[b]) {
                std::memset(out + y * width + x, 255, std::size_t(end - x));
            } else {
                for (std::int64_t xi = x; xi < end; ++xi)
                    out[y * width + xi] = bandTop[xi] <= y && y <= bandBottom[xi] ? 255 : level[in[y * width + xi]];
            }
            x = end;
        }
        copyLevels(y, to, width);
    }
    return ShapeMask(width, height, std::move(alpha));
}

QImage ShapeMask::makeQImage() const
{
    QImage image = imageOfMaskSize(m_width, m_height, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    for (std::int64_t row = 0; row < m_height; ++row)
        std::memcpy(image.scanLine(int(row)), m_alpha.constData() + row * m_width, std::size_t(m_width));
    return image;
}

QImage ShapeMask::makeAlphaImage() const
{
    QImage image = imageOfMaskSize(m_width, m_height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return image;
    for (std::int64_t row = 0; row < m_height; ++row) {
        const auto* in = reinterpret_cast<const std::uint8_t*>(m_alpha.constData()) + row * m_width;
        std::uint8_t* out = image.scanLine(int(row));
        for (std::int64_t x = 0; x < m_width; ++x)
            std::memset(out + x * 4, in[x], 4);
    }
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

CornerRadii ShapeMask::cornerRadii() const
{
    return {radius(true, true), radius(false, true), radius(true, false), radius(false, false)};
}

double ShapeMask::radius(bool left, bool top) const
{
    const std::int64_t n = cornerBox(m_width, m_height);
    if (n <= 0)
        return 0;
    const std::int64_t firstRow = top ? 0 : m_height - n;
    const std::int64_t firstColumn = left ? 0 : m_width - n;
    std::int64_t transparency = 0;
    for (std::int64_t y = firstRow; y < firstRow + n; ++y)
        for (std::int64_t x = firstColumn; x < firstColumn + n; ++x)
            transparency += 255 - at(x, y);
    const double r = std::sqrt((double(transparency) / 255) / quarterCircleCutOff);
    return r < 1 ? 0 : std::min(r, double(n));
}

CornerRadii ShapeMask::cornerRadii(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return CornerRadii::zero();
    const std::int64_t n = cornerBox(image.width(), image.height());
    if (n <= 0)
        return CornerRadii::zero();
    const int side = int(2 * n);
    const auto cornerRadius = [&](bool left, bool top) {
        const int x = left ? 0 : image.width() - side;
        const int y = top ? 0 : image.height() - side;
        const auto mask = fromAlphaOf(image.copy(x, y, side, side));
        return mask ? mask->radius(left, top) : 0.0;
    };
    return {cornerRadius(true, true), cornerRadius(false, true), cornerRadius(true, false), cornerRadius(false, false)};
}

} // namespace kelvra
