// The geometry of Annotation: extents, hit tests, selection chrome, moving
// and resizing. Kinds that share a payload type share their rules, except
// where rectangles and ellipses differ in the hit test.
#include "core/Annotations/Annotation.h"

#include "core/Geometry/Geometry.h"
#include "core/Geometry/Rounding.h"
#include "core/Text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelvra {

namespace {

template <typename... Lambdas>
struct Overloaded : Lambdas... {
    using Lambdas::operator()...;
};

Rect grown(const Rect& rect, double amount) { return rect.insetBy(-amount, -amount); }

// A closed test, unlike Rect::contains: a point on the max edges is inside.
bool closedContains(const Rect& rect, Point p)
{
    return !rect.isNull() && p.x >= rect.minX() && p.x <= rect.maxX() && p.y >= rect.minY() && p.y <= rect.maxY();
}

// A line and an arrow reach this far beyond their ends: the arrow head and
// the round caps.
double lineMargin(double width) { return 3 * width + 8; }
constexpr double textMargin = 4;
constexpr double counterMargin = 2;
constexpr double measureMargin = 4;

bool hasArea(const Rect& rect) { return rect.width() > 0 && rect.height() > 0; }

std::vector<Handle> boxHandles(const Rect& rect)
{
    std::vector<Handle> handles;
    for (const auto& [kind, position] : Geometry::handlePositions(rect))
        handles.push_back({kind, position});
    return handles;
}

std::vector<Handle> cornerHandles(const Rect& rect)
{
    return {{HandleKind::topLeft, {rect.minX(), rect.minY()}},
            {HandleKind::topRight, {rect.maxX(), rect.minY()}},
            {HandleKind::bottomRight, {rect.maxX(), rect.maxY()}},
            {HandleKind::bottomLeft, {rect.minX(), rect.maxY()}}};
}

bool strokeHit(const PathShape& path, Point p, double tolerance)
{
    const double width = path.style.strokeWidth;
    const double reach = std::max(width / 2, tolerance);
    // The cheap rejection must never reject a point within reach, so it
    // grows by the tolerance as well as by the width, and counts its edges
    // as inside.
    if (path.points.isEmpty() || !closedContains(grown(path.pointBounds(), std::max(width, tolerance)), p))
        return false;
    const QList<Point>& points = path.points;
    if (points.size() == 1)
        return Geometry::distance(p, points.first()) <= reach;
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (Geometry::distanceToSegment(p, points[i - 1], points[i]) <= reach)
            return true;
    }
    return false;
}

double roundedFontSize(double size) { return AnnotationStyle::fontSizeRange.clamped(roundHalfAwayFromZero(size)); }

// Every point mapped from the old box into the new one, in order. Neither
// box is flipped, so the stroke is never mirrored.
QList<Point> scaled(const QList<Point>& points, const Rect& from, const Rect& to)
{
    const double sx = to.width() / from.width();
    const double sy = to.height() / from.height();
    QList<Point> result;
    result.reserve(points.size());
    for (const Point& p : points)
        result.append({to.minX() + (p.x - from.minX()) * sx, to.minY() + (p.y - from.minY()) * sy});
    return result;
}

// The text at a whole font size that fits the dragged box, with the old
// box's corner opposite the dragged one kept in place.
void resizeText(TextShape& shape, HandleKind handle, Point to)
{
    const Rect box = shape.rect();
    if (!isCorner(handle) || !hasArea(box))
        return;
    const Rect dragged = Geometry::resizing(box, handle, to);
    const double factor = std::max(dragged.width() / box.width(), dragged.height() / box.height());
    const double fontSize = roundedFontSize(factor * shape.style.fontSize);
    if (!std::isfinite(fontSize))
        return;
    const Size size = TextLayout::measure(shape.text, fontSize);
    switch (handle) {
    case HandleKind::topLeft:
        shape.origin = {box.maxX() - size.width, box.maxY() - size.height};
        break;
    case HandleKind::topRight:
        shape.origin = {box.minX(), box.maxY() - size.height};
        break;
    case HandleKind::bottomRight:
        shape.origin = {box.minX(), box.minY()};
        break;
    case HandleKind::bottomLeft:
        shape.origin = {box.maxX() - size.width, box.minY()};
        break;
    default:
        return;
    }
    shape.style.fontSize = fontSize;
    shape.size = size;
}

// The disc's radius follows its font size, so a corner dragged to a point
// sizes the disc to reach about as far as the point.
void resizeCounter(CounterShape& shape, HandleKind handle, Point to)
{
    if (!isCorner(handle))
        return;
    const double reach = std::max(std::abs(to.x - shape.center.x), std::abs(to.y - shape.center.y));
    const double fontSize = roundedFontSize(reach / CounterShape::radiusPerFontSize);
    if (std::isfinite(fontSize))
        shape.style.fontSize = fontSize;
}

} // namespace

Rect Annotation::bounds() const
{
    return std::visit(
        Overloaded{
            [](const RectShape& s) { return grown(s.rect, s.style.strokeWidth / 2); },
            [](const LineShape& s) { return grown(Geometry::rect(s.start, s.end), lineMargin(s.style.strokeWidth)); },
            [](const PathShape& s) { return grown(s.pointBounds(), s.style.strokeWidth); },
            [](const TextShape& s) { return grown(s.rect(), textMargin); },
            [](const CounterShape& s) { return grown(s.rect(), counterMargin); },
            [](const MosaicShape& s) { return s.rect; },
            [](const PinnedMeasurement& m) { return grown(m.bounds(), measureMargin); },
        },
        m_stored->payload);
}

