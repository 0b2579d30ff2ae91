#pragma once

#include "app/Capture/CaptureMode.h"
#include "app/Capture/DesktopPicture.h"
#include "core/Measurement/MeasureAxis.h"

#include <functional>
#include <vector>

namespace kelvra {

// The state the overlays of all displays of one capture share: the mode and
// the axis measure mode shows. The coordinator makes one per capture and
// hands it to every overlay view; each view adds one observer when it is
// made (holding itself weakly). Whoever changes mode or axis calls notify()
// afterwards, and only when the value really changed. Main thread only.
class CaptureSession final {
public:
    using Observer = std::function<void()>;

    explicit CaptureSession(CaptureMode mode) : mode(mode) {}

    CaptureMode mode;
    MeasureAxis axis = MeasureAxis::both;
    // Every display's frozen picture, for what crosses a display's edge;
    // empty when the overlays know only their own.
    DesktopPicture desktop;
    // Never removed: they live as long as the session.
    std::vector<Observer> observers;

    // Calls every observer once, in the order they were added.
    void notify() const;
};

} // namespace kelvra
