/*
 * Draws a region's border and works out which pixels its window keeps. paint works in points: the
 * region counts twice in the odd-even path and so stays undimmed, then the outline is stroked
 * through a soft shadow. shape works in device pixels, cutting out the rectangle that regionPixels
 * gives.
 */
#include "app/Scroll/ScrollFrameDrawing.h"

#include "app/Support/Theme.h"
#include "core/Rendering/SoftShadow.h"
#include "platform/Capture/Display.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace kelvra::ScrollFrameDrawing {

namespace {

// Half the 1-point pen: stroked on a rectangle grown by 0.5, the line covers 0 to 1 point outside
// the region and none of its inside.
constexpr double outlineGrowth = 0.5;
constexpr double shadowBlur = 2;
// Beyond this the shadow of the outline is invisible.
constexpr double shadowReach = 4;

} // namespace

void paint(QPainter& painter, const QRectF& bounds, const Rect& region, bool dimmed)
{
    const QRectF hole = region.toQRectF();
    if (dimmed) {
        QPainterPath dim;
        dim.setFillRule(Qt::OddEvenFill);
        dim.addRect(bounds);
        dim.addRect(hole);
        painter.fillPath(dim, Theme::captureDim());
    }
    const QRectF outline = hole.adjusted(-outlineGrowth, -outlineGrowth, outlineGrowth, outlineGrowth);
    // Grown by 0.5 + 1 + 4 = 5.5 points a side, room for the line and its shadow.
    const Rect extent = region.insetBy(-(outlineGrowth + 1 + shadowReach), -(outlineGrowth + 1 + shadowReach));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    SoftShadow{Vector{0, 0}, shadowBlur, QColor::fromRgbF(0, 0, 0, 0.4f)}.paint(
        painter, extent, [&](QPainter& p) {
            p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.95f), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(outline);
        });
    painter.restore();
}

QRegion shape(const Rect& region, const Rect& grabbed, double scale, QSize pixels, bool dimmed)
{
    const QRect all(QPoint(0, 0), pixels);
    const PixelRect display{0, 0, pixels.width(), pixels.height()};
    const auto holeOf = [&](const Rect& r) -> std::optional<QRect> {
        const std::optional<PixelRect> read = regionPixels(r, scale, display);
        if (!read)
            return std::nullopt;
        return QRect(int(read->x), int(read->y), int(read->width), int(read->height));
    };
    if (dimmed) {
        const std::optional<QRect> hole = holeOf(grabbed);
        return hole ? QRegion(all) - *hole : QRegion(all);
    }
    const std::optional<QRect> hole = holeOf(region);
    if (!hole)
        return {};
    // Rounded up, so a fractional scale cannot thin the ring: 3 points at 1.5 are 4.5, so 5
    // pixels.
    const int ring = int(std::ceil(ringWidth * scale));
    return (QRegion(hole->adjusted(-ring, -ring, ring, ring)) - *hole) & all;
}

} // namespace kelvra::ScrollFrameDrawing
