/*
 * Works out where the framed image lies in the editor's view and on the screen. A zoom and an
 * origin place it: a point p is drawn at origin + zoom × p. fitToScreen gives the first pair from
 * the results of usableRect and framedBounds, while zoomedOrigin and placeCanvas adjust the origin
 * for a new zoom or position. The functions keep no state.
 */
#include "app/Editor/EditorGeometry.h"

#include "core/Geometry/Rounding.h"

#include <algorithm>
#include <cmath>

namespace kelvra::EditorGeometry {

Rect usableRect(const Rect& frame, const Rect& visibleFrame)
{
    // Here y counts from the frame's maxY edge: a frame ending at 900 and a visible part ending at
    // 875 give 25 plus the margin.
    return Rect(visibleFrame.minX() - frame.minX() + screenMargin, frame.maxY() - visibleFrame.maxY() + screenMargin,
                visibleFrame.width() - 2 * screenMargin, visibleFrame.height() - 2 * screenMargin - paletteRoom);
}

Rect framedBounds(const std::optional<Rect>& crop, Size imagePoints, const std::optional<BackdropStyle>& backdrop)
{
    const Rect shown = crop ? *crop : Rect(0, 0, imagePoints.width, imagePoints.height);
    if (!backdrop)
        return shown;
    // A negative inset grows the rectangle, so without a crop it starts at minus the padding.
    return shown.insetBy(-backdrop->padding, -backdrop->padding);
}

Fit fitToScreen(const Rect& framed, const Rect& usable, bool displaySnapshot)
{
    // Undoes the margins but not paletteRoom.
    if (displaySnapshot && usable.insetBy(-screenMargin, -screenMargin).contains(framed))
        return Fit{1, Point{0, 0}};
    // No room at all (a screen of a few dozen points) leaves the usable
    // rectangle with no or a negative size: the ratios would give a zoom
    // of zero, a negative one, or (the rectangle standardized) a
    // meaningless one.
    const bool roomLeft = usable.size.width > 0 && usable.size.height > 0;
    double scale = roomLeft ? std::min({usable.width() / framed.width(), usable.height() / framed.height(), 1.0})
                            : minimumZoom;
    if (!(scale > 0))
        scale = minimumZoom;
    // Makes both centres meet: usable middle 500, framed middle 1000 and scale 0.5 give origin 0.
    return Fit{scale, Point{usable.midX() - framed.midX() * scale, usable.midY() - framed.midY() * scale}};
}

Rect imageScreenFrame(const Rect& framed, double viewScale, Point origin, const Rect& screenFrame)
{
    const Rect r(framed.minX() * viewScale + origin.x, framed.minY() * viewScale + origin.y,
                 framed.width() * viewScale, framed.height() * viewScale);
    // Turns y back: on a screen from 0 to 900, a view span of 100 to 300 starts at 600.
    return Rect(screenFrame.minX() + r.minX(), screenFrame.maxY() - r.maxY(), r.width(), r.height());
}

CanvasPlacement placeCanvas(const Rect& visibleRect, double viewScale, Point origin, Size viewSize)
{
    const double width = roundHalfAwayFromZero(visibleRect.width() * viewScale);
    const double height = roundHalfAwayFromZero(visibleRect.height() * viewScale);
    const double x = visibleRect.minX() * viewScale + origin.x;
    const double y = visibleRect.minY() * viewScale + origin.y;
    // Raised first, then lowered: on a view narrower than 120 points the
    // far edge wins.
    const double keptX = std::min(std::max(x, keptOnScreen - width), viewSize.width - keptOnScreen);
    const double keptY = std::min(std::max(y, keptOnScreen - height), viewSize.height - keptOnScreen);
    // Takes the unrounded correction, so rounding the canvas position never builds up in the
    // origin.
    const Point kept{origin.x + keptX - x, origin.y + keptY - y};
    return CanvasPlacement{
        Rect(roundHalfAwayFromZero(keptX), roundHalfAwayFromZero(keptY), width, height),
        kept,
    };
}

Point zoomedOrigin(Point origin, double from, double to, Point anchor)
{
    const Point at{origin.x + from * anchor.x, origin.y + from * anchor.y};
    // From zoom 1 to 2 with origin 10 and anchor 100, the anchor stays at 110 and the origin
    // becomes -90.
    return Point{at.x - to * anchor.x, at.y - to * anchor.y};
}

double limitZoom(double zoom, double current)
{
    // A NaN would pass through the clamp unchanged.
    if (std::isnan(zoom))
        return current;
    return std::clamp(zoom, minimumZoom, maximumZoom);
}

} // namespace kelvra::EditorGeometry
