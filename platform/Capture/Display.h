#pragma once

#include "core/Geometry/PixelRect.h"

#include <cstdint>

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

    friend bool operator==(const Display&, const Display&) = default;
};

} // namespace kelvra
