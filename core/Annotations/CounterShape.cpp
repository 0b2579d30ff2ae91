/*
 * Derives a counter's disc and its enclosing square from the font size.
 */
#include "core/Annotations/CounterShape.h"

#include <algorithm>

namespace kelvra {

// Font size 20 gives 16; font size 10 gives 8, raised to 12.
double CounterShape::radius() const { return std::max(style.fontSize * radiusPerFontSize, minimumRadius); }

Rect CounterShape::rect() const
{
    const double r = radius();
    return Rect(center.x - r, center.y - r, 2 * r, 2 * r);
}

} // namespace kelvra
