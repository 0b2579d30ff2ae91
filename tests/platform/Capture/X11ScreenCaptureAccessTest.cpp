#include "platform/Capture/X11ScreenCaptureAccess.h"
#include "tests/support/EnvironmentGuard.h"

#include <gtest/gtest.h>

using namespace kelvra;

// Under XWayland the root can be read but shows only X clients, so the
// access check refuses inside a Wayland session, before asking X anything.
TEST(X11ScreenCaptureAccess, IsRefusedInsideAWaylandSession)
{
    {
        const test::EnvironmentGuard session("XDG_SESSION_TYPE", "wayland");
        EXPECT_TRUE(X11ScreenCaptureAccess::insideWaylandSession());
        EXPECT_FALSE(X11ScreenCaptureAccess().preflight());
        EXPECT_FALSE(X11ScreenCaptureAccess().request());
    }
    {
        const test::EnvironmentGuard session("XDG_SESSION_TYPE", "x11");
        const test::EnvironmentGuard display("WAYLAND_DISPLAY", "wayland-0");
        EXPECT_TRUE(X11ScreenCaptureAccess::insideWaylandSession());
        EXPECT_FALSE(X11ScreenCaptureAccess().preflight());
    }
    const test::EnvironmentGuard session("XDG_SESSION_TYPE", "x11");
    const test::EnvironmentGuard display("WAYLAND_DISPLAY", "");
    EXPECT_FALSE(X11ScreenCaptureAccess::insideWaylandSession());
}
