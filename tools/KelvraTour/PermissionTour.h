/*
 * Builds the permission window over a fake screen access once per appearance, waits until it is
 * shown, and writes one picture of each.
 */
#pragma once

#include "app/App/GuideWindow.h"
#include "app/App/PermissionWindowController.h"
#include "platform/Capture/FakeScreenCaptureAccess.h"
#include "tools/KelvraTour/TourSupport.h"

namespace kelvra::tour {

// permission-light.png, permission-dark.png: the permission window as shown.
inline bool permission(const QString& out)
{
    for (const Appearance& appearance : appearances()) {
        use(appearance);
        // Constructed after use(appearance) and inside the loop, so each picture comes from a
        // controller and fake access of its own.
        PermissionWindowController controller(std::make_shared<FakeScreenCaptureAccess>(),
                                              std::make_shared<Permissions>(Permissions::Relaunch{}));
        controller.show();
        test::waitUntilShown(*controller.window());
        writeWindow(*controller.window(), out, QStringLiteral("permission-%1.png").arg(appearance.name));
    }
    return true;
}

} // namespace kelvra::tour
