#pragma once

#include "core/Geometry/PixelRect.h"
#include "core/Geometry/Rect.h"

#include <cstdint>
#include <optional>

namespace kelvra {

// One display the screen can be captured from.
struct Display {
    std::uint32_t displayID = 0;
    // Where its pixels lie in the X root window.
    PixelRect pixels;
    // Its size in points and its pixels per point.
    double width = 0;
    double height = 0;
    double pointPixelScale = 1;

    // The root pixels of a region given in this display's points (origin at
    // its top left, y down): origin and size each times pointPixelScale,
    // rounded half away from zero. See regionPixels below.
    std::optional<PixelRect> regionPixels(const Rect& region) const;

    friend bool operator==(const Display&, const Display&) = default;
};

// The pixels of a region given in points of a display whose pixels are
// `displayPixels` at `scale` pixels per point: origin and size each scaled
// and rounded half away from zero, then offset by the display's origin. The
// size is rounded on its own, so a region keeps the pixel size a screenshot
// of it is asked for, wherever it lies. A region that rounding pushes past
// the display's edge (by the one pixel rounding can add) moves back inside,
// keeping its size. None for an empty or non-finite region, one larger than
// the display, or one that lies off it.
std::optional<PixelRect> regionPixels(const Rect& region, double scale, const PixelRect& displayPixels);

} // namespace kelvra
