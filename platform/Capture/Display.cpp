/*
 * Converts a region from a display's points to root pixels, working in display-local pixels until
 * the last step; the size is settled first because each axis's start is then checked against it.
 */
#include "platform/Capture/Display.h"

#include "core/Geometry/Rounding.h"

#include <cmath>

namespace kelvra {

namespace {

// Moves a start back inside [0, limit - length] when rounding put it at most
// one pixel outside; none when it lies further out.
std::optional<std::int64_t> insideByRounding(std::int64_t start, std::int64_t length, std::int64_t limit)
{
    // Skipping the far-edge check here relies on the caller having refused a length above limit.
    if (start == -1)
        return 0;
    // At scale 1.5 on 150 pixels, x 33 and width 67 round to 50 and 101, ending at 151, so the
    // start becomes 49.
    if (start + length == limit + 1)
        return start - 1;
    if (start < 0 || start + length > limit)
        return std::nullopt;
    return start;
}

} // namespace

std::optional<PixelRect> Display::regionPixels(const Rect& region) const
{
    return kelvra::regionPixels(region, pointPixelScale, pixels);
}

std::optional<PixelRect> regionPixels(const Rect& region, double scale, const PixelRect& displayPixels)
{
    if (!region.isFinite() || region.isNull() || !std::isfinite(scale) || scale <= 0)
        return std::nullopt;
    const std::int64_t width = saturatingRound(region.width() * scale);
    const std::int64_t height = saturatingRound(region.height() * scale);
    // A side under half a pixel rounds to 0 and is refused.
    if (width <= 0 || height <= 0 || width > displayPixels.width || height > displayPixels.height)
        return std::nullopt;
    const auto x = insideByRounding(saturatingRound(region.minX() * scale), width, displayPixels.width);
    const auto y = insideByRounding(saturatingRound(region.minY() * scale), height, displayPixels.height);
    if (!x || !y)
        return std::nullopt;
    return PixelRect{displayPixels.x + *x, displayPixels.y + *y, width, height};
}

} // namespace kelvra
