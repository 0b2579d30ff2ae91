#pragma once

#include <cmath>

namespace kelvra {

// A width and height. Unlike a rectangle's extent, a Size keeps its sign:
// callers that need a magnitude take std::abs.
struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(const Size&, const Size&) = default;
    bool isFinite() const { return std::isfinite(width) && std::isfinite(height); }
};

} // namespace kelvra
