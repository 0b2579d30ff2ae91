#pragma once

#include "app/Editor/EditorWindowController.h"
#include "core/Capture/ShapeMask.h"
#include "core/Geometry/Rect.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

// The editor window as the editor benchmarks open it: over a screen of the
// window's size at the capture's scale, with no picture of the screen behind
// it, shown and painted once.
namespace kelvra::bench {

// Lets the windows paint what their last change made dirty, as the event
// loop does between two inputs.
void paintPending();

// Runs the event loop until the main scheduler's clock reads `seconds`:
// timed steps (an animation's frames) run as they would on screen.
void runEventLoopUntil(double seconds);

struct EditorOpening {
    // The capture within the image when the image is a whole display.
    std::optional<Rect> selection;
    // A window capture's outline.
    std::optional<ShapeMask> outline;
    // Runs on the editor before it is shown: a document, a tool, a backdrop.
    std::function<void(EditorWindowController&)> prepare;
};

// Registers the settings' defaults, builds the editor on `image` and shows
// it; the copies go to `pasteboard`.
std::unique_ptr<EditorWindowController> showEditor(const QImage& image, double scale, QSize window,
                                                   SettingsStore& settings, std::shared_ptr<Pasteboard> pasteboard,
                                                   EditorOpening opening = {});

} // namespace kelvra::bench
