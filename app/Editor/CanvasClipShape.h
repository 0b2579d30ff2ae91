#pragma once

#include <QPainterPath>

namespace kelvra {

// A shape the canvas is cut to (the window's outline, the backdrop's
// rounded corners), in image points: its bounding rectangle but within
// `cornerRadius` of a corner, where it may be rounded.
struct CanvasClipShape {
    QPainterPath path;
    double cornerRadius = 0;

    friend bool operator==(const CanvasClipShape&, const CanvasClipShape&) = default;
};

} // namespace kelvra
