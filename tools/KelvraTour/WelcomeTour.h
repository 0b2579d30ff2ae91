/*
 * Opens the onboarding window over in-memory settings and saves pictures of it in several states.
 * For each picture the state is set, the window is shown, and a helper waits for it, grabs it and
 * closes it, so the next show starts from a closed window. The last picture needs a real refusal
 * from the hotkey backend, and the result is false when none can be had.
 */
#pragma once

#include "app/App/OnboardingWindowController.h"
#include "platform/Capture/FakeScreenCaptureAccess.h"
#include "platform/Keys/X11KeyboardMap.h"
#include "platform/Login/RecordingLoginItem.h"
#include "tools/KelvraTour/ShortcutHolder.h"
#include "tools/KelvraTour/TourSupport.h"

namespace kelvra::tour {

// Settings over memory, with the program's defaults, and the window
// services with a fake access check (granted or not) and login item.
struct TourServices {
    std::unique_ptr<SettingsStore> settings = memorySettings();
    std::shared_ptr<FakeScreenCaptureAccess> access = std::make_shared<FakeScreenCaptureAccess>();
    std::shared_ptr<RecordingLoginItem> loginItem = std::make_shared<RecordingLoginItem>();
    // Keep this below access and loginItem: members are initialised in declaration order, and this
    // one is built from both pointers. A later change through tour.access reaches the object the
    // services hold.
    WindowServices services{access, std::make_shared<Permissions>(Permissions::Relaunch{}),
                            std::make_shared<LaunchAtLogin>(loginItem), std::make_shared<X11KeyboardMap>()};
};

inline void writeWelcome(const QString& out, const QString& name)
{
    // Expects show to have been called, since the shared controller is used without a null check.
    OnboardingWindowController* controller = OnboardingWindowController::shared();
    test::waitUntilShown(*controller->window());
    writeWindow(*controller->window(), out, name);
    controller->close();
    preview::settle(50);
}

// welcome-ready-*.png, welcome-permission-*.png in both appearances, and
// welcome-ready-error-light.png: Meta+Alt+K recorded while another program holds
// it, refused as the shell would report it.
inline bool welcome(const QString& out)
{
    for (const Appearance& appearance : appearances()) {
        use(appearance);
        TourServices tour;
        tour.loginItem->enabled = true;
        OnboardingWindowController::show(*tour.settings, std::nullopt, tour.services);
        writeWelcome(out, QStringLiteral("welcome-ready-%1.png").arg(appearance.name));
        tour.access->granted = false;
        OnboardingWindowController::show(*tour.settings, std::nullopt, tour.services);
        writeWelcome(out, QStringLiteral("welcome-permission-%1.png").arg(appearance.name));
    }

    // The loop ended on the dark palette, so light is set again.
    use(appearances().front());
    ShortcutHolder holder;
    if (!holder.held())
        return false;
    TourServices tour;
    OnboardingWindowController::show(*tour.settings, std::nullopt, tour.services);
    tour.settings->setHotkey(controlOptionK);
    HotkeyManager shell(std::make_unique<X11HotkeyBackend>());
    // The holder must still be alive here, or the shortcut could be free and nothing refused.
    const std::optional<HotkeyError> refused = shell.registerSpec(controlOptionK, HotkeyManager::Slot::capture);
    if (!refused)
        return false;
    OnboardingWindowController::shared()->model().setHotkeyError(refused->errorDescription());
    writeWelcome(out, QStringLiteral("welcome-ready-error-light.png"));
    return true;
}

} // namespace kelvra::tour
