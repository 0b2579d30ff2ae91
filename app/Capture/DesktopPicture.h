#pragma once

#include "core/Geometry/PixelPoint.h"
#include "core/Geometry/PixelRect.h"
#include "platform/Capture/DisplaySnapshot.h"

#include <QImage>

#include <vector>

namespace kelvra {

// The frozen pictures of every display of one capture, laid out as the X
// root has them. A display's overlay shows only its own picture; what
// crosses a display's edge (a window on two monitors, the loupe beside an
// edge) is read from here. Root pixels throughout.
class DesktopPicture final {
public:
    DesktopPicture() = default;
    explicit DesktopPicture(std::vector<DisplaySnapshot> displays) : m_displays(std::move(displays)) {}

    const std::vector<DisplaySnapshot>& displays() const { return m_displays; }

    // The root pixels a display's picture covers.
    static PixelRect pixelsOf(const DisplaySnapshot& display);
    // The display's picture with the pointer it carries drawn in where it
    // was; the picture itself when it carries none or the pointer lies off
    // it.
    static QImage withPointer(const DisplaySnapshot& display);

    // The smallest rectangle holding every part of `area` that some display
    // shows; empty when none shows any of it.
    PixelRect shownPart(const PixelRect& area) const;
    // The pixels of `area`: each display's where it shows them (`own`'s
    // taken from `ownPixels`, a picture of its size that holds the pointer
    // already, see withPointer), transparent where no display does. The
    // pointer is drawn in over the other displays' pixels when the displays
    // carry it.
    QImage picture(const PixelRect& area, const DisplaySnapshot& own, const QImage& ownPixels) const;
    // The same without a display's pixels of its own, and without the
    // pointer: the screen as the overlays show it.
    QImage shown(const PixelRect& area) const;

private:
    QImage compose(const PixelRect& area, const DisplaySnapshot* own, const QImage* ownPixels, bool pointer) const;

    std::vector<DisplaySnapshot> m_displays;
};

} // namespace kelvra
