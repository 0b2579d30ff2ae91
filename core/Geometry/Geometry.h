#pragma once

#include "core/Geometry/Handle.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"

#include <map>

// Plane geometry shared by the annotation model, the editor's tools and the
// capture overlay. Everything works in image points, y growing downwards, on
// the standardized form of a rectangle.
namespace kelvra::Geometry {

// The eight box handles of a rectangle and where they sit.
std::map<HandleKind, Point> handlePositions(const Rect& rect);

// The rectangle after one handle was dragged to a point, rebuilt normalized:
// dragging past the opposite edge flips it. start and end change nothing.
Rect resizing(const Rect& rect, HandleKind handle, Point to);

// Inset on all four sides by d (a negative d grows it); null when the inset
// leaves a negative size.
Rect insetBy(const Rect& rect, double d);

double distance(Point a, Point b);
double distanceToSegment(Point p, Point a, Point b);
// Distance to the rectangle's outline, never negative.
double distanceToRectEdge(Point p, const Rect& rect);
// Signed distance to the outline of the ellipse in the rectangle, negative
// inside. Measured to the outline point at the same parametric angle.
double distanceToEllipseEdge(Point p, const Rect& rect);

Rect rect(Point from, Point to);
Rect squareRect(Point center, double side);
// The drag end constrained to a square.
Point squared(Point from, Point to);
// The drag end constrained to multiples of 45 degrees, its length kept.
Point snappedAngle(Point from, Point to);

} // namespace kelvra::Geometry
