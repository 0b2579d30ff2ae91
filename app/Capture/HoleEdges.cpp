#include "app/Capture/HoleEdges.h"


#include <QPainter>
#include <QPainterPathStroker>
#include <QRgba64>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

QPainterPath cut(const QPainterPath& path, const QRect& area)
{
    QPainterPath rect;
    rect.addRect(QRectF(area));
    QPainterPath piece = path.intersected(rect);
    piece.setFillRule(path.fillRule());
    return piece;
}

// Whether a height in points falls on a boundary between device rows.
bool onDeviceRow(const QTransform& toDevice, double y)
{
    const double device = toDevice.map(QPointF(0, y)).y();
    return std::abs(device - std::round(device)) < 1e-9;
}

// Fills a straight run as the painter fills a path (a rectangle of its own
// is rasterized another way, a level apart at a fraction of a pixel), in
// bands short enough to stay off Qt's thread pool, whose hand-over costs
// more than a narrow fill; only the rows that meet `area`. The painter
// covers each pixel by its exact share of the path, row by row, so a run
// cut between two device rows puts down the same pixels on either side.
void fillRun(QPainter& painter, const QRectF& run, const QColor& colour, const QRect& area)
{
    const QTransform toDevice = painter.combinedTransform();
    double from = run.top();
    double to = run.bottom();
    if (toDevice.type() <= QTransform::TxScale) {
        // Only the rows of the area: a crosshair's repaint is a few rows
        // across a side hundreds of rows long.
        const double areaTop = area.top();
        const double areaBottom = area.bottom() + 1;
        if (areaTop > from && onDeviceRow(toDevice, areaTop))
            from = areaTop;
        if (areaBottom < to && onDeviceRow(toDevice, areaBottom))
            to = areaBottom;
    }
    // Qt fills up to 95 spans (rows) on the calling thread.
    const double ratio = std::max(1.0, std::abs(toDevice.m22()));
    const double band = std::floor(90 / ratio);
    for (double top = from; top < to; top += band) {
        const double bottom = std::min(top + band, to);
        if (bottom <= area.top() || top >= area.bottom() + 1)
            continue;
        QPainterPath piece;
        piece.moveTo(run.left(), top);
        piece.lineTo(run.right(), top);
        piece.lineTo(run.right(), bottom);
        piece.lineTo(run.left(), bottom);
        piece.closeSubpath();
        painter.fillPath(piece, colour);
    }
}

} // namespace

