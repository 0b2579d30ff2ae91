/*
 * Intersects pixel rectangles from the larger start and the smaller exclusive end on each axis,
 * using saturating arithmetic so extreme coordinates cannot overflow.
 */
#include "core/Geometry/PixelRect.h"

#include "core/Geometry/Rounding.h"

#include <algorithm>

namespace kelvra {

PixelRect PixelRect::intersection(const PixelRect& other) const
{
    const std::int64_t left = std::max(x, other.x);
    const std::int64_t top = std::max(y, other.y);
    const std::int64_t right = std::min(saturatingAdd(x, width), saturatingAdd(other.x, other.width));
    const std::int64_t bottom = std::min(saturatingAdd(y, height), saturatingAdd(other.y, other.height));
    // Spans 0 to 4 and 6 to 9 give left 6 and right 4, hence width 0.
    return PixelRect{left, top, std::max<std::int64_t>(0, saturatingSubtract(right, left)),
                     std::max<std::int64_t>(0, saturatingSubtract(bottom, top))};
}

} // namespace kelvra
