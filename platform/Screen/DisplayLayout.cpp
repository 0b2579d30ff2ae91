/*
 * Ties each display's root pixels to a frame and scale in points, then converts pixel rectangles
 * through that table. make fills it; windowListRect takes one area from areaFor and applies its
 * offset and scale to the whole rectangle, even one spanning several displays.
 */
#include "platform/Screen/DisplayLayout.h"

#include "platform/Screen/CoordinateSpaces.h"

namespace kelvra {

DisplayLayout DisplayLayout::make(const std::vector<Monitor>& monitors, const std::vector<Screen>& screens)
{
    std::vector<DisplayArea> areas;
    areas.reserve(monitors.size());
    for (const Monitor& monitor : monitors) {
        DisplayArea area{monitor.displayID, monitor.pixels, monitor.pixels.cgRect(), 1};
        if (const auto screen = CoordinateSpaces::screen(monitor.displayID, screens)) {
            area.frame = Rect(CoordinateSpaces::cgOrigin(*screen, screens), screen->frame.size);
            area.scale = screen->backingScaleFactor;
        }
        areas.push_back(area);
    }
    return DisplayLayout(std::move(areas));
}

// The pointer leads into m_areas, so it must not outlive this layout.
const DisplayArea* DisplayLayout::areaFor(const PixelRect& pixels) const
{
    const DisplayArea* best = m_areas.empty() ? nullptr : &m_areas.front();
    std::int64_t bestOverlap = 0;
    for (const DisplayArea& area : m_areas) {
        const PixelRect overlap = area.pixels.intersection(pixels);
        const std::int64_t size = overlap.isEmpty() ? 0 : overlap.width * overlap.height;
        // The strict comparison keeps the earlier area on a tie.
        if (size > bestOverlap) {
            best = &area;
            bestOverlap = size;
        }
    }
    return best;
}

Rect DisplayLayout::windowListRect(const PixelRect& pixels) const
{
    const DisplayArea* area = areaFor(pixels);
    // Written as a negation so that a NaN scale is caught along with zero and negative ones.
    if (!area || !(area->scale > 0))
        return pixels.cgRect();
    const double scale = area->scale;
    // With pixels starting at 1920, a frame at 960 and scale 2, pixel 2120 lands at 960 + 200 / 2
    // = 1060.
    return Rect(area->frame.minX() + double(pixels.x - area->pixels.x) / scale,
                area->frame.minY() + double(pixels.y - area->pixels.y) / scale, double(pixels.width) / scale,
                double(pixels.height) / scale);
}

} // namespace kelvra
