#pragma once

#include "app/Capture/CaptureResult.h"
#include "app/Capture/CaptureSession.h"
#include "core/Capture/ShapeMask.h"
#include "core/Capture/WindowOutline.h"
#include "core/Capture/WindowInfo.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "platform/Capture/DisplaySnapshot.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra {

class Pasteboard;
class SettingsStore;
class TextRecognizer;

// What the overlays of one capture are made of: one per snapshot, all
// offering the same windows (window-list points) and sharing one session,
// and what they report back. The callbacks may run inside an overlay's own
// handler.
struct OverlayRequest {
    // Asks for a window's outline at a scale, answering later on the main
    // thread unless the receiver has gone.
    using ShapeProvider = std::function<void(std::int64_t windowID, double scale, QObject* receiver,
                                             std::function<void(std::optional<WindowOutline>)> completion)>;

    std::vector<DisplaySnapshot> snapshots;
    std::vector<WindowInfo> windows;
    std::shared_ptr<CaptureSession> session;
    ShapeProvider shapes;
    // For text mode; may be none.
    const TextRecognizer* text = nullptr;
    // Where the colour under the pointer (C) and a measured size (Return in
    // measure mode) are copied to; without one those keys do nothing.
    std::shared_ptr<Pasteboard> pasteboard;

    std::function<void(const CaptureResult& result)> onCapture;
    std::function<void()> onCancel;
    // Scroll mode picked an area (overlay points) of a display.
    std::function<void(const Rect& area, const DisplaySnapshot& snapshot)> onScroll;
};

// The overlay windows of one capture, as the capture coordinator drives
// them: shown once, dismissed once. The real ones are CaptureOverlaySet's
// windows and views. Main thread only.
class CaptureOverlays {
public:
    virtual ~CaptureOverlays() = default;

    // Shows and raises every overlay and gives the keyboard to the one
    // whose screen holds the mouse location (global screen points; a later
    // one that holds it wins), else to the first, with the crosshair cursor.
    virtual void present(std::optional<Point> mouseLocation) = 0;
    // Hides every overlay at once; safe inside an overlay's own handler.
    // Nothing happens a second time.
    virtual void dismiss() = 0;

    // The first display's overlay, for the developer options: whether it is
    // still there, its bounds (overlay points), a pose staged on it, and a
    // capture of a rectangle of it (no window outline).
    virtual bool hasFirstOverlay() const = 0;
    virtual Rect firstBounds() const = 0;
    virtual void debugShow(const QString& pose) = 0;
    virtual void capture(const Rect& localRect) = 0;
};

using OverlayFactory = std::function<std::unique_ptr<CaptureOverlays>(OverlayRequest request, SettingsStore& settings)>;

} // namespace kelvra
