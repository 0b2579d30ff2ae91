/*
 * Makes the X11 implementations of the screen services and bundles them for the rest of the
 * program.
 */
#include "app/App/PlatformServices.h"

#include "platform/Capture/X11ScreenCaptureAccess.h"
#include "platform/Capture/X11ScreenCapturer.h"
#include "platform/Capture/X11WindowList.h"
#include "platform/Capture/X11WindowShapeService.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Screen/X11DisplayLayoutSource.h"

namespace kelvra {

PlatformServices PlatformServices::x11()
{
    // One display source, handed to the capturer, the window list and the shape service as well as
    // to the caller, so they share a single object.
    auto displays = std::make_shared<X11DisplayLayoutSource>();
    return PlatformServices{
        displays,
        std::make_shared<X11ScreenCapturer>(displays),
        std::make_shared<X11WindowList>(displays),
        std::make_shared<X11WindowShapeService>(displays),
        std::make_shared<X11ScreenCaptureAccess>(),
        [](std::uint32_t displayID) { return CoordinateSpaces::screen(displayID); },
    };
}

} // namespace kelvra
