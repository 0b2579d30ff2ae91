/*
 * Builds pinned measurements as one of two payloads and answers questions about them by asking
 * which payload is held. Edge-scanner rays are converted from pixels to points once, when pinned,
 * and their pixel counts are kept beside the rectangles. hitTest and restricted share one rule: a
 * count of 0 turns a ray segment off.
 */
#include "core/Measurement/PinnedMeasurement.h"

#include "core/Geometry/Geometry.h"
#include "core/Geometry/ImageSpace.h"
#include "core/Measurement/EdgeRays.h"

#include <cmath>

namespace kelvra {

namespace {

// Whether a point lies within the tolerance of a straight segment drawn along
// the middle of a one-pixel line rectangle, ends included.
bool nearHorizontalLine(Point p, const Rect& line, double tolerance)
{
    // The tolerance also lengthens the segment at both ends: a line from x 10 to 30 with tolerance
    // 4 is hit from x 6 to 34.
    return std::abs(p.y - line.midY()) <= tolerance && p.x >= line.minX() - tolerance && p.x <= line.maxX() + tolerance;
}

bool nearVerticalLine(Point p, const Rect& line, double tolerance)
{
    return std::abs(p.x - line.midX()) <= tolerance && p.y >= line.minY() - tolerance && p.y <= line.maxY() + tolerance;
}

} // namespace

PinnedMeasurement PinnedMeasurement::rays(QUuid id, const Rect& horizontal, const Rect& vertical,
                                          std::int64_t horizontalPixels, std::int64_t verticalPixels)
{
    return PinnedMeasurement(Rays{id, horizontal, vertical, horizontalPixels, verticalPixels});
}

PinnedMeasurement PinnedMeasurement::rect(QUuid id, const Rect& rect, std::int64_t widthPixels,
                                          std::int64_t heightPixels)
{
    return PinnedMeasurement(Area{id, rect, widthPixels, heightPixels});
}

std::optional<PinnedMeasurement> PinnedMeasurement::fromRays(const EdgeRays& edgeRays, const ImageSpace& space,
                                                             QUuid id)
{
    if (!space.hasValidScale())
        return std::nullopt;
    return rays(id, space.pointRect(edgeRays.horizontalSpan()), space.pointRect(edgeRays.verticalSpan()),
                edgeRays.horizontalPixels(), edgeRays.verticalPixels());
}

QUuid PinnedMeasurement::id() const
{
    return std::visit([](const auto& value) { return value.id; }, m_value);
}

Rect PinnedMeasurement::bounds() const
{
    if (const Area* area = asRect())
        return area->rect;
    const Rays& r = std::get<Rays>(m_value);
    return r.horizontal.united(r.vertical);
}

bool PinnedMeasurement::hitTest(Point point, double tolerance) const
{
    if (const Area* area = asRect())
        return Geometry::distanceToRectEdge(point, area->rect) <= tolerance;
    const Rays& r = std::get<Rays>(m_value);
    // A collapsed ray still has a rectangle at the crossing, so without the count checks a point
    // there could hit a segment that is not shown.
    return (r.horizontalPixels > 0 && nearHorizontalLine(point, r.horizontal, tolerance)) ||
           (r.verticalPixels > 0 && nearVerticalLine(point, r.vertical, tolerance));
}

PinnedMeasurement PinnedMeasurement::restricted(MeasureAxis axis) const
{
    const Rays* r = asRays();
    if (!r || axis == MeasureAxis::both)
        return *this;
    // The centre lines meet here: a vertical ray at x 10, 1 wide, and a horizontal one at y 20, 1
    // tall, cross at (10.5, 20.5).
    const Rect crossing(r->vertical.midX(), r->horizontal.midY(), 0, 0);
    if (axis == MeasureAxis::horizontal)
        return rays(r->id, r->horizontal, crossing, r->horizontalPixels, 0);
    // Restricting a horizontal-only result to the vertical axis leaves both counts 0, so switching
    // axes has to start from the full measurement.
    return rays(r->id, crossing, r->vertical, 0, r->verticalPixels);
}

} // namespace kelvra
