#pragma once

#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Rendering/SoftShadow.h"

#include <vector>

class QPainter;
class QPainterPath;
class QRectF;

namespace kelvra {

// The selection chrome from sprites made once: the chrome is drawn again at
// every repaint of a selection (a slider dragged over its style, a move, a
// resize), and blurring its frame and eight handles each time cost more than
// all else the repaint does; stroking the frame and the handles' rings came
// next. A frame is put together from the corners and edges of a small
// frame's (nine pieces), so one sprite serves frames of every size: one
// sprite for its shadow, kept per eighth of a device pixel of where its
// sides lie, and one for its stroke, kept per 256th, as finely as Qt places
// an edge. A handle's sprite holds the white disc over its shadow, and its
// ring where handles lie apart, kept per eighth of a device pixel. Sprites
// are kept per device size, blur and colour too, and laid down one sprite
// pixel to one device pixel. A rectangle's own stroke, redrawn under the
// chrome at each step of a width drag, is put together the same way.
//
// All draw in the painter's units under a transform of scale and
// translation only, and return false (drawing nothing) for anything else,
// or for a frame too small for its pieces: the caller then draws as
// SoftShadow does. Any thread.
class ChromeShadows final {
public:
    // `box` stroked in `stroke` with a pen `lineWidth` wide (flat caps,
    // mitred corners) over the shadow it casts.
    static bool paintFrame(QPainter& painter, const Rect& box, double lineWidth, const QColor& stroke,
                           const SoftShadow& shadow);
    // A white disc of `radius` at `centre` over the shadow it casts.
    static bool paintHandle(QPainter& painter, Point centre, double radius, const SoftShadow& shadow);
    // Handles as paintHandle draws them, each with a ring `ringWidth` wide
    // in `ringColor` stroked around its disc, from sprites that hold the
    // ring too. Only when no handle's sprite reaches another's, so that
    // drawing them one after another shows what drawing all discs and then
    // all rings shows; false, drawing nothing, otherwise.
    static bool paintHandles(QPainter& painter, const std::vector<Point>& centres, double radius, double ringWidth,
                             const QColor& ringColor, const SoftShadow& shadow);

    // `box` stroked with a round pen `lineWidth` wide around corners of
    // `radius` (a rounded rectangle's stroke; sharp corners for 0) and
    // filled in `color`: the outline roundedFrameOutline gives, put together
    // from a small frame's sprite as the frame's stroke is. Its sprite is
    // kept for exactly where the sides lie within their pixels, so that it
    // shows what filling the outline shows; a new one costs only the fill of
    // a small frame, where the whole frame costs Qt's rasteriser a pass over
    // every device row it spans. False, drawing nothing, for a frame too
    // small for its corners, corners too large for a sprite, or a painter
    // that does not draw over (source-over) what is there.
    static bool paintRoundedFrame(QPainter& painter, const Rect& box, double radius, double lineWidth,
                                  const QColor& color);
    // The area a round pen `lineWidth` wide covers along the outline of a
    // rectangle with corners of `radius`: the rectangle grown by half the
    // width with corners of radius + half the width, less the rectangle
    // shrunk by as much with corners of what is left of the radius (sharp
    // when the pen is wider). A rectangle thinner than the pen leaves no
    // hole. Arcs are flattened to lines no farther than `tolerance` from
    // the circle.
    static QPainterPath roundedFrameOutline(const QRectF& box, double radius, double lineWidth, double tolerance);

    // How many sprites were blurred since the process started; for tests.
    static int blurCount();
};

} // namespace kelvra
