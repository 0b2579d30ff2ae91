#pragma once

#include "core/Geometry/PixelPoint.h"
#include "core/Geometry/PixelRect.h"

#include <cstdint>

namespace kelvra {

// The extent of the uniform area around one pixel at one threshold: how many
// pixels it reaches beyond the origin in each direction (0 = the area ends at
// the origin's own column or row).
struct EdgeRays {
    PixelPoint origin;
    std::int64_t left = 0;
    std::int64_t right = 0;
    std::int64_t up = 0;
    std::int64_t down = 0;

    std::int64_t horizontalPixels() const { return left + right + 1; }
    std::int64_t verticalPixels() const { return up + down + 1; }
    // The one-pixel-tall row the horizontal extent covers.
    PixelRect horizontalSpan() const { return PixelRect{origin.x - left, origin.y, horizontalPixels(), 1}; }
    // The one-pixel-wide column the vertical extent covers.
    PixelRect verticalSpan() const { return PixelRect{origin.x, origin.y - up, 1, verticalPixels()}; }
    PixelRect region() const { return PixelRect{origin.x - left, origin.y - up, horizontalPixels(), verticalPixels()}; }

    friend bool operator==(const EdgeRays&, const EdgeRays&) = default;
};

} // namespace kelvra
