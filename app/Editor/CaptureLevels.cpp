/*
 * Keeps one picture as a chain of ever smaller copies and paints from the one that suits the zoom.
 * Drawing turns the zoom into an index with levelFor, and level appends halved copies until that
 * index exists. The first copy stays the base that fixes the picture's size in points.
 */
#include "app/Editor/CaptureLevels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelvra {

namespace {

// Each pixel the average of a 2 × 2 block; an odd last row or column is
// averaged with itself.
QImage halved(const QImage& source)
{
    const int width = std::max(1, (source.width() + 1) / 2);
    const int height = std::max(1, (source.height() + 1) / 2);
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        const auto* row0 = reinterpret_cast<const std::uint8_t*>(source.constScanLine(2 * y));
        const auto* row1 =
            reinterpret_cast<const std::uint8_t*>(source.constScanLine(std::min(2 * y + 1, source.height() - 1)));
        auto* out = reinterpret_cast<std::uint8_t*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Byte offsets, four to a pixel: at a width of 5 the last column (x = 2) reads pixel 4
            // twice.
            const int x0 = 2 * x * 4;
            const int x1 = std::min(2 * x + 1, source.width() - 1) * 4;
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = std::uint8_t((row0[x0 + c] + row0[x1 + c] + row1[x0 + c] + row1[x1 + c] + 2) / 4);
        }
    }
    return result;
}

} // namespace

CaptureLevels::CaptureLevels(QImage image, double scale) : m_scale(scale)
{
    // halved averages raw bytes, so the format is fixed here; premultiplied, clear pixels add no
    // colour.
    m_levels.append(image.format() == QImage::Format_ARGB32_Premultiplied
                        ? image
                        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

int CaptureLevels::levelFor(double devicePixelsPerPoint) const
{
    // Image pixels per device pixel; each level halves them.
    const double density = m_scale / devicePixelsPerPoint;
    if (!(density > 1))
        return 0;
    // Rounded down to keep enough detail: a density of 3 gives level 1, still 1.5 pixels per
    // device pixel.
    return int(std::floor(std::log2(density)));
}

const QImage& CaptureLevels::level(int index)
{
    // Halving stops at 1 × 1, so a larger index gets the last level.
    while (m_levels.size() <= index && (m_levels.last().width() > 1 || m_levels.last().height() > 1))
        m_levels.append(halved(m_levels.last()));
    return m_levels[std::min<qsizetype>(index, m_levels.size() - 1)];
}

void CaptureLevels::draw(QPainter& painter, const Rect& exposed, double devicePixelsPerPoint)
{
    const int index = levelFor(devicePixelsPerPoint);
    const QImage& image = level(index);
    // Taken after level(), whose append can move the list's elements.
    const QImage& base = m_levels.first();
    const Rect bounds(0, 0, base.width() / m_scale, base.height() / m_scale);
    const Rect area = exposed.intersection(bounds);
    if (area.isEmpty())
        return;
    // The exposed part in the level's pixels, grown to whole pixels.
    const double perPoint = double(image.width()) / bounds.width();
    const QRectF source(std::floor(area.minX() * perPoint), std::floor(area.minY() * perPoint), 0, 0);
    const QRectF sourceRect(source.x(), source.y(),
                            std::min(double(image.width()), std::ceil(area.maxX() * perPoint)) - source.x(),
                            std::min(double(image.height()), std::ceil(area.maxY() * perPoint)) - source.y());
    // Worked back from whole pixels, so the ratio is the same whatever part is exposed: with 3
    // pixels over 5 points, points 1 to 4 read pixels 0 to 3 and fill points 0 to 5.
    const QRectF target(sourceRect.x() / perPoint, sourceRect.y() / perPoint, sourceRect.width() / perPoint,
                        sourceRect.height() / perPoint);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_scale / devicePixelsPerPoint > 1);
    painter.drawImage(target, image, sourceRect);
    painter.restore();
}

} // namespace kelvra
