#pragma once

#include "core/Geometry/PixelRect.h"
#include "core/Geometry/Rect.h"
#include "platform/Screen/Screen.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvra {

// One display as the X server has it: its pixels in the root window.
struct Monitor {
    std::uint32_t displayID = 0;
    PixelRect pixels;

    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// Where each display's pixels lie in window-list points. The X server reports
// windows in root pixels; the window list and the overlays work in points of
// the screens Qt shows. Qt scales each screen around its own top-left corner,
// so a pixel maps to points through the display it lies on.
struct DisplayArea {
    std::uint32_t displayID = 0;
    PixelRect pixels;
    // Window-list points: origin at the top left of the primary screen.
    Rect frame;
    // Pixels per point.
    double scale = 1;

    friend bool operator==(const DisplayArea&, const DisplayArea&) = default;
};

class DisplayLayout {
public:
    DisplayLayout() = default;
    explicit DisplayLayout(std::vector<DisplayArea> areas) : m_areas(std::move(areas)) {}

    // Pairs each monitor with the screen of the same display. A monitor that
    // no screen shows keeps its pixels as points (scale 1).
    static DisplayLayout make(const std::vector<Monitor>& monitors, const std::vector<Screen>& screens);

    const std::vector<DisplayArea>& areas() const { return m_areas; }
    // The area a pixel rectangle belongs to: the one it overlaps most, else
    // the first. None when there is no area.
    const DisplayArea* areaFor(const PixelRect& pixels) const;
    // A rectangle of root pixels in window-list points, through the display
    // it belongs to (unchanged when there is none).
    Rect windowListRect(const PixelRect& pixels) const;

private:
    std::vector<DisplayArea> m_areas;
};

} // namespace kelvra
