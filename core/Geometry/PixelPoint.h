#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelvra {

// A pixel column and row, origin at the top-left pixel, y growing downwards.
struct PixelPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;

    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

} // namespace kelvra

template <>
struct std::hash<kelvra::PixelPoint> {
    std::size_t operator()(const kelvra::PixelPoint& p) const noexcept
    {
        return std::hash<std::int64_t>()(p.x) * 1000003u ^ std::hash<std::int64_t>()(p.y);
    }
};
