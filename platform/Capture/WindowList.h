#pragma once

#include <QList>
#include <QVariantMap>

// The system's window list, read from the X server.
namespace kelvra::WindowList {

// The windows on screen, front to back, as the dictionaries
// WindowInfo::parse reads: "kCGWindowNumber" (the X window), "kCGWindowOwnerPID"
// (_NET_WM_PID, 0 when unknown), "kCGWindowOwnerName" (the WM_CLASS class),
// "kCGWindowName" (the title), "kCGWindowBounds" (the window with its frame,
// in window-list points), "kCGWindowLayer" and "kCGWindowAlpha". Windows come
// from the window manager's stacking list, or from the root's children when
// no window manager runs. Empty without an X server. Main thread.
QList<QVariantMap> copyWindowInfo();

} // namespace kelvra::WindowList
