#pragma once

#include "platform/Capture/ScreenCaptureAccess.h"

namespace kelvra {

// On X11 any client may read the root window, so access is granted where the
// root can be read and refused where it cannot (no X server, as in a Wayland
// session without X11). Inside a Wayland session it is refused too: there
// the X server sees only the other X clients. X11 has no prompt to show:
// request() answers as preflight().
class X11ScreenCaptureAccess final : public ScreenCaptureAccess {
public:
    bool preflight() override;
    bool request() override { return preflight(); }
    Refusal refusal() override;

    // XDG_SESSION_TYPE is "wayland", or WAYLAND_DISPLAY is set.
    static bool insideWaylandSession();
};

} // namespace kelvra
