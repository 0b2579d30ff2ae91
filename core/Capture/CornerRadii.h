#pragma once

#include "core/Geometry/Rect.h"

class QPainterPath;

namespace kelvra {

// A window's four corner radii. Units are the caller's: mask pixels when
// estimated from a ShapeMask, points once divided by the scale.
struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomLeft = 0;
    double bottomRight = 0;

    static constexpr CornerRadii zero() { return {}; }

    bool isZero() const { return topLeft == 0 && topRight == 0 && bottomLeft == 0 && bottomRight == 0; }
    // Each radius times the factor (pixels to points and back).
    CornerRadii scaled(double factor) const;
    // Radii for an outline d outside the window's edge. A square corner stays
    // square, and an inset deeper than a radius squares that corner.
    CornerRadii outset(double d) const;
    // A closed rounded rectangle with one radius per corner, each limited to
    // half the rectangle's shorter side. A radius of 0 gives a sharp corner.
    QPainterPath path(const Rect& rect) const;

    friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

} // namespace kelvra
