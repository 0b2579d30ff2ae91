#pragma once

#include "core/Geometry/PixelRect.h"
#include "platform/X11/X11Connection.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvra::x11 {

// What the window list and the window outlines read of one top-level window.
struct X11Window {
    xcb_window_t id = XCB_WINDOW_NONE;
    // Mapped, and so are all its ancestors: it is on screen.
    bool viewable = false;
    bool overrideRedirect = false;
    // The window itself, in root pixels.
    PixelRect client;
    // The window with the frame its window manager draws around it
    // (_NET_FRAME_EXTENTS); the client when there is none.
    PixelRect outer;
    std::optional<std::uint32_t> pid;
    QString title;
    QString className;
    std::vector<xcb_atom_t> types;
    std::vector<xcb_atom_t> states;
    // _NET_WM_WINDOW_OPACITY as 0...1.
    std::optional<double> opacity;
};

// The window with the frame its window manager says it drew around it
// (_NET_FRAME_EXTENTS: left, right, top, bottom), each side at most the
// window's own width or height.
PixelRect withFrame(const PixelRect& client, std::uint32_t left, std::uint32_t right, std::uint32_t top,
                    std::uint32_t bottom);

// Reads the windows with all requests sent before the first reply is awaited.
// A window that no longer exists gives nothing.
std::vector<std::optional<X11Window>> readWindows(X11Connection& x, const std::vector<xcb_window_t>& ids);

// The top-level windows from the back to the front: the window manager's
// client list when one runs, else the root's children.
std::vector<xcb_window_t> stackingOrder(X11Connection& x);

// A window named by a property of another (WINDOW, one value); none when it
// is not set.
std::optional<xcb_window_t> windowProperty(X11Connection& x, xcb_window_t window, const char* name);

// Whether an EWMH window manager runs now.
bool windowManagerRuns(X11Connection& x);

// The child of the root that holds the window (the frame its window manager
// put around it, or the window itself); none when it is gone.
std::optional<xcb_window_t> topLevelAncestor(X11Connection& x, xcb_window_t window);

} // namespace kelvra::x11
