#include "platform/Capture/X11ScreenCaptureAccess.h"

#include "platform/X11/X11Connection.h"
#include "platform/X11/XcbPointer.h"

namespace kelvra {

bool X11ScreenCaptureAccess::preflight()
{
    x11::X11Connection* x = x11::X11Connection::shared();
    if (!x || !x->isAlive())
        return false;
    // One pixel of the root: proof that the server lets us read it.
    xcb_connection_t* c = x->get();
    return x11::takeReply(xcb_get_image_reply, c,
                          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x->root(), 0, 0, 1, 1, ~0u)) != nullptr;
}

} // namespace kelvra
