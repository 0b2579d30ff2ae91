#include "core/Rendering/AnnotationRenderer.h"

#include "core/Annotations/Annotation.h"
#include "core/Annotations/AnnotationDocument.h"
#include "core/Rendering/ChromeShadows.h"
#include "core/Rendering/DeviceLayer.h"
#include "core/Rendering/SoftShadow.h"
#include "core/Text/TextLayout.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kelvra {

namespace {

// Handles are circles of this many screen points across.
constexpr double handleDiameter = 7;

QPointF qPoint(Point p) { return {p.x, p.y}; }

QPen roundPen(const QColor& color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Fills a path in one colour; see DeviceLayer for why translucent fills take
// a layer.
void fill(QPainter& painter, const QPainterPath& path, const QColor& color)
{
    DeviceLayer::paintShape(painter, Rect::fromQRectF(path.controlPointRect()), color,
                            [&](QPainter& layerPainter) { layerPainter.fillPath(path, color); });
}

// The device pixels per image point the painter draws at.
double deviceScale(const QPainter& painter)
{
    const double scale = std::sqrt(std::abs(painter.combinedTransform().determinant()));
    return scale > 0 && std::isfinite(scale) ? scale : 1;
}

// The area a pen covers along a path, as lines: what QPainter's stroker makes
// of it and flattens on every strokePath, at the precision it flattens at for
// the scale. A stroke that has no length at all (a click without a drag)
// still shows its caps, as a dot or a square: Qt drops a line to the point it
// starts from, and its stroker draws nothing for what is left.
QPainterPath strokedOutline(const QPainterPath& path, const QPen& pen, double scale)
{
    const QRectF extent = path.controlPointRect();
    if (path.elementCount() > 0 && extent.width() <= 0 && extent.height() <= 0 && pen.capStyle() != Qt::FlatCap) {
        const double half = pen.widthF() / 2;
        const QRectF cap(extent.center() - QPointF(half, half), QSizeF(2 * half, 2 * half));
        QPainterPath dot;
        if (pen.capStyle() == Qt::RoundCap)
            dot.addEllipse(cap);
        else
            dot.addRect(cap);
        return dot;
    }
    QPainterPathStroker stroker(pen);
    stroker.setCurveThreshold(0.25 / scale);
    const QPainterPath outline = stroker.createStroke(path);
    QPainterPath flat;
    flat.setFillRule(Qt::WindingFill);
    const QTransform toDevice = QTransform::fromScale(scale, scale);
    const QTransform back = QTransform::fromScale(1 / scale, 1 / scale);
    for (const QPolygonF& polygon : outline.toSubpathPolygons(toDevice))
        flat.addPolygon(back.map(polygon));
    return flat;
}

// Strokes the path `makePath` gives with the pen, from the outline kept with
// the annotation while it and the scale stay the same: a redraw only fills.
// A translucent stroke goes through a layer (see DeviceLayer, in fill): its
// self-overlaps are put down once either way, but Qt blends a translucent
// stroke onto the picture many times slower.
void stroke(QPainter& painter, const StrokeOutlineCache& cache, const std::function<QPainterPath()>& makePath,
            const QPen& pen)
{
    const double scale = deviceScale(painter);
    fill(painter, cache.outline(scale, [&] { return strokedOutline(makePath(), pen, scale); }), pen.color());
}

// A corner radius is kept at most half the shorter side, so a rectangle
// resized smaller than its corners stays a rounded rectangle.
double clampedCornerRadius(const Rect& rect, double radius)
{
    return std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
}

void drawRect(QPainter& painter, const RectShape& shape, const StrokeOutlineCache& cache)
{
    const Rect rect = shape.rect.standardized();
    const double radius = clampedCornerRadius(rect, shape.cornerRadius);
    const auto path = [&] {
        QPainterPath rounded;
        rounded.addRoundedRect(rect.toQRectF(), radius, radius);
        return rounded;
    };
    if (shape.style.fillColor)
        fill(painter, path(), cgColor(*shape.style.fillColor));
    const QColor color = cgColor(shape.style.strokeColor);
    const double width = shape.style.strokeWidth;
    if (!(width > 0) || !std::isfinite(width)) {
        stroke(painter, cache, path, roundPen(color, width));
        return;
    }
    // A round pen along a rounded rectangle covers a rounded rectangle less
    // a smaller one: drawn from a sprite where it can be, else filled.
    if (ChromeShadows::paintRoundedFrame(painter, rect, radius, width, color))
        return;
    const double scale = deviceScale(painter);
    fill(painter,
         cache.outline(scale,
                       [&] { return ChromeShadows::roundedFrameOutline(rect.toQRectF(), radius, width, 0.1 / scale); }),
         color);
}

void drawEllipse(QPainter& painter, const RectShape& shape, const StrokeOutlineCache& cache)
{
    QPainterPath path;
    path.addEllipse(shape.rect.standardized().toQRectF());
    if (shape.style.fillColor)
        fill(painter, path, cgColor(*shape.style.fillColor));
    stroke(
        painter, cache, [&] { return path; }, roundPen(cgColor(shape.style.strokeColor), shape.style.strokeWidth));
}

void drawLine(QPainter& painter, const LineShape& shape, const StrokeOutlineCache& cache)
{
    const auto path = [&] {
        QPainterPath line(qPoint(shape.start));
        line.lineTo(qPoint(shape.end));
        return line;
    };
    stroke(painter, cache, path, roundPen(cgColor(shape.style.strokeColor), shape.style.strokeWidth));
}

// A shaft that stops inside a filled triangular head, so the round cap of a
// wide shaft never pokes out of the tip.
void drawArrow(QPainter& painter, const LineShape& shape, const StrokeOutlineCache& cache)
{
    const Vector span = shape.end - shape.start;
    const double length = kelvra::length(span);
    if (!(length > 0.5))
        return;
    const double w = shape.style.strokeWidth;
    const double headLength = std::max(4 * w, 10.0);
    const double halfWidth = std::max(3 * w, 8.0);
    const Vector u = span * (1 / length);
    const Point base = shape.end - u * headLength;
    const QColor color = cgColor(shape.style.strokeColor);

    const auto shaft = [&] {
        QPainterPath line(qPoint(shape.start));
        line.lineTo(qPoint(base + u * (0.3 * headLength)));
        return line;
    };
    stroke(painter, cache, shaft, roundPen(color, w));

    QPainterPath head(qPoint(shape.end));
    head.lineTo(base.x - u.dy * halfWidth, base.y + u.dx * halfWidth);
    head.lineTo(base.x + u.dy * halfWidth, base.y - u.dx * halfWidth);
    head.closeSubpath();
    head.setFillRule(Qt::WindingFill);
    fill(painter, head, color);
}

// The painter units a stroke of `pen` can show in: what the painter can
// still paint, grown by the farthest a cap reaches (a square cap's corner)
// and a pixel or two of antialiasing. Nothing when the painter's transform
// cannot be undone.
std::optional<Rect> strokeReach(const QPainter& painter, const QPen& pen)
{
    bool invertible = false;
    const QTransform toPainter = painter.combinedTransform().inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    const QRectF area = toPainter.mapRect(QRectF(DeviceLayer::reachablePixels(painter).adjusted(-2, -2, 2, 2)));
    const double reach = pen.widthF() / 2 * std::sqrt(2.0);
    return Rect::fromQRectF(area.adjusted(-reach, -reach, reach, reach));
}

// A stroke along the smoothed points, from the outline kept with the
// annotation once it was drawn whole at this scale. A long stroke repainted
// in a small area before that (the canvas repaints the end a pointer just
// drew, on a new value each time) is stroked only along the curves that come
// near it, and nothing is kept: the ends it cuts off lie farther away than any
// cap reaches, so what shows is the same.
void strokePoints(QPainter& painter, const PathShape& shape, const QPen& pen, const StrokeOutlineCache& cache)
{
    const QList<Point>& points = shape.points;
    const double scale = deviceScale(painter);
    const std::optional<Rect> near = strokeReach(painter, pen);
    if (points.isEmpty() || !near || cache.holds(scale) || near->contains(shape.pointBounds())) {
        stroke(
            painter, cache, [&] { return AnnotationRenderer::smoothPath(points); }, pen);
        return;
    }
    // A lone point is a path of one move, and still drawn as a dot.
    const QPainterPath part = AnnotationRenderer::smoothPath(points, near);
    if (part.elementCount() > 0)
        fill(painter, strokedOutline(part, pen, scale), pen.color());
}

void drawPen(QPainter& painter, const PathShape& shape, const StrokeOutlineCache& cache)
{
    strokePoints(painter, shape, roundPen(cgColor(shape.style.strokeColor), shape.style.strokeWidth), cache);
}

// Multiplied into the picture, so dark text under it stays dark; four times
// the pen's width at half alpha whatever its colour's own alpha.
QPen highlighterPen(const PathShape& shape)
{
    return QPen(cgColor(shape.style.strokeColor, 0.5), 4 * shape.style.strokeWidth, Qt::SolidLine, Qt::SquareCap,
                Qt::RoundJoin);
}

void drawHighlighter(QPainter& painter, const PathShape& shape, const StrokeOutlineCache& cache)
{
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    strokePoints(painter, shape, highlighterPen(shape), cache);
}

void drawText(QPainter& painter, const TextShape& shape)
{
    const std::optional<RGBA8> outline = shape.style.fillColor;
    TextLayout::draw(shape.text, shape.origin, shape.style.fontSize, cgColor(shape.style.strokeColor), painter,
                     outline ? std::optional<QColor>(cgColor(*outline)) : std::nullopt);
}

void drawCounter(QPainter& painter, const CounterShape& shape)
{
    const double radius = shape.radius();
    const Rect disc = shape.rect();
    QPainterPath circle;
    circle.addEllipse(disc.toQRectF());
    fill(painter, circle, cgColor(shape.style.strokeColor));
    QPainterPath ring;
    ring.addEllipse(disc.insetBy(1, 1).toQRectF());
    painter.strokePath(ring, QPen(Qt::white, 2));
    TextLayout::drawCentered(QString::number(shape.number), disc, radius * 1.1, Qt::white, painter);
}

bool isUsable(const MosaicPicture& picture)
{
    return !picture.image.isNull() && picture.rect.isFinite() && !picture.rect.isEmpty();
}

void drawMosaic(QPainter& painter, const MosaicShape& shape, const MosaicProvider& provider)
{
    const Rect rect = shape.rect.standardized();
    const std::optional<MosaicPicture> picture = provider ? provider(shape) : std::nullopt;
    if (!picture || !isUsable(*picture)) {
        painter.fillRect(rect.toQRectF(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.6f));
        return;
    }
    // The picture covers only the part of the mosaic inside the image: it
    // goes where that part is, and never outside the mosaic. Clipping and
    // smoothing cost a plain copy many times over, so they are asked for
    // only when the picture reaches out or is scaled.
    const QRectF target = picture->rect.toQRectF();
    if (!rect.contains(picture->rect))
        painter.setClipRect(rect.toQRectF(), Qt::IntersectClip);
    const QRectF onDevice = painter.combinedTransform().mapRect(target);
    const bool scaled = std::abs(onDevice.width() - picture->image.width()) > 0.01 ||
                        std::abs(onDevice.height() - picture->image.height()) > 0.01;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    painter.drawImage(target, picture->image);
}

// The selection frame over its shadow: put together from kept sprites where
// the painter allows it (see ChromeShadows). Else, as a frame can be as large as the picture
// while its shadow lies only along its four sides, the shadow is cast side
// by side, each from its own share of the stroke: top and bottom
// with the corners, left and right between them. Shares that meet only at
// the corners add up to the shadow of the whole but for a trace there.
void drawFrame(QPainter& painter, const Rect& box, double point, const QColor& color, const SoftShadow& shadow)
{
    if (ChromeShadows::paintFrame(painter, box, point, color, shadow))
        return;
    QPainterPath frame;
    frame.addRect(box.toQRectF());
    QPen pen(color, point, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    const Rect outer = box.standardized().insetBy(-point, -point);
    const double band = 2 * point;
    const Rect shares[] = {
        {outer.minX(), outer.minY(), outer.width(), band},
        {outer.minX(), outer.maxY() - band, outer.width(), band},
        {outer.minX(), outer.minY() + band, band, outer.height() - 2 * band},
        {outer.maxX() - band, outer.minY() + band, band, outer.height() - 2 * band},
    };
    for (const Rect& share : shares) {
        if (share.width() <= 0 || share.height() <= 0)
            continue;
        shadow.cast(painter, share, [&](QPainter& shadowPainter) {
            shadowPainter.setClipRect(share.toQRectF(), Qt::IntersectClip);
            shadowPainter.strokePath(frame, pen);
        });
    }
    painter.strokePath(frame, pen);
}

} // namespace

void AnnotationRenderer::draw(const AnnotationDocument& document, QPainter& painter, const MosaicProvider& mosaic) const
{
    for (const Annotation& annotation : document.annotations)
        draw(annotation, painter, mosaic);
}

void AnnotationRenderer::draw(const Annotation& annotation, QPainter& painter, const MosaicProvider& mosaic) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<AnnotationStyle> style = annotation.style())
        painter.setOpacity(style->opacity);
    switch (annotation.kind()) {
    case Annotation::Kind::rect:
        drawRect(painter, *annotation.rectShape(), annotation.strokeOutlineCache());
        break;
    case Annotation::Kind::ellipse:
        drawEllipse(painter, *annotation.rectShape(), annotation.strokeOutlineCache());
        break;
    case Annotation::Kind::line:
        drawLine(painter, *annotation.lineShape(), annotation.strokeOutlineCache());
        break;
    case Annotation::Kind::arrow:
        drawArrow(painter, *annotation.lineShape(), annotation.strokeOutlineCache());
        break;
    case Annotation::Kind::pen:
        drawPen(painter, *annotation.pathShape(), annotation.strokeOutlineCache());
        break;
    case Annotation::Kind::highlighter:
        drawHighlighter(painter, *annotation.pathShape(), annotation.strokeOutlineCache());
        break;
    case Annotation::Kind::text:
        drawText(painter, *annotation.textShape());
        break;
    case Annotation::Kind::counter:
        drawCounter(painter, *annotation.counterShape());
        break;
    case Annotation::Kind::mosaic:
        drawMosaic(painter, *annotation.mosaicShape(), mosaic);
        break;
    case Annotation::Kind::measure:
        if (measurement)
            measurement->draw(*annotation.measurement(), painter, measurementBounds, false);
        break;
    }
    painter.restore();
}

