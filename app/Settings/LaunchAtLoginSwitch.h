#pragma once

#include "app/App/LaunchAtLogin.h"

#include <memory>

namespace kelvra {

class Switch;

// Makes a switch the "Launch at login" control: it shows `initial` (set
// without running any handler), and each change switches the login item.
// When that fails, the switch is put back to the item's real status without
// a message. Putting it back is a change too, so the handler runs once more
// with the restored state, which the item may refuse again; the switch then
// shows the real status.
void bindLaunchAtLogin(Switch& control, std::shared_ptr<LaunchAtLogin> launchAtLogin, bool initial);

} // namespace kelvra
