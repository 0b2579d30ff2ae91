#pragma once

#include <QList>
#include <QVariantMap>

namespace kelvra {

// The system's window list. X11WindowList reads the X server; FakeWindowList
// serves tests.
class WindowList {
public:
    virtual ~WindowList() = default;

    // The windows on screen, front to back, as the dictionaries
    // WindowInfo::parse reads: "kCGWindowNumber" (the system's window
    // number), "kCGWindowOwnerPID" (0 when unknown), "kCGWindowOwnerName",
    // "kCGWindowName" (the title), "kCGWindowBounds" (the window with its
    // frame, in window-list points), "kCGWindowLayer" and "kCGWindowAlpha".
    // Empty when the list cannot be read. Main thread.
    virtual QList<QVariantMap> copyWindowInfo() = 0;
};

} // namespace kelvra