void AnnotationRenderer::drawSelectionChrome(const std::optional<Rect>& box, const std::vector<Point>& handles,
                                             double point, const QColor& color, QPainter& painter)
{
    const double radius = handleDiameter * point / 2;
    const auto handleCircle = [radius](Point centre) {
        QPainterPath circle;
        circle.addEllipse(qPoint(centre), radius, radius);
        return circle;
    };
    const SoftShadow shadow{{0, 0}, 3 * point, QColor::fromRgbF(0, 0, 0, 0.6f)};

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Each part casts its own shadow, as drawn one after another: a handle's
    // shadow falls on the frame under it.
    if (box)
        drawFrame(painter, *box, point, color, shadow);
    // Every handle's ring goes over every disc: handles apart come whole
    // from their sprites; near ones (a tiny selection) are drawn in turn.
    const QColor ringColor = QColor::fromRgbF(0, 0, 0, 0.25f);
    const double ringWidth = 0.5 * point;
    if (!ChromeShadows::paintHandles(painter, handles, radius, ringWidth, ringColor, shadow)) {
        for (const Point& handle : handles) {
            if (ChromeShadows::paintHandle(painter, handle, radius, shadow))
                continue;
            const Rect extent(handle.x - radius, handle.y - radius, 2 * radius, 2 * radius);
            shadow.paint(painter, extent,
                         [&](QPainter& layerPainter) { layerPainter.fillPath(handleCircle(handle), Qt::white); });
        }
        for (const Point& handle : handles)
            painter.strokePath(handleCircle(handle), QPen(ringColor, ringWidth));
    }
    painter.restore();
}

