#pragma once

#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Rendering/SoftShadow.h"

class QPainter;

namespace kelvra {

// The selection chrome's shadows from sprites blurred once: the chrome is
// drawn again at every repaint of a selection (a slider dragged over its
// style, a move, a resize), and blurring its frame and eight handles each
// time cost more than all else the repaint does. A frame's shadow is put
// together from the corners and edges of a small frame's (nine pieces), so
// one sprite serves frames of every size; a handle's sprite holds the white
// disc over its shadow. Sprites are kept per device size, blur, colour and
// eighth of a device pixel of position.
//
// Both draw in the painter's units under a transform of scale and
// translation only, and return false (drawing nothing) for anything else,
// or for a frame too small for its pieces: the caller then draws as
// SoftShadow does. Any thread.
class ChromeShadows final {
public:
    // The shadow that `box` stroked in `stroke` with a pen `lineWidth` wide
    // (flat caps, mitred corners) casts; not the stroke itself.
    static bool paintFrameShadow(QPainter& painter, const Rect& box, double lineWidth, const QColor& stroke,
                                 const SoftShadow& shadow);
    // A white disc of `radius` at `centre` over the shadow it casts.
    static bool paintHandle(QPainter& painter, Point centre, double radius, const SoftShadow& shadow);

    // How many sprites were blurred since the process started; for tests.
    static int blurCount();
};

} // namespace kelvra
