#pragma once

#include "app/App/WindowServices.h"
#include "app/Settings/SettingsPage.h"

#include <array>

class QComboBox;
class QLabel;
class QPushButton;

namespace kelvra {

class LucideIcon;
class SettingRow;
class SettingsNavigation;
class SettingsStore;
class ShortcutRecorder;
class Switch;
class UpdateController;

// The General tab: the two global shortcuts with their registration errors,
// what follows a capture, the capture options, launch at login, the screen
// access status and, when the program has an updater, the update settings.
// Every control shows the store as it is, refreshed on each change (screen
// access is read again at every refresh and show), and writes only when
// the user acts; showing the pane writes nothing.
class GeneralPane final : public SettingsPage {
    Q_OBJECT
public:
    // The choices of "Close thumbnail after", in seconds; 0 is never.
    static constexpr std::array<int, 4> thumbnailTimeouts{0, 5, 10, 30};
    static QString timeoutTitle(int seconds);

    // `updates` may be none: then there is no Updates section. The login
    // item's status is read once, here.
    GeneralPane(SettingsStore& settings, SettingsNavigation& nav, UpdateController* updates,
                const WindowServices& services, QWidget* parent = nullptr);

    SettingRow* shortcutRow() const { return m_shortcutRow; }
    ShortcutRecorder* shortcutRecorder() const { return m_shortcut; }
    SettingRow* textShortcutRow() const { return m_textShortcutRow; }
    ShortcutRecorder* textShortcutRecorder() const { return m_textShortcut; }
    QComboBox* afterCapturePicker() const { return m_afterCapture; }
    SettingRow* timeoutRow() const { return m_timeoutRow; }
    QComboBox* timeoutPicker() const { return m_timeout; }
    Switch* cursorSwitch() const { return m_showCursor; }
    Switch* soundSwitch() const { return m_playSound; }
    Switch* launchAtLoginSwitch() const { return m_launchAtLogin; }
    LucideIcon* accessIcon() const { return m_accessIcon; }
    QLabel* accessLabel() const { return m_accessLabel; }
    SettingRow* accessRow() const { return m_accessRow; }
    QPushButton* relaunchButton() const { return m_relaunch; }

    // The screen access row's status, and under it what the user can do.
    static QString accessStatus(ScreenCaptureAccess::Refusal refusal);
    static QString accessRemedy(ScreenCaptureAccess::Refusal refusal);
    Switch* automaticUpdatesSwitch() const { return m_automaticUpdates; }
    SettingRow* versionRow() const { return m_versionRow; }
    QPushButton* checkNowButton() const { return m_checkNow; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildCaptureSection(const WindowServices& services);
    void buildSystemSection(const WindowServices& services);
    void buildUpdatesSection(UpdateController& updates);
    void refresh() override;
    void refreshShortcuts();
    void refreshAccess();

    SettingsStore& m_settings;
    SettingsNavigation& m_nav;
    UpdateController* m_updates;
    std::shared_ptr<ScreenCaptureAccess> m_access;
    SettingRow* m_shortcutRow = nullptr;
    ShortcutRecorder* m_shortcut = nullptr;
    SettingRow* m_textShortcutRow = nullptr;
    ShortcutRecorder* m_textShortcut = nullptr;
    QComboBox* m_afterCapture = nullptr;
    SettingRow* m_timeoutRow = nullptr;
    QComboBox* m_timeout = nullptr;
    Switch* m_showCursor = nullptr;
    Switch* m_playSound = nullptr;
    Switch* m_launchAtLogin = nullptr;
    LucideIcon* m_accessIcon = nullptr;
    QLabel* m_accessLabel = nullptr;
    SettingRow* m_accessRow = nullptr;
    QPushButton* m_relaunch = nullptr;
    Switch* m_automaticUpdates = nullptr;
    SettingRow* m_versionRow = nullptr;
    QPushButton* m_checkNow = nullptr;
};

} // namespace kelvra
