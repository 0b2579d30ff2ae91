#pragma once

#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Rendering/SoftShadow.h"

#include <vector>

class QPainter;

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
// pixel to one device pixel.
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

    // How many sprites were blurred since the process started; for tests.
    static int blurCount();
};

} // namespace kelvra
