#pragma once

#include <QPainterPath>
#include <QPointF>

namespace kelvra {

// Adds to the path, from its current point p0, the rounded corner at
// `corner` towards `towards`: a straight line to where a circle of `radius`
// touches the line p0 → corner, then the arc of that circle up to where it
// touches the line corner → towards. The path's current point ends there.
// This is the arc-to-point rule of the usual 2-D drawing models (PostScript's
// arct, Core Graphics' addArc(tangent1End:tangent2End:radius:)). When the
// three points lie on one line, or the radius is not positive, only the line
// to `corner` is added. An empty path starts at `corner`.
void addTangentArc(QPainterPath& path, QPointF corner, QPointF towards, double radius);

} // namespace kelvra
