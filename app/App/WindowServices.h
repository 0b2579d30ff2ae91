#pragma once

#include "app/App/LaunchAtLogin.h"
#include "app/App/Permissions.h"
#include "platform/Capture/ScreenCaptureAccess.h"
#include "platform/Keys/KeyboardMap.h"

#include <memory>

namespace kelvra {

// What the welcome and settings windows need of the rest of the program,
// made once by the shell and handed to them; tests hand fakes.
struct WindowServices {
    std::shared_ptr<ScreenCaptureAccess> access;
    std::shared_ptr<Permissions> permissions;
    std::shared_ptr<LaunchAtLogin> launchAtLogin;
    // For the shortcut fields.
    std::shared_ptr<const KeyboardMap> keyboard;
};

} // namespace kelvra