bool Annotation::hitTest(Point p, double tolerance) const
{
    switch (kind()) {
    case Kind::rect: {
        const RectShape& s = *rectShape();
        if (s.style.fillColor && s.rect.contains(p))
            return true;
        return Geometry::distanceToRectEdge(p, s.rect) <= std::max(s.style.strokeWidth, tolerance);
    }
    case Kind::ellipse: {
        const RectShape& s = *rectShape();
        const double d = Geometry::distanceToEllipseEdge(p, s.rect);
        if (s.style.fillColor && d <= 0)
            return true;
        return std::abs(d) <= std::max(s.style.strokeWidth, tolerance);
    }
    case Kind::line:
    case Kind::arrow: {
        const LineShape& s = *lineShape();
        return Geometry::distanceToSegment(p, s.start, s.end) <= std::max(s.style.strokeWidth / 2, tolerance);
    }
    case Kind::pen:
    case Kind::highlighter:
        return strokeHit(*pathShape(), p, tolerance);
    case Kind::text:
        return grown(textShape()->rect(), tolerance).contains(p);
    case Kind::counter: {
        const CounterShape& s = *counterShape();
        return Geometry::distance(p, s.center) <= s.radius() + tolerance;
    }
    case Kind::mosaic:
        return mosaicShape()->rect.contains(p);
    case Kind::measure:
        return measurement()->hitTest(p, tolerance);
    }
    return false;
}

std::optional<Rect> Annotation::selectionFrame() const
{
    return std::visit(Overloaded{
                          [](const RectShape& s) -> std::optional<Rect> { return s.rect; },
                          [](const LineShape&) -> std::optional<Rect> { return std::nullopt; },
                          [this](const PathShape& s) -> std::optional<Rect> {
                              // A straight horizontal or vertical stroke, or a
                              // dot, would get a frame without area.
                              const Rect points = s.pointBounds();
                              return hasArea(points) ? points : bounds();
                          },
                          [](const TextShape& s) -> std::optional<Rect> { return s.rect(); },
                          [](const CounterShape& s) -> std::optional<Rect> { return s.rect(); },
                          [](const MosaicShape& s) -> std::optional<Rect> { return s.rect; },
                          [](const PinnedMeasurement& m) -> std::optional<Rect> { return m.bounds(); },
                      },
                      m_stored->payload);
}

std::vector<Handle> Annotation::handles() const
{
    return std::visit(Overloaded{
                          [](const RectShape& s) { return boxHandles(s.rect); },
                          [](const LineShape& s) {
                              return std::vector<Handle>{{HandleKind::start, s.start}, {HandleKind::end, s.end}};
                          },
                          [](const PathShape& s) {
                              // A flat stroke cannot be scaled, so it offers no
                              // handles (it still moves).
                              const Rect points = s.pointBounds();
                              return hasArea(points) ? boxHandles(points) : std::vector<Handle>{};
                          },
                          [](const TextShape& s) { return cornerHandles(s.rect()); },
                          [](const CounterShape& s) { return cornerHandles(s.rect()); },
                          [](const MosaicShape& s) { return boxHandles(s.rect); },
                          [](const PinnedMeasurement&) { return std::vector<Handle>{}; },
                      },
                      m_stored->payload);
}

std::optional<HandleKind> Annotation::handle(Point at, double tolerance) const
{
    for (const Handle& handle : handles()) {
        if (Geometry::distance(at, handle.position) <= tolerance)
            return handle.kind;
    }
    return std::nullopt;
}

Annotation Annotation::moved(Vector by) const
{
    if (!std::isfinite(by.dx) || !std::isfinite(by.dy) || kind() == Kind::measure)
        return *this;
    return changed(Overloaded{
        [by](RectShape& s) { s.rect.origin = s.rect.origin + by; },
        [by](LineShape& s) {
            s.start = s.start + by;
            s.end = s.end + by;
        },
        [by](PathShape& s) {
            for (Point& p : s.points)
                p = p + by;
        },
        [by](TextShape& s) { s.origin = s.origin + by; },
        [by](CounterShape& s) { s.center = s.center + by; },
        [by](MosaicShape& s) { s.rect.origin = s.rect.origin + by; },
        [](PinnedMeasurement&) {},
    });
}

Annotation Annotation::resized(HandleKind handle, Point to) const
{
    if (!to.isFinite() || kind() == Kind::measure)
        return *this;
    return changed(Overloaded{
        [&](RectShape& s) { s.rect = Geometry::resizing(s.rect, handle, to); },
        [&](LineShape& s) {
            if (handle == HandleKind::start)
                s.start = to;
            else if (handle == HandleKind::end)
                s.end = to;
        },
        [&](PathShape& s) {
            const Rect from = s.pointBounds();
            if (!hasArea(from))
                return;
            const Rect box = Geometry::resizing(from, handle, to);
            // An unchanged box keeps the very same points, free
            // of rounding drift and of a copy.
            if (box != from)
                s.points = scaled(s.points, from, box);
        },
        [&](TextShape& s) { resizeText(s, handle, to); },
        [&](CounterShape& s) { resizeCounter(s, handle, to); },
        [&](MosaicShape& s) { s.rect = Geometry::resizing(s.rect, handle, to); },
        [](PinnedMeasurement&) {},
    });
}

} // namespace kelvra
