/*
 * Adapts three window controllers to the abstract windows that callers hold. The permission and
 * settings bindings own their controller as a member, so it lives exactly as long as the binding.
 * The welcome binding keeps just what it needs to open its window.
 */
#pragma once

#include "app/App/PermissionWindowController.h"
#include "app/App/ShellWindows.h"
#include "app/App/WindowServices.h"
#include "app/Settings/SettingsWindowController.h"

#include <memory>

// The settings, welcome and permission windows of the program behind the
// ports start-up and the capture coordinator drive.
namespace kelvra {

class PermissionWindowBinding final : public PermissionWindow {
public:
    explicit PermissionWindowBinding(const WindowServices& services)
        : m_controller(services.access, services.permissions)
    {
    }
    void show() override { m_controller.show(); }
    PermissionWindowController& controller() { return m_controller; }

private:
    PermissionWindowController m_controller;
};

// The welcome window's controller exists only while the window is open; this
// binding asks for it each time.
class WelcomeWindowBinding final : public WelcomeWindow {
public:
    WelcomeWindowBinding(SettingsStore& settings, WindowServices services)
        : m_settings(settings), m_services(std::move(services))
    {
    }
    void show(std::optional<OnboardingModel::Step> step) override;
    bool isOpen() const override;
    void setHotkeyError(const std::optional<QString>& error) override;

private:
    // Held by reference, so the settings store must outlive this binding; the services beside it
    // are the binding's own copy, whose shared pointers keep them alive.
    SettingsStore& m_settings;
    WindowServices m_services;
};

// Shortcut errors are not stored here: both getters and setters go straight to the controller's
// nav(), so the window and its callers see one value.
class SettingsWindowBinding final : public SettingsWindow {
public:
    SettingsWindowBinding(SettingsStore& settings, UpdateController* updates, const WindowServices& services)
        : m_controller(settings, updates, services)
    {
    }
    void show() override { m_controller.showWindow(); }
    std::optional<QString> hotkeyError() const override { return m_controller.nav().hotkeyError(); }
    void setHotkeyError(const std::optional<QString>& error) override { m_controller.nav().setHotkeyError(error); }
    std::optional<QString> textHotkeyError() const override { return m_controller.nav().textHotkeyError(); }
    void setTextHotkeyError(const std::optional<QString>& error) override
    {
        m_controller.nav().setTextHotkeyError(error);
    }
    SettingsWindowController& controller() { return m_controller; }

private:
    // Mutable so that the const error getters can reach nav() on the same terms as the setters.
    mutable SettingsWindowController m_controller;
};

} // namespace kelvra
