/*
 * Finds a stroke's bounding rectangle with one linear pass over its points per axis.
 */
#include "core/Annotations/PathShape.h"

#include <algorithm>

namespace kelvra {

Rect PathShape::pointBounds() const
{
    // For an empty list minmax_element returns end iterators, which must not be dereferenced
    // below.
    if (points.isEmpty())
        return Rect(0, 0, 0, 0);
    const auto [minX, maxX] =
        std::minmax_element(points.cbegin(), points.cend(), [](Point a, Point b) { return a.x < b.x; });
    const auto [minY, maxY] =
        std::minmax_element(points.cbegin(), points.cend(), [](Point a, Point b) { return a.y < b.y; });
    return Rect(minX->x, minY->y, maxX->x - minX->x, maxY->y - minY->y);
}

} // namespace kelvra
