#pragma once

#include "core/Geometry/PixelPoint.h"
#include "core/Geometry/Rect.h"

#include <cstdint>

namespace kelvra {

// A rectangle of whole pixels; maxX and maxY are exclusive ends.
struct PixelRect {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    std::int64_t maxX() const { return x + width; }
    std::int64_t maxY() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    Rect cgRect() const
    {
        return Rect(static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                    static_cast<double>(height));
    }

    // The overlap, never absent: disjoint rectangles give a zero width or
    // height at the larger origin, so callers test isEmpty().
    PixelRect intersection(const PixelRect& other) const;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace kelvra

template <>
struct std::hash<kelvra::PixelRect> {
    std::size_t operator()(const kelvra::PixelRect& r) const noexcept
    {
        std::size_t h = std::hash<std::int64_t>()(r.x);
        for (std::int64_t v : {r.y, r.width, r.height})
            h = h * 1000003u ^ std::hash<std::int64_t>()(v);
        return h;
    }
};
