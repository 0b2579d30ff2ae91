#pragma once

#include "app/App/WindowServices.h"
#include "app/Settings/SettingsStore.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/Capture/FakeScreenCaptureAccess.h"
#include "platform/Keys/X11KeyboardMap.h"
#include "platform/Login/RecordingLoginItem.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <memory>

namespace kelvra::test {

// What the permission, welcome and settings windows are made with, for
// tests on the X display: settings in memory with their defaults, screen
// access granted, no relaunch, a recording login item and the display's
// real keyboard map.
struct MemoryWindowServices {
    std::unique_ptr<SettingsStore> settings = [] {
        auto store = std::make_unique<SettingsStore>(std::make_unique<MemoryUserDefaults>());
        store->defaults().registerDefaults(SettingsKeys::defaults());
        return store;
    }();
    WindowServices services{std::make_shared<FakeScreenCaptureAccess>(),
                            std::make_shared<Permissions>(Permissions::Relaunch{}),
                            std::make_shared<LaunchAtLogin>(std::make_shared<RecordingLoginItem>()),
                            std::make_shared<X11KeyboardMap>()};
};

} // namespace kelvra::test
