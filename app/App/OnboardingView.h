#pragma once

#include "app/App/OnboardingModel.h"
#include "app/App/PermissionView.h"
#include "app/App/WindowServices.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace kelvra {

class SettingsStore;
class ShortcutRecorder;
class Switch;

// The welcome window's content, for the model's screen: the permission
// panel, or the ready screen with the capture shortcut, the "Launch at
// login" switch and "Done". `close` closes the window; "Done" and, on the
// permission screen, "Later" run it.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    OnboardingView(OnboardingModel& model, SettingsStore& settings, const WindowServices& services,
                   std::function<void()> close, QWidget* parent = nullptr);

    // The permission screen's panel; none on the ready screen.
    PermissionView* permissionView() const { return m_permission; }
    // The ready screen's parts; none on the permission screen.
    ShortcutRecorder* recorder() const { return m_recorder; }
    QLabel* shortcutSubtitle() const { return m_subtitle; }
    Switch* launchAtLoginSwitch() const { return m_launchAtLogin; }
    QPushButton* doneButton() const { return m_done; }

private:
    QWidget* makeReadyScreen(const WindowServices& services, const std::function<void()>& close);
    QWidget* makeShortcutRow(const WindowServices& services);
    void refresh();

    OnboardingModel& m_model;
    SettingsStore& m_settings;
    PermissionView* m_permission = nullptr;
    ShortcutRecorder* m_recorder = nullptr;
    QLabel* m_subtitle = nullptr;
    Switch* m_launchAtLogin = nullptr;
    QPushButton* m_done = nullptr;
};

} // namespace kelvra
