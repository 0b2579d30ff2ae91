#pragma once

#include <cstdint>

namespace kelvra {

// One edge on a ray cast from a pixel.
struct RayEdge {
    // Index, counted from the origin pixel (0), of the last pixel before the
    // edge: how far the area reaches when the ray stops here.
    std::int64_t distance = 0;
    // The colour distance (0-1) at which the edge was confirmed.
    double strength = 0;

    friend bool operator==(const RayEdge&, const RayEdge&) = default;
};

} // namespace kelvra
