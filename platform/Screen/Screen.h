#pragma once

#include "core/Geometry/Rect.h"

#include <QPointer>
#include <QScreen>

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvra {

// One screen as the capture code sees it: its frame in global screen points
// (origin at the bottom left of the primary screen, y up) and the pixels per
// point of its display. Qt's own y-down geometry is met only where a window
// is placed or a Qt geometry is read (CoordinateSpaces::toQt / fromQt).
struct Screen {
    // The display this screen shows, as the screen-capture layer names it;
    // none when it cannot be told (then no display is ever paired with it).
    std::optional<std::uint32_t> displayID;
    Rect frame;
    double backingScaleFactor = 1;
    // The Qt screen behind it, for placing windows; null in tests.
    QPointer<QScreen> qtScreen;

    // Every screen, the primary first. Main thread only.
    static std::vector<Screen> screens();

    friend bool operator==(const Screen& a, const Screen& b)
    {
        return a.displayID == b.displayID && a.frame == b.frame && a.backingScaleFactor == b.backingScaleFactor &&
               a.qtScreen == b.qtScreen;
    }
};

} // namespace kelvra