HoleEdges::HoleEdges(const Rect& hole, const CornerRadii& radii, const QPainterPath& outline, double offset,
                     std::vector<Stroke> strokes)
    : m_strokes(std::move(strokes))
{
    const Rect r = hole.standardized();
    const QRect box = r.toQRectF().toAlignedRect();
    const QPainterPath holePath = radii.path(r);
    QPainterPath dim;
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(QRectF(box));
    dim.addPath(holePath);
    std::vector<QPainterPath> strokePaths;
    double widest = 0;
    for (const Stroke& stroke : m_strokes) {
        QPainterPathStroker stroker;
        stroker.setWidth(stroke.width);
        strokePaths.push_back(stroker.createStroke(outline));
        widest = std::max(widest, stroke.width);
    }

    // How far the strokes reach out of the box, and how far each corner's
    // curve (with the strokes on it) reaches into it.
    const int grow = int(std::ceil(widest / 2 + std::abs(offset))) + 1;
    const double limit = std::min(r.width(), r.height()) / 2;
    const auto reachIn = [&](double radius) { return int(std::ceil(std::clamp(radius, 0.0, limit))) + grow + 1; };
    const int tl = reachIn(radii.topLeft);
    const int tr = reachIn(radii.topRight);
    const int bl = reachIn(radii.bottomLeft);
    const int br = reachIn(radii.bottomRight);
    const QRect outer = box.adjusted(-grow, -grow, grow, grow);
    const bool split = tl + tr <= box.width() && bl + br <= box.width() && tl + bl <= box.height() &&
                       tr + br <= box.height();
    if (!split) {
        // Too small to part: the whole paths, which are small too.
        m_corners.push_back({outer, dim, strokePaths});
        return;
    }
    const QRect areas[] = {
        QRect(QPoint(outer.left(), outer.top()), QPoint(box.left() + tl - 1, box.top() + tl - 1)),
        QRect(QPoint(box.right() - tr + 1, outer.top()), QPoint(outer.right(), box.top() + tr - 1)),
        QRect(QPoint(outer.left(), box.bottom() - bl + 1), QPoint(box.left() + bl - 1, outer.bottom())),
        QRect(QPoint(box.right() - br + 1, box.bottom() - br + 1), QPoint(outer.right(), outer.bottom())),
    };
    for (const QRect& area : areas) {
        Corner corner{area, cut(dim, area), {}};
        for (const QPainterPath& path : strokePaths)
            corner.strokes.push_back(cut(path, area));
        m_corners.push_back(std::move(corner));
    }

    // The straight runs between the corners: along each side from the end
    // of one corner's area to the start of the next.
    const double top = box.top() + tl, left = box.left() + tl;
    const double topEnd = box.right() + 1 - tr, leftEnd = box.bottom() + 1 - bl;
    const double rightStart = box.top() + tr, rightEnd = box.bottom() + 1 - br;
    const double bottomStart = box.left() + bl, bottomEnd = box.right() + 1 - br;
    // The dim between the box and a side of the hole off whole points.
    if (r.minY() > box.top())
        m_dimRuns.emplace_back(left, box.top(), topEnd - left, r.minY() - box.top());
    if (r.maxY() < box.bottom() + 1)
        m_dimRuns.emplace_back(bottomStart, r.maxY(), bottomEnd - bottomStart, box.bottom() + 1 - r.maxY());
    if (r.minX() > box.left())
        m_dimRuns.emplace_back(box.left(), top, r.minX() - box.left(), leftEnd - top);
    if (r.maxX() < box.right() + 1)
        m_dimRuns.emplace_back(r.maxX(), rightStart, box.right() + 1 - r.maxX(), rightEnd - rightStart);
    // Each stroke is a band centred on the outline's straight sides.
    const double outlineTop = r.minY() - offset, outlineBottom = r.maxY() + offset;
    const double outlineLeft = r.minX() - offset, outlineRight = r.maxX() + offset;
    for (std::size_t i = 0; i < m_strokes.size(); ++i) {
        const double half = m_strokes[i].width / 2;
        m_strokeRuns.push_back({QRectF(left, outlineTop - half, topEnd - left, 2 * half), i});
        m_strokeRuns.push_back({QRectF(bottomStart, outlineBottom - half, bottomEnd - bottomStart, 2 * half), i});
        m_strokeRuns.push_back({QRectF(outlineLeft - half, top, 2 * half, leftEnd - top), i});
        m_strokeRuns.push_back({QRectF(outlineRight - half, rightStart, 2 * half, rightEnd - rightStart), i});
    }
}

void HoleEdges::paintDim(QPainter& painter, const QRect& area, const QColor& dim) const
{
    for (const Corner& corner : m_corners)
        if (corner.area.intersects(area))
            painter.fillPath(corner.dim, dim);
    for (const QRectF& run : m_dimRuns)
        if (run.intersects(QRectF(area)))
            fillRun(painter, run, dim, area);
}

void HoleEdges::paintStrokes(QPainter& painter, const QRect& area) const
{
    for (const Corner& corner : m_corners)
        if (corner.area.intersects(area))
            for (std::size_t i = 0; i < corner.strokes.size(); ++i)
                painter.fillPath(corner.strokes[i], m_strokes[i].colour);
    for (const auto& [run, stroke] : m_strokeRuns)
        if (run.intersects(QRectF(area)))
            fillRun(painter, run, m_strokes[stroke].colour, area);
}

QRegion HoleEdges::straightPart(const QRect& area) const
{
    QRegion part(area);
    for (const Corner& corner : m_corners)
        if (corner.area.intersects(area))
            part -= corner.area;
    for (const QRectF& run : m_dimRuns)
        if (run.intersects(QRectF(area)))
            part -= run.toAlignedRect();
    return part;
}

bool HoleEdges::blendStrokes(const PicturePixels::Target& target, double ratio, const QRect& area) const
{
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
    std::vector<std::pair<QRect, QRgb>> fills;
    for (const auto& [run, stroke] : m_strokeRuns) {
        if (!run.intersects(QRectF(area)))
            continue;
        const QRectF device(run.x() * ratio, run.y() * ratio, run.width() * ratio, run.height() * ratio);
        if (!whole(device.left()) || !whole(device.top()) || !whole(device.right()) || !whole(device.bottom()))
            return false;
        const QRect pixels = device.toRect() & QRect(area.topLeft() * ratio, area.size() * ratio);
        // Whole pixels wholly covered: the fill's colour over each, as a
        // source-over fill lays it.
        fills.emplace_back(pixels.translated(target.origin),
                           qPremultiply(m_strokes[stroke].colour.rgba64()).toArgb32());
    }
    for (const auto& [pixels, colour] : fills)
        PicturePixels::blend(target, pixels, colour);
    return true;
}

} // namespace kelvra
