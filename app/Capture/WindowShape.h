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
    // Whether the rounded rectangle of the radii is the outline. Another
    // shape (a frame round a shaped client, an ellipse) gets a square hole
    // with the dim laid over what the mask leaves out, so the overlay shows
    // what the capture keeps.
    bool rounded = true;
};

// Where one window's outline request stands: asked and not answered yet, or
// answered (with no shape for a window without a usable outline). A window
// is asked once per overlay.
struct ShapeState {
    bool ready = false;
    std::optional<WindowShape> shape;
    // The whole window's outline (pixels of its frame), for a capture of all
    // its parts on every display; none when the outline does not fit the
    // window or leaves nothing out.
    std::optional<ShapeMask> whole;

    static ShapeState pending() { return {}; }
    static ShapeState answered(std::optional<WindowShape> shape, std::optional<ShapeMask> whole = std::nullopt)
    {
        return {true, std::move(shape), std::move(whole)};
    }
};

} // namespace kelvra
