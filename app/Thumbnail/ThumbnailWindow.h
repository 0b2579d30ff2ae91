#pragma once

#include "core/Capture/ShapeMask.h"
#include "core/Geometry/Rect.h"
#include "core/Measurement/PinnedMeasurement.h"
#include "platform/Screen/Screen.h"

#include <QImage>

#include <optional>
#include <vector>

namespace kelvra {

// What a thumbnail keeps of the display it was captured on, so that Edit
// reopens the capture as it was taken: the whole display's picture, the
// selection on it (overlay points), its measurements and window outline.
struct ThumbnailDisplay {
    QImage displayImage;
    Rect selection;
    std::vector<PinnedMeasurement> measurements;
    std::optional<ShapeMask> shape;
};

// One floating thumbnail card as the capture coordinator sees it. The
// thumbnail manager owns it.
class ThumbnailWindow {
public:
    virtual ~ThumbnailWindow() = default;

    virtual QImage image() const = 0;
    // Pixels per point of the image.
    virtual double scale() const = 0;
    // The screen the card belongs to; none once that screen has gone.
    virtual std::optional<Screen> homeScreen() const = 0;
    // Only the newest card keeps its display; none for the others and for a
    // capture that did not come from a display (a scrolling capture).
    virtual const std::optional<ThumbnailDisplay>& display() const = 0;
};

} // namespace kelvra
