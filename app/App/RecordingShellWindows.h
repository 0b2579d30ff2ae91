/*
 * Fakes that count each show() and keep the errors set on them, so a test can check what was asked
 * without real windows. The permission and welcome windows are made with the struct, while
 * settings windows come from settingsFactory() and belong to its caller. Each fake points back to
 * its owner and reports through tell() after its own state has changed.
 */
#pragma once

#include "app/App/ShellWindows.h"

#include <string>

namespace kelvra {

// The settings, welcome and permission windows for tests: what they were
// asked and the errors written into them. `onEvent` hears "permission",
// "welcome" and "settings" when each is shown.
struct RecordingShellWindows {
    std::function<void(const std::string&)> onEvent;

    struct Permission final : PermissionWindow {
        RecordingShellWindows* owner = nullptr;
        int showCount = 0;
        void show() override
        {
            ++showCount;
            owner->tell("permission");
        }
    };

    struct Welcome final : WelcomeWindow {
        RecordingShellWindows* owner = nullptr;
        int showCount = 0;
        bool open = false;
        std::optional<OnboardingModel::Step> step;
        std::optional<QString> hotkeyError;
        void show(std::optional<OnboardingModel::Step> requested) override
        {
            ++showCount;
            // Only a closed window takes a step and clears the error, so a second show() with
            // another step keeps the first. Nothing here sets open back to false; a test does that
            // to act a close.
            if (!open) {
                // Without a step the window would ask about screen access;
                // tests that care give one.
                step = requested.value_or(OnboardingModel::Step::ready);
                hotkeyError.reset();
            }
            open = true;
            owner->tell("welcome");
        }
        bool isOpen() const override { return open; }
        void setHotkeyError(const std::optional<QString>& error) override
        {
            // An error that comes while the window is closed is dropped, not kept for the next
            // show().
            if (open)
                hotkeyError = error;
        }
    };

    struct Settings final : SettingsWindow {
        RecordingShellWindows* owner = nullptr;
        int showCount = 0;
        std::optional<QString> capture;
        std::optional<QString> text;
        void show() override
        {
            ++showCount;
            owner->tell("settings");
        }
        std::optional<QString> hotkeyError() const override { return capture; }
        void setHotkeyError(const std::optional<QString>& error) override { capture = error; }
        std::optional<QString> textHotkeyError() const override { return text; }
        void setTextHotkeyError(const std::optional<QString>& error) override { text = error; }
    };

    // The owner is set during construction because show() uses it without a null check.
    std::shared_ptr<Permission> permission = [this] {
        auto window = std::make_shared<Permission>();
        window->owner = this;
        return window;
    }();
    std::shared_ptr<Welcome> welcome = [this] {
        auto window = std::make_shared<Welcome>();
        window->owner = this;
        return window;
    }();
    // The settings window made last, and how many were made.
    Settings* settings = nullptr;
    int settingsMade = 0;

    SettingsWindowFactory settingsFactory()
    {
        return [this] {
            auto window = std::make_unique<Settings>();
            window->owner = this;
            // Borrowed: use it only while the factory's caller keeps the window.
            settings = window.get();
            ++settingsMade;
            return window;
        };
    }

    RecordingShellWindows() = default;
    // A copy would share windows whose owner is still the first struct, so their events would go
    // to that one's onEvent.
    RecordingShellWindows(const RecordingShellWindows&) = delete;
    RecordingShellWindows& operator=(const RecordingShellWindows&) = delete;

    void tell(const std::string& event) const
    {
        if (onEvent)
            onEvent(event);
    }
};

} // namespace kelvra
