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
    // The frame without the panels and docks the desktop keeps for itself
    // (Qt's available geometry), in global screen points like `frame`.
    Rect visibleFrame;

    // Every screen, the primary first. Main thread only.
    static std::vector<Screen> screens();
    // The screen of the window that has the keyboard focus, else the primary
    // screen; none when there is no screen at all. Main thread only.
    static std::optional<Screen> main();
    // The screen for a Qt screen; none for a null one. Main thread only.
    static std::optional<Screen> of(QScreen* qtScreen);

    friend bool operator==(const Screen& a, const Screen& b)
    {
        return a.displayID == b.displayID && a.frame == b.frame && a.backingScaleFactor == b.backingScaleFactor &&
               a.qtScreen == b.qtScreen && a.visibleFrame == b.visibleFrame;
    }
};

} // namespace kelvra
