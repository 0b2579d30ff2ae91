#include "platform/Capture/X11ScreenCaptureAccess.h"

#include "platform/X11/X11Connection.h"
#include "platform/X11/XcbPointer.h"

#include <QString>
#include <QtGlobal>

namespace kelvra {

bool X11ScreenCaptureAccess::insideWaylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

ScreenCaptureAccess::Refusal X11ScreenCaptureAccess::refusal()
{
    if (insideWaylandSession())
        return Refusal::waylandSession;
    return preflight() ? Refusal::none : Refusal::serverRefuses;
}

bool X11ScreenCaptureAccess::preflight()
{
    // Under XWayland the root can be read, but it holds only the X clients'
    // windows: every capture would come out empty, so access is refused and
    // the permission window explains it.
    if (insideWaylandSession())
        return false;
    x11::X11Connection* x = x11::X11Connection::shared();
    if (!x || !x->isAlive())
        return false;
    // One pixel of the root: proof that the server lets us read it.
    xcb_connection_t* c = x->get();
    return x11::takeReply(xcb_get_image_reply, c,
                          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x->root(), 0, 0, 1, 1, ~0u)) != nullptr;
}

} // namespace kelvra
