#pragma once

#include "app/Support/Lucide.h"
#include "core/Capture/ShapeMask.h"
#include "core/Geometry/Rect.h"
#include "core/Measurement/PinnedMeasurement.h"
#include "platform/Screen/Screen.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra {

class SettingsStore;

// What the editor opens on: the picture with its pixels per point, the
// screen it fills, and for a display capture the selection to start cropped
// to (image points), its measurements and its window outline.
struct EditorRequest {
    QImage image;
    double scale = 1;
    Screen screen;
    std::optional<Rect> selection;
    std::vector<PinnedMeasurement> measurements;
    std::optional<ShapeMask> shape;
};

// One open editor window as the capture coordinator drives it: made hidden,
// presented, brought back to the front after a capture made over it, and
// closed. The coordinator keeps at most one. Main thread only.
class EditorController {
public:
    virtual ~EditorController() = default;

    // Called once, when the editor closes (from inside the editor's own
    // handlers).
    std::function<void()> onClose;
    // Pin: the finished image, its pixels per point and its frame in global
    // screen points.
    std::function<void(const QImage& image, double scale, const Rect& frame)> onPin;

    // Shows the window and its palette and takes the focus.
    virtual void present() = 0;
    // Activates the window again, with the canvas focused and the palette in
    // front.
    virtual void bringToFront() = 0;
    // Effective once: hides the window and its palette, calls onClose, and
    // shows the feedback (if any) as a toast with the icon.
    virtual void close(const std::optional<QString>& feedback, Lucide icon) = 0;
};

// Makes an editor for a request without showing it.
using EditorFactory = std::function<std::unique_ptr<EditorController>(EditorRequest request, SettingsStore& settings)>;

} // namespace kelvra
