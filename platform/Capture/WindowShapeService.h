#pragma once

#include "core/Capture/WindowOutline.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

namespace kelvra {

// Window outlines: the shape a window shows on screen, for the highlight and
// the captured image to follow rounded corners. X11WindowShapeService reads
// the X server; FakeWindowShapeService serves tests.
class WindowShapeService {
public:
    using Completion = std::function<void(std::optional<WindowOutline>)>;

    virtual ~WindowShapeService() = default;

    // The outline of a window of the window list (its number there) as an
    // alpha mask over its bounds there (the window with its frame), the
    // bounds' size in points times the scale, rounded half away from zero:
    // solid inside, with the edge of rounded corners kept. The mask covers
    // only what of the window lies on the displays or within a margin of
    // them, however large the window claims to be. None when the
    // window is not on screen, a side is below one pixel or the outline
    // cannot be read. Call on the main thread; the work runs off it and the
    // completion runs on it later, unless the receiver is gone by then.
    virtual void mask(std::int64_t windowID, double scale, QObject* receiver, Completion completion) = 0;
};

} // namespace kelvra
