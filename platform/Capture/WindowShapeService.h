#pragma once

#include "core/Capture/ShapeMask.h"
#include "platform/Screen/DisplayLayout.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

// Window outlines: the shape a window shows on screen, for the highlight and
// the captured image to follow rounded corners.
namespace kelvra::WindowShapeService {

// The outline of a window of the window list (its number there) as an alpha
// mask over its bounds there (the window with its frame), the bounds' size in
// points times the scale, rounded half away from zero: solid inside, with the
// edge of rounded corners kept. It is the X shape of the window's top-level
// frame, so a rectangular window gives a mask that is 255 everywhere. None
// when the window is not on screen, a side is below one pixel, the shape is
// empty or the server cannot be read. Never draws the pointer.
// Blocks; any thread. The layout relates the window's pixels to points.
std::optional<ShapeMask> mask(std::int64_t windowID, double scale, const DisplayLayout& layout);

// The same off the main thread with the current layout. Call on the main
// thread; the completion runs there later, unless the receiver is gone.
void mask(std::int64_t windowID, double scale, QObject* receiver,
          std::function<void(std::optional<ShapeMask>)> completion);

} // namespace kelvra::WindowShapeService
