#pragma once

#include "app/App/WindowServices.h"
#include "app/Settings/SettingsStore.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/Capture/FakeScreenCaptureAccess.h"
#include "platform/Keys/FakeKeyboardMap.h"
#include "platform/Login/RecordingLoginItem.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <QCoreApplication>

#include <memory>

namespace kelvra::test {

// Lets the settings panes run the refresh they put off to the event loop's
// next turn after a change of the store.
inline void refreshPanes() { QCoreApplication::processEvents(); }

// The services of the welcome and settings windows as fakes that count what
// they are asked, and a settings store over memory with the program's
// registered defaults.
struct FakeWindowServices {
    std::shared_ptr<FakeScreenCaptureAccess> access = std::make_shared<FakeScreenCaptureAccess>();
    std::shared_ptr<RecordingLoginItem> loginItem = std::make_shared<RecordingLoginItem>();
    std::shared_ptr<int> relaunchCount = std::make_shared<int>(0);

    WindowServices services() const
    {
        Permissions::Relaunch relaunch;
        relaunch.start = [count = relaunchCount](const QString&) {
            ++*count;
            return true;
        };
        return WindowServices{
            access,
            std::make_shared<Permissions>(relaunch),
            std::make_shared<LaunchAtLogin>(loginItem),
            std::make_shared<FakeKeyboardMap>(std::map<std::uint32_t, std::uint32_t>{
                {9, 0xff1b}, {22, 0xff08}, {36, 0xff0d}, {37, 0xffe3}, {45, 'k'}, {64, 0xffe9}}),
        };
    }

    static std::unique_ptr<SettingsStore> makeStore()
    {
        auto store = std::make_unique<SettingsStore>(std::make_unique<MemoryUserDefaults>());
        store->defaults().registerDefaults(SettingsKeys::defaults());
        return store;
    }
};

} // namespace kelvra::test
