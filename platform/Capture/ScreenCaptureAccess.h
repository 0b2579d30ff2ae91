#pragma once

// Whether this process may read the screen. On X11 any client may read the
// root window, so access is granted where the root can be read and refused
// where it cannot (no X server, as in a Wayland session without X11).
namespace kelvra::ScreenCaptureAccess {

// Whether the screen can be read now. Asks nothing of the user.
bool preflight();
// Asks for access. X11 has no prompt to show, so this answers as preflight.
bool request();

} // namespace kelvra::ScreenCaptureAccess
