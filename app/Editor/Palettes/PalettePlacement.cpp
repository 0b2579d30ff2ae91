#include "app/Editor/Palettes/PalettePlacement.h"

#include "app/Support/OverlayText.h"
#include "core/Geometry/Rounding.h"


#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// What lies between the menu's text and the palette's edge: 8 before the
// divider, 5 after it, the 11-point chevron and 7 at the end.
constexpr double menuChrome = 8 + 5 + 11 + 7;
// How far a palette may hang over the visible frame.
constexpr double overhang = 4;
// The palette's padding, and the gap the user sees between image and rows.
constexpr double padding = 16;
constexpr double gap = 12;

double clampOrigin(double origin, double low, double high, double length)
{
    return std::min(std::max(origin, low), std::max(low, high - length));
}

} // namespace

double menuWidth(ColorFormat format)
{
    // The font the menu's label is drawn in.
    return std::ceil(OverlayText::font(11, QFont::DemiBold, false).typographicWidth(shortTitle(format))) + menuChrome;
}

double trailingSlack()
{
    static const double slack = [] {
        double widest = 0;
        for (const ColorFormat format : allColorFormats)
            widest = std::max(widest, menuWidth(format));
        return widest;
    }();
    return slack;
}

PalettePlacement placePalette(Size size, const Rect& visibleFrame, const std::optional<Rect>& anchor,
                              const std::optional<PalettePin>& userPin, double slack)
{
    const Rect bounds = visibleFrame.insetBy(-overhang, -overhang);
    double centreX = 0;
    double y = 0;
    bool opensUp = false;
    if (userPin) {
        // The edge the user left it at stays; it keeps opening that way.
        centreX = userPin->x;
        opensUp = userPin->opensUp;
        y = opensUp ? userPin->bottom : userPin->top - size.height;
    } else {
        const Rect a = anchor.value_or(visibleFrame);
        // The visible rows, without the slack on their right, are centred
        // on the image.
        centreX = a.midX() + slack / 2;
        const double below = a.minY() - gap + padding - size.height;
        const double above = a.maxY() + gap - padding;
        if (below >= bounds.minY()) {
            y = below;
        } else if (above + size.height <= bounds.maxY()) {
            y = above;
            opensUp = true;
        } else {
            y = bounds.minY();
            opensUp = true;
        }
    }
    const double x = clampOrigin(centreX - size.width / 2, bounds.minX(), bounds.maxX(), size.width);
    y = clampOrigin(y, bounds.minY(), bounds.maxY(), size.height);
    return PalettePlacement{
        Rect(roundHalfAwayFromZero(x), roundHalfAwayFromZero(y), size.width, size.height),
        opensUp,
    };
}

} // namespace kelvra
