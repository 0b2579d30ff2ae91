/*
 * Converts between points and pixels by multiplying or dividing by one scale. Results in pixels
 * pass through saturating helpers, so huge or NaN products still become defined integers. The way
 * back is plain division, so hasValidScale() has to hold beforehand.
 */
#include "core/Geometry/ImageSpace.h"

#include "core/Geometry/Rounding.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

bool ImageSpace::hasValidScale() const { return std::isfinite(scale) && scale > 0; }

Size ImageSpace::pointSize() const
{
    return Size{static_cast<double>(pixelWidth) / scale, static_cast<double>(pixelHeight) / scale};
}

Rect ImageSpace::pointBounds() const { return Rect(Point{0, 0}, pointSize()); }

PixelPoint ImageSpace::pixel(Point point) const
{
    return PixelPoint{saturatingFloor(point.x * scale), saturatingFloor(point.y * scale)};
}

PixelPoint ImageSpace::clampedPixel(Point point) const
{
    const PixelPoint p = pixel(point);
    // The last valid index is one below the size: with pixelWidth 100, x = 100 becomes 99 and x =
    // -3 becomes 0.
    return PixelPoint{std::min(pixelWidth - 1, std::max<std::int64_t>(0, p.x)),
                      std::min(pixelHeight - 1, std::max<std::int64_t>(0, p.y))};
}

Point ImageSpace::point(PixelPoint pixel) const
{
    return Point{static_cast<double>(pixel.x) / scale, static_cast<double>(pixel.y) / scale};
}

PixelRect ImageSpace::pixelRect(const Rect& pointRect) const
{
    if (pointRect.isNull() || !pointRect.isFinite())
        return PixelRect{};
    // Edges are rounded rather than the size, so rectangles with a common edge value also meet in
    // pixels. At scale 1.5, x from 1 to 2 gives 1.5 and 3, rounded to 2 and 3: width 1.
    const std::int64_t x = saturatingRound(pointRect.minX() * scale);
    const std::int64_t y = saturatingRound(pointRect.minY() * scale);
    const std::int64_t maxX = saturatingRound(pointRect.maxX() * scale);
    const std::int64_t maxY = saturatingRound(pointRect.maxY() * scale);
    return PixelRect{x, y, std::max<std::int64_t>(0, saturatingSubtract(maxX, x)),
                     std::max<std::int64_t>(0, saturatingSubtract(maxY, y))};
}

Rect ImageSpace::pointRect(const PixelRect& r) const
{
    return Rect(static_cast<double>(r.x) / scale, static_cast<double>(r.y) / scale,
                static_cast<double>(r.width) / scale, static_cast<double>(r.height) / scale);
}

} // namespace kelvra
