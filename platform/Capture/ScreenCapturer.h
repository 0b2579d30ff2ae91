#pragma once

#include "platform/Capture/CaptureError.h"
#include "platform/Capture/Display.h"
#include "platform/Capture/DisplaySnapshot.h"

#include "core/Geometry/Rect.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace kelvra {

// How one screenshot is taken: the size of the picture (what is read is
// scaled to it when its pixels differ), whether the pointer is drawn in, and
// which part of the display is read.
struct ScreenshotConfiguration {
    QSize size;
    bool showsCursor = false;
    // Only this region, in the display's points (origin at its top left, y
    // down), at the pixels Display::regionPixels gives it; the whole display
    // when none.
    std::optional<Rect> sourceRect;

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
    // One screenshot of a display (or of the configuration's region of it) as
    // 32-bit BGRA, sRGB. A region Display::regionPixels refuses fails. Blocks;
    // any thread, several at once.
    virtual CaptureOutcome<QImage> screenshot(const Display& display, const ScreenshotConfiguration& configuration) = 0;
    // The pointer's picture and where it lies now; none when it cannot be
    // read. Blocks; any thread.
    virtual std::optional<PointerPicture> pointer() = 0;
    // Makes the first screenshot of every display cost what later ones do:
    // sets up now what a screenshot would set up on first use, keeps it, and
    // sets it up again whenever the displays change, until stop is
    // requested. Calls `warmed` after each round. A round that fails leaves
    // the screenshots as they would have been without it. Blocks; any
    // thread but the main one.
    virtual void keepWarm(std::stop_token stop, const std::function<void()>& warmed) = 0;
};

} // namespace kelvra
