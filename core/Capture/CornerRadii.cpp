/*
 * Derives new radii, or an outline path, from four corner radii; no method here changes the object
 * it is called on.
 */
#include "core/Capture/CornerRadii.h"

#include <QPainterPath>

#include <algorithm>

namespace kelvra {

CornerRadii CornerRadii::scaled(double factor) const
{
    return {topLeft * factor, topRight * factor, bottomLeft * factor, bottomRight * factor};
}

CornerRadii CornerRadii::outset(double d) const
{
    // With d = 3 a radius of 8 becomes 11 and a radius of 0 stays 0; with d = -10 the 8 would fall
    // below zero, so it becomes 0.
    const auto grow = [d](double r) { return r > 0 && r + d >= 0 ? r + d : 0.0; };
    return {grow(topLeft), grow(topRight), grow(bottomLeft), grow(bottomRight)};
}

QPainterPath CornerRadii::path(const Rect& rect) const
{
    // The control points sit 0.4477 r from the sharp corner: the usual cubic
    // approximation of a quarter circle (0.5523 r along each edge).
    constexpr double k = 0.4477;
    // In a 100 x 40 rectangle the limit is 20, so two arcs sharing the short side meet at its
    // middle at most and do not overlap.
    const double limit = std::min(rect.width(), rect.height()) / 2;
    const double tl = std::min(topLeft, limit);
    const double tr = std::min(topRight, limit);
    const double bl = std::min(bottomLeft, limit);
    const double br = std::min(bottomRight, limit);
    const double minX = rect.minX();
    const double minY = rect.minY();
    const double maxX = rect.maxX();
    const double maxY = rect.maxY();

    QPainterPath path;
    // Starts just past the top-left arc and goes round by way of maxX, so that arc is drawn last
    // and ends here.
    path.moveTo(minX + tl, minY);
    path.lineTo(maxX - tr, minY);
    path.cubicTo(maxX - k * tr, minY, maxX, minY + k * tr, maxX, minY + tr);
    path.lineTo(maxX, maxY - br);
    path.cubicTo(maxX, maxY - k * br, maxX - k * br, maxY, maxX - br, maxY);
    path.lineTo(minX + bl, maxY);
    path.cubicTo(minX + k * bl, maxY, minX, maxY - k * bl, minX, maxY - bl);
    path.lineTo(minX, minY + tl);
    path.cubicTo(minX, minY + k * tl, minX + k * tl, minY, minX + tl, minY);
    path.closeSubpath();
    return path;
}

} // namespace kelvra
