#pragma once

#include "core/Geometry/Rect.h"
#include "platform/Capture/DisplaySnapshot.h"

#include <QImage>

#include <functional>
#include <memory>

namespace kelvra {

// A running capture of an area that scrolls, stitched into one tall picture.
// The capture coordinator makes one for the area picked in scroll mode,
// starts it and ends it with its temporary keys. Main thread only.
class ScrollCapture {
public:
    virtual ~ScrollCapture() = default;

    // At most one of the two is called, once, on the main thread: onFinish
    // with the stitched picture (at the display's scale), or onCancel. Both
    // may run inside the capture's own loop.
    std::function<void(const QImage& stitched)> onFinish;
    std::function<void()> onCancel;

    // Shows the capture's frame and panel and starts capturing frames.
    virtual void start() = 0;
    // Stops and hands over what was stitched (onFinish), or cancels when
    // nothing was. Effective once; nothing after cancel().
    virtual void finish() = 0;
    // Stops, closes the frame and panel and calls onCancel. Effective once.
    virtual void cancel() = 0;
};

// Prepares a scrolling capture of an area (overlay points, origin at the top
// left of the display) of a display, showing nothing yet.
using ScrollCaptureFactory = std::function<std::unique_ptr<ScrollCapture>(const Rect& area,
                                                                         const DisplaySnapshot& snapshot)>;

} // namespace kelvra
