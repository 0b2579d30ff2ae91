#pragma once

#include "app/Pin/PinWindow.h"
#include "core/Geometry/Rect.h"
#include "platform/Screen/Screen.h"

#include <QImage>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace kelvra {

// The owner of the pinned images: what the capture coordinator pins and the
// status menu lists. The coordinator makes one and keeps it for the life of
// the program. Main thread only.
class PinManager {
public:
    // Edit on a pin: its image, the image's pixels per point and the screen
    // it is on.
    using EditHandler = std::function<void(const QImage& image, double scale, std::optional<Screen> screen)>;

    virtual ~PinManager() = default;

    // Set by the coordinator.
    EditHandler onEdit;

    // The open pins, oldest first.
    virtual std::vector<PinWindow*> pins() const = 0;
    // Shows the image (pixels per point `scale`) over `frame`, in global
    // screen points (y up), in front of everything and focused; the new pin,
    // or none when nothing could be shown.
    virtual PinWindow* pin(const QImage& image, double scale, const Rect& frame) = 0;
    // Closes one of the open pins: it leaves pins() at once.
    virtual void close(PinWindow& pin) = 0;

    // True when at least one open pin lets the mouse through.
    bool hasClickThrough() const
    {
        const std::vector<PinWindow*> open = pins();
        return std::any_of(open.begin(), open.end(), [](const PinWindow* pin) { return pin->clickThrough(); });
    }
};

} // namespace kelvra
