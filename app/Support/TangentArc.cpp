#include "app/Support/TangentArc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvra {

namespace {

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

// Qt's arc angles are in degrees, counter-clockwise on screen (y down), so
// the y difference is negated.
double qtAngle(QPointF centre, QPointF point)
{
    return std::atan2(-(point.y() - centre.y()), point.x() - centre.x()) * 180 / std::numbers::pi;
}

} // namespace

void addTangentArc(QPainterPath& path, QPointF corner, QPointF towards, double radius)
{
    if (path.elementCount() == 0) {
        path.moveTo(corner);
        return;
    }
    const QPointF start = path.currentPosition();
    const QPointF in = start - corner;
    const QPointF out = towards - corner;
    const double inLength = length(in);
    const double outLength = length(out);
    const double cross = in.x() * out.y() - in.y() * out.x();
    if (!(radius > 0) || !std::isfinite(radius) || inLength == 0 || outLength == 0 ||
        std::abs(cross) <= 1e-12 * inLength * outLength) {
        path.lineTo(corner);
        return;
    }
    const QPointF u1 = in / inLength;
    const QPointF u2 = out / outLength;
    // The angle at the corner between the two lines.
    const double cosine = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
    const double angle = std::acos(cosine);
    const double tangentDistance = radius / std::tan(angle / 2);
    const QPointF tangent1 = corner + u1 * tangentDistance;
    const QPointF tangent2 = corner + u2 * tangentDistance;
    QPointF bisector = u1 + u2;
    bisector /= length(bisector);
    const QPointF centre = corner + bisector * (radius / std::sin(angle / 2));

    const double startAngle = qtAngle(centre, tangent1);
    double sweep = qtAngle(centre, tangent2) - startAngle;
    // The arc of a rounded corner is always the short way round.
    while (sweep > 180)
        sweep -= 360;
    while (sweep < -180)
        sweep += 360;
    // arcTo adds the straight line from the current point to the arc's start.
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startAngle, sweep);
}

} // namespace kelvra
