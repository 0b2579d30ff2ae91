#pragma once

#include "platform/Capture/CaptureError.h"
#include "platform/Capture/DisplaySnapshot.h"
#include "platform/Capture/ScreenCapturer.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra {

// Freezes every display at once: one screenshot request per display, all
// running side by side off the main thread, then each picture paired with the
// screen of its display on the main thread.
class ScreenSnapshotService final {
public:
    using ScreenLookup = std::function<std::optional<Screen>(std::uint32_t displayID)>;
    using Completion = std::function<void(CaptureOutcome<std::vector<DisplaySnapshot>>)>;

    ScreenSnapshotService(std::shared_ptr<ScreenCapturer> capturer, ScreenLookup screenForDisplay);

    // A full-resolution screenshot of the display: its size in points times
    // its scale, each rounded to whole pixels with halves away from zero.
    static ScreenshotConfiguration configuration(const Display& display, bool showCursor);
    // One display's screenshot. A picture that comes back empty counts as a
    // failure. Blocks; any thread.
    static CaptureOutcome<RawShot> capture(ScreenCapturer& capturer, const Display& display, bool showCursor);

    // Snapshots of all displays in the system's display order, each with its
    // screen, scale (image width / screen frame width) and place in the root.
    // The pictures are taken without the pointer; with showCursor each
    // snapshot carries the pointer's picture beside it. Displays without a
    // screen are left out with a logged line. Fails with the first error of
    // any display (the others' pictures are dropped), or with noDisplays when
    // no display is listed or none is left. Call on the main thread; the
    // completion runs there later, unless the receiver is gone by then.
    void snapshotAllDisplays(bool showCursor, QObject* receiver, Completion completion) const;

private:
    std::shared_ptr<ScreenCapturer> m_capturer;
    ScreenLookup m_screenForDisplay;
};

} // namespace kelvra
