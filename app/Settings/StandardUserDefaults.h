#pragma once

#include "platform/UserDefaults/JsonFileUserDefaults.h"

#include <memory>

namespace kelvra {

// The user defaults the program runs on: the settings file in the user's
// config folder, its problems (a broken file set aside, a failed write)
// written to the "app" log.
std::unique_ptr<JsonFileUserDefaults> makeStandardUserDefaults();

} // namespace kelvra
