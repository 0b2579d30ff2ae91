#pragma once

#include "core/Capture/ShapeMask.h"
#include "core/Geometry/PixelPoint.h"
#include "core/Geometry/PixelRect.h"

#include <cstdint>
#include <optional>

namespace kelvra {

// A window's outline over the part of the window that can ever be shown. A
// window may claim any size (a client can map one of 32000 x 32000 pixels
// with a frame of 20000 more on each side), so its mask covers only the
// window's overlap with the displays and a margin around them: the memory it
// takes is bounded by the displays, not by what the window claims.
struct WindowOutline {
    // The mask's pixels, over `part` of the window.
    ShapeMask mask;
    // Where the mask's top-left pixel lies in the whole window's pixels.
    PixelPoint origin;
    // The whole window's size in the mask's pixels.
    std::int64_t windowWidth = 0;
    std::int64_t windowHeight = 0;

    // A mask that covers its whole window.
    WindowOutline(ShapeMask whole = {}) : mask(std::move(whole)), windowWidth(mask.width()), windowHeight(mask.height())
    {
    }
    WindowOutline(ShapeMask part, PixelPoint origin, std::int64_t windowWidth, std::int64_t windowHeight)
        : mask(std::move(part)), origin(origin), windowWidth(windowWidth), windowHeight(windowHeight)
    {
    }

    // The part of the outline inside a rectangle of the whole window's
    // pixels; none when the mask has nothing there.
    std::optional<ShapeMask> cropped(const PixelRect& rect) const
    {
        return mask.cropped(PixelRect{rect.x - origin.x, rect.y - origin.y, rect.width, rect.height});
    }

    friend bool operator==(const WindowOutline&, const WindowOutline&) = default;
};

} // namespace kelvra