void AnnotationRenderer::drawSelection(const Annotation& annotation, QPainter& painter, double handleSize,
                                       const QColor& accent)
{
    std::vector<Point> positions;
    for (const Handle& handle : annotation.handles())
        positions.push_back(handle.position);
    drawSelectionChrome(annotation.selectionFrame(), positions, handleSize * 0.125, accent, painter);
}

Rect AnnotationRenderer::highlighterExtent(const PathShape& shape)
{
    // A square cap's corner lies √2 half-widths from the end; the path's
    // curves stay within their points' box.
    const double reach = highlighterPen(shape).widthF() / 2 * std::sqrt(2.0);
    return shape.pointBounds().insetBy(-reach, -reach);
}

QPainterPath AnnotationRenderer::smoothPath(const QList<Point>& points, const std::optional<Rect>& near)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    // A curve lies within the box of its ends and control.
    const auto comesNear = [&near](Point from, Point control, Point to) {
        return !near || (std::max({from.x, control.x, to.x}) >= near->minX() &&
                         std::min({from.x, control.x, to.x}) <= near->maxX() &&
                         std::max({from.y, control.y, to.y}) >= near->minY() &&
                         std::min({from.y, control.y, to.y}) <= near->maxY());
    };
    // Whether the last piece added ends where the next one starts.
    bool joined = false;
    const auto add = [&](Point from, std::optional<Point> control, Point to) {
        if (!comesNear(from, control.value_or(from), to)) {
            joined = false;
            return;
        }
        if (!joined)
            path.moveTo(qPoint(from));
        if (control)
            path.quadTo(qPoint(*control), qPoint(to));
        else
            path.lineTo(qPoint(to));
        joined = true;
    };
    if (points.size() <= 2) {
        add(points.first(), std::nullopt, points.last());
        return path;
    }
    Point from = points.first();
    for (qsizetype i = 1; i + 1 < points.size(); ++i) {
        const Point control = points[i];
        const Point next = points[i + 1];
        const Point to{(control.x + next.x) / 2, (control.y + next.y) / 2};
        add(from, control, to);
        from = to;
    }
    add(from, std::nullopt, points.last());
    return path;
}

} // namespace kelvra
