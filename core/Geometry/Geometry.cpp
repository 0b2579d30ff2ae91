/*
 * Geometry for drawing and editing shapes: handle positions and resizing, distances from a point
 * to an outline, and constrained drags. The functions are pure and keep no state. The smaller y is
 * the top edge throughout, and rectangles built from two points or a moved handle are normalised
 * to non-negative sizes.
 */
#include "core/Geometry/Geometry.h"

#include "core/Geometry/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvra::Geometry {

// The start and end handles have no position on a rectangle and are absent from the map.
std::map<HandleKind, Point> handlePositions(const Rect& r)
{
    const double minX = r.minX(), minY = r.minY(), maxX = r.maxX(), maxY = r.maxY();
    const double midX = r.midX(), midY = r.midY();
    return {
        {HandleKind::topLeft, {minX, minY}},     {HandleKind::top, {midX, minY}},
        {HandleKind::topRight, {maxX, minY}},    {HandleKind::right, {maxX, midY}},
        {HandleKind::bottomRight, {maxX, maxY}}, {HandleKind::bottom, {midX, maxY}},
        {HandleKind::bottomLeft, {minX, maxY}},  {HandleKind::left, {minX, midY}},
    };
}

// Moves the edges the handle names, then reorders them, so a drag past the opposite edge flips the
// rectangle. With x from 0 to 100, dragging left to 130 gives x 100, width 30. Continue such a
// drag from the original rectangle: in the flipped result the same handle names the other edge.
Rect resizing(const Rect& r, HandleKind handle, Point p)
{
    double minX = r.minX(), minY = r.minY(), maxX = r.maxX(), maxY = r.maxY();
    switch (handle) {
    case HandleKind::topLeft:
        minX = p.x;
        minY = p.y;
        break;
    case HandleKind::top:
        minY = p.y;
        break;
    case HandleKind::topRight:
        maxX = p.x;
        minY = p.y;
        break;
    case HandleKind::right:
        maxX = p.x;
        break;
    case HandleKind::bottomRight:
        maxX = p.x;
        maxY = p.y;
        break;
    case HandleKind::bottom:
        maxY = p.y;
        break;
    case HandleKind::bottomLeft:
        minX = p.x;
        maxY = p.y;
        break;
    case HandleKind::left:
        minX = p.x;
        break;
    case HandleKind::start:
    case HandleKind::end:
        break;
    }
    return Rect(std::min(minX, maxX), std::min(minY, maxY), std::abs(maxX - minX), std::abs(maxY - minY));
}

Rect insetBy(const Rect& rect, double d) { return rect.insetBy(d, d); }

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

double distanceToSegment(Point p, Point a, Point b)
{
    const Vector d = b - a;
    const double lengthSquared = d.dx * d.dx + d.dy * d.dy;
    Point nearest = a;
    if (lengthSquared != 0) {
        // Clamping keeps the nearest point on the segment: from (0, 0) to (10, 0), the point (13,
        // 4) has t 1.3, cut to 1, and distance 5.
        const double t = std::clamp(dot(p - a, d) / lengthSquared, 0.0, 1.0);
        nearest = a + d * t;
    }
    return distance(p, nearest);
}

double distanceToRectEdge(Point p, const Rect& r)
{
    const double dx = std::max({0.0, r.minX() - p.x, p.x - r.maxX()});
    const double dy = std::max({0.0, r.minY() - p.y, p.y - r.maxY()});
    if (dx > 0 || dy > 0)
        return std::hypot(dx, dy);
    // Inside, the nearest side counts and the result stays positive, unlike the ellipse version,
    // which is negative inside.
    return std::min({p.x - r.minX(), r.maxX() - p.x, p.y - r.minY(), r.maxY() - p.y});
}

double distanceToEllipseEdge(Point p, const Rect& r)
{
    const double rx = r.width() / 2;
    const double ry = r.height() / 2;
    const Point centre{r.midX(), r.midY()};
    // A flat or empty ellipse is treated as its centre point, which also avoids dividing by zero
    // below.
    if (!(rx > 0) || !(ry > 0))
        return distance(p, centre);
    const double nx = (p.x - centre.x) / rx;
    const double ny = (p.y - centre.y) / ry;
    // Scaling by the radii turns the ellipse into a unit circle, so the outline point lies on the
    // ray from the centre through p, and the gap is measured along that ray.
    const double theta = std::atan2(ny, nx);
    const Point outline{centre.x + rx * std::cos(theta), centre.y + ry * std::sin(theta)};
    const double gap = distance(p, outline);
    return std::sqrt(nx * nx + ny * ny) < 1 ? -gap : gap;
}

Rect rect(Point from, Point to)
{
    return Rect(std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x), std::abs(to.y - from.y));
}

Rect squareRect(Point center, double side) { return Rect(center.x - side / 2, center.y - side / 2, side, side); }

Point squared(Point from, Point to)
{
    const Vector d = to - from;
    // The longer side wins and each direction is kept: from (0, 0), a drag to (30, -10) ends at
    // (30, -30). A zero difference counts as positive.
    const double side = std::max(std::abs(d.dx), std::abs(d.dy));
    return Point{from.x + (d.dx < 0 ? -side : side), from.y + (d.dy < 0 ? -side : side)};
}

Point snappedAngle(Point from, Point to)
{
    const double len = distance(from, to);
    if (!(len > 0))
        return to;
    constexpr double step = std::numbers::pi / 4;
    // Rounds the direction to a multiple of 45 degrees and keeps the length: (0, 0) to (10, 3)
    // becomes about (10.44, 0).
    const double k = roundHalfAwayFromZero(std::atan2(to.y - from.y, to.x - from.x) / step);
    return Point{from.x + len * std::cos(k * step), from.y + len * std::sin(k * step)};
}

} // namespace kelvra::Geometry
