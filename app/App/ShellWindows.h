#pragma once

#include "app/App/OnboardingModel.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The settings, welcome and permission windows as start-up and the capture
// coordinator drive them. WindowBindings.h binds them to the real windows;
// RecordingShellWindows.h records what tests ask of them.
namespace kelvra {

// The window that leads the user through granting screen access. Made on
// first use and kept.
class PermissionWindow {
public:
    virtual ~PermissionWindow() = default;
    // Shows it, raised, activated and centred.
    virtual void show() = 0;
};

// The welcome window of a first launch. It exists only while open.
class WelcomeWindow {
public:
    virtual ~WelcomeWindow() = default;
    // Opens it on the step, or without one on the step screen access calls
    // for; an open window keeps its step. Then raises and activates it.
    virtual void show(std::optional<OnboardingModel::Step> step) = 0;
    virtual bool isOpen() const = 0;
    // The capture shortcut's registration error under its recorder; nothing
    // when no window is open.
    virtual void setHotkeyError(const std::optional<QString>& error) = 0;
};

// The settings window: made once, on the first request, and kept.
class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;
    // Shows it raised and activated, with no control focused.
    virtual void show() = 0;
    // The two shortcuts' registration errors under their recorders.
    virtual std::optional<QString> hotkeyError() const = 0;
    virtual void setHotkeyError(const std::optional<QString>& error) = 0;
    virtual std::optional<QString> textHotkeyError() const = 0;
    virtual void setTextHotkeyError(const std::optional<QString>& error) = 0;
};

using SettingsWindowFactory = std::function<std::unique_ptr<SettingsWindow>()>;

} // namespace kelvra
