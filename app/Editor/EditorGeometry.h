#pragma once

#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Geometry/Size.h"
#include "core/Rendering/BackdropStyle.h"

#include <optional>

// The editor window's arithmetic, without widgets: where the image goes on
// the screen and at which zoom. View coordinates are the window's, which
// covers the screen's frame: points from the screen's top-left corner, y
// down. Image point p lies at origin + viewScale × p. Screen frames are in
// global screen points (y up).
namespace kelvra::EditorGeometry {

inline constexpr double minimumZoom = 0.1;
inline constexpr double maximumZoom = 8;
// Room kept free around the image, and below it for the palette.
inline constexpr double screenMargin = 24;
inline constexpr double paletteRoom = 150;
// How much of the image a pan always leaves on the screen.
inline constexpr double keptOnScreen = 60;

// The visible frame inset by 24 on every side, less a further 150 at the
// bottom, in view coordinates. Empty (or negative) on a tiny screen.
Rect usableRect(const Rect& frame, const Rect& visibleFrame);

// What is shown, in image points: the crop (else the whole image) grown by
// the backdrop's padding when one is shown.
Rect framedBounds(const std::optional<Rect>& crop, Size imagePoints, const std::optional<BackdropStyle>& backdrop);

struct Fit {
    double viewScale = 1;
    Point origin;
};

// The opening zoom and position: a display capture that fits the visible
// frame less the palette's room stays where it was at zoom 1; anything else
// is scaled down (never up) and centred in the usable rectangle. An empty
// usable rectangle would give a zoom of 0 or less: it gets the smallest
// zoom instead.
Fit fitToScreen(const Rect& framed, const Rect& usable, bool displaySnapshot);

// The frame of the shown rectangle on the screen, in global screen points.
Rect imageScreenFrame(const Rect& framed, double viewScale, Point origin, const Rect& screenFrame);

struct CanvasPlacement {
    // The container's frame in view coordinates, in whole points.
    Rect container;
    // The origin after keeping the image on the screen.
    Point origin;
};

// Where the visible rectangle lands: scaled, moved by the origin, and held
// so that at least 60 points of it stay within the view's size.
CanvasPlacement placeCanvas(const Rect& visibleRect, double viewScale, Point origin, Size viewSize);

// The origin that keeps `anchor` (an image point) in place when the zoom
// changes from `from` to `to`.
Point zoomedOrigin(Point origin, double from, double to, Point anchor);

// The zoom limited to 0.1 … 8; a value that is not a number stays at `current`.
double limitZoom(double zoom, double current);

} // namespace kelvra::EditorGeometry
