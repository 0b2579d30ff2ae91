#pragma once

#include "app/Capture/CaptureResult.h"
#include "app/Thumbnail/ThumbnailWindow.h"
#include "core/Geometry/Rect.h"

#include <QImage>

#include <functional>

namespace kelvra {

class HotkeyManager;

// The owner of the floating thumbnail cards at the bottom right of the
// screen: what the thumbnail action shows. The capture coordinator makes one
// and keeps it for the life of the program; it hides the cards while a
// capture runs. Main thread only.
class ThumbnailManager {
public:
    virtual ~ThumbnailManager() = default;

    // Edit on a card; the card is still open while this runs.
    std::function<void(ThumbnailWindow& card)> onEdit;
    // Pin on a card: its image, pixels per point and frame in global screen
    // points.
    std::function<void(const QImage& image, double scale, const Rect& frame)> onPin;

    // True while the coordinator has ordered the cards out. Only a change
    // acts: true ends the hover and orders every card out, false orders every
    // card front again.
    virtual bool hidden() const = 0;
    virtual void setHidden(bool hidden) = 0;

    // The global shortcuts for a hovered card's keys (and the coordinator's
    // scrolling capture); set at start-up, none before.
    virtual HotkeyManager* hotkeys() const = 0;
    virtual void setHotkeys(HotkeyManager* hotkeys) = 0;

    // A new card for the capture, newest in the stack.
    virtual void show(const CaptureResult& result) = 0;
    // Shows the newest card as if the pointer were on it (a developer option).
    virtual void debugHover() = 0;
};

} // namespace kelvra
