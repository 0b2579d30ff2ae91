#pragma once

#include "core/Geometry/Point.h"

namespace kelvra {

// The place a reading of text is about: a click, in points of the image
// read, and how near it a line must come to count (TextMap::block).
struct TextFocus {
    Point point;
    double tolerance = 0;

    friend bool operator==(const TextFocus&, const TextFocus&) = default;
};

} // namespace kelvra
