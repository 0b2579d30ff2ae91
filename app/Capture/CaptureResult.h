#pragma once

#include "core/Capture/ShapeMask.h"
#include "core/Geometry/Rect.h"
#include "core/Measurement/PinnedMeasurement.h"
#include "platform/Screen/Screen.h"

#include <QImage>

#include <optional>
#include <vector>

namespace kelvra {

// What one capture produced, for the coordinator to open in the editor, copy,
// save, pin or show as a thumbnail. The overlay builds one and hands it over
// at once; it never keeps it.
struct CaptureResult {
    // The captured picture in pixels: the selection cut from the display's
    // snapshot, with the pinned measurements drawn in and clipped to the
    // window outline when there is one.
    QImage image;
    // Pixels per point of the picture.
    double scale = 1;
    // Where the selection lies on screen, in global screen points (origin at
    // the bottom left of the primary screen, y up).
    Rect sourceRect;
    // The screen of the captured display.
    Screen screen;
    // The whole snapshot of that display, uncropped and without measurements.
    QImage displayImage;
    // The selection in overlay points (origin at the top left of the
    // display, y down).
    Rect selection;
    // The overlay's pinned measurements at the moment of the capture, in
    // overlay points, oldest first.
    std::vector<PinnedMeasurement> measurements;
    // The window outline the picture was clipped with; none for areas and
    // whole displays.
    std::optional<ShapeMask> shape;
    // False for every overlay capture; true only for a result the
    // coordinator builds from a scrolling capture, whose picture does not
    // come from a display snapshot.
    bool standalone = false;
};

} // namespace kelvra
