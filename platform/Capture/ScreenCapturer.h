#pragma once

#include "platform/Capture/CaptureError.h"
#include "platform/Capture/Display.h"

#include <QImage>
#include <QSize>

#include <vector>

namespace kelvra {

// How one screenshot is taken: the size of the picture (the display is
// scaled to it when its pixels differ) and whether the pointer is drawn in.
struct ScreenshotConfiguration {
    QSize size;
    bool showsCursor = false;

    friend bool operator==(const ScreenshotConfiguration&, const ScreenshotConfiguration&) = default;
};

// The system's screen-capture service: which displays there are and one
// screenshot of one of them. X11ScreenCapturer reads the X server;
// FakeScreenCapturer serves tests.
class ScreenCapturer {
public:
    virtual ~ScreenCapturer() = default;

    // The displays in the system's order. Main thread.
    virtual CaptureOutcome<std::vector<Display>> shareableDisplays() = 0;
    // One screenshot of a display as 32-bit BGRA, sRGB. Blocks; any thread,
    // several at once.
    virtual CaptureOutcome<QImage> screenshot(const Display& display, const ScreenshotConfiguration& configuration) = 0;
};

} // namespace kelvra
