#pragma once

#include "core/Capture/CornerRadii.h"
#include "core/Capture/ShapeMask.h"

#include <optional>

namespace kelvra {

// A window's outline as the overlay uses it: the visible part of its alpha
// mask (pixels) and its corner radii (points). It rounds the highlight's hole
// and clips the captured picture.
struct WindowShape {
    ShapeMask mask;
    CornerRadii radii;
};

// Where one window's outline request stands: asked and not answered yet, or
// answered (with no shape for a window without a usable outline). A window
// is asked once per overlay.
struct ShapeState {
    bool ready = false;
    std::optional<WindowShape> shape;

    static ShapeState pending() { return {}; }
    static ShapeState answered(std::optional<WindowShape> shape) { return {true, std::move(shape)}; }
};

} // namespace kelvra
