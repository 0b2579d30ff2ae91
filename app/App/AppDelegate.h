#pragma once

#include "app/App/CaptureCoordinator.h"
#include "app/App/CaptureServices.h"
#include "app/App/ShellWindows.h"
#include "app/App/StatusItemController.h"
#include "app/History/HistoryStore.h"
#include "app/Hotkey/HotkeyManager.h"
#include "app/Settings/SettingsStore.h"
#include "app/Update/UpdateController.h"
#include "core/Settings/HotkeySpec.h"
#include "platform/Capture/ScreenCaptureAccess.h"
#include "platform/Hotkey/HotkeyBackend.h"
#include "platform/UserDefaults/UserDefaults.h"
#include "support/LaunchArguments.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kelvra {

// What start-up builds the program from: the real desktop's services in the
// program (AppServices.h), fakes in tests. Each is asked for once, in the
// order of the start-up steps.
struct AppDelegateServices {
    std::function<std::unique_ptr<UserDefaults>()> makeDefaults;
    QString historyDirectory;
    std::function<std::unique_ptr<HotkeyBackend>()> makeHotkeyBackend;
    // The capture coordinator's services; its permission window is
    // `permission` below.
    std::function<CaptureServices(SettingsStore&)> makeCaptureServices;
    // None when the program has no update feed.
    std::function<std::unique_ptr<UpdateController>()> makeUpdates;
    std::shared_ptr<ScreenCaptureAccess> access;
    std::shared_ptr<PermissionWindow> permission;
    std::function<std::shared_ptr<WelcomeWindow>(SettingsStore&)> makeWelcome;
    std::function<std::unique_ptr<SettingsWindow>(SettingsStore&, UpdateController*)> makeSettingsWindow;
    LaunchArguments arguments;
    // Whether a tray host shows the status icon now; unset counts as yes.
    std::function<bool()> hasTray;
    // What main runs once the program has launched, so that the first
    // capture finds the screen reading and the overlay's drawing ready. Not
    // the delegate's: it may be none.
    std::function<void()> warmUpCapture;
};

// Builds the program's long-lived objects once the event loop runs, wires
// them to each other, keeps both global shortcuts in step with the settings,
// opens the welcome or permission window when needed and acts on the first
// command-line option it knows. Afterwards it only reacts: to the status
// menu, the shortcuts, settings changes, a second launch (which shows the
// settings) and the end of the program (which gives every shortcut back).
// It owns everything it makes for the life of the program. Main thread only.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    static constexpr double captureDelay = 0.5;
    static constexpr double checkUpdatesDelay = 0.5;
    static constexpr double windowDelay = 0.3;
    static constexpr double windowMaskDelay = 1.5;
    // Looks for the settings window again this often, so many times, while a
    // busy machine has not listed it yet.
    static constexpr int windowMaskTries = 40;
    static constexpr double thumbnailHoverDelay = 0.5;
    // How long a tray host has to show the icon after launch before the user
    // is told there is none: a session's panel may start a moment after.
    static constexpr double trayGraceDelay = 3;

    // The developer options' test image: 1600 × 1000 pixels, shown at scale
    // 2. None when it cannot be drawn.
    static std::optional<QImage> syntheticImage();

    explicit AppDelegate(AppDelegateServices services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch has finished: the fourteen start-up steps.
    void applicationDidFinishLaunching();
    // The program was opened again while it runs.
    void applicationShouldHandleReopen();
    // The program ends: every global shortcut goes.
    void applicationWillTerminate();

    void showSettings();
    void registerHotkey();
    void registerTextHotkey();

    SettingsStore* settings() const { return m_settings.get(); }
    HistoryStore* history() const { return m_history.get(); }
    HotkeyManager* hotkeys() const { return m_hotkeys.get(); }
    CaptureCoordinator* coordinator() const { return m_coordinator.get(); }
    StatusItemController* statusItem() const { return m_statusItem.get(); }
    UpdateController* updates() const { return m_updates.get(); }
    SettingsWindow* settingsWindow() const { return m_settingsWindow.get(); }
    WelcomeWindow* welcomeWindow() const { return m_welcome.get(); }
    const std::optional<QString>& hotkeyError() const { return m_hotkeyError; }
    const std::optional<QString>& textHotkeyError() const { return m_textHotkeyError; }

private:
    void observeSettings();
    void settingsChanged();
    void welcome();
    void handleLaunchArguments();
    void copyHotkeyErrorToWelcome();
    void openLastCapture();
    void sayWhenThereIsNoTray();
    // "--debug-window-mask PATH": the outline of this program's first
    // window in the window list, as the capture would cut it at scale 2, to
    // the file; a line about it on standard error.
    void writeWindowMask(const QString& path, int triesLeft = windowMaskTries);
    // "--debug-synthetic": the test image pinned, as two thumbnails, or in
    // the editor (with an outline for "--debug-shape").
    void showTestImage(const QImage& image);

    AppDelegateServices m_services;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<HistoryStore> m_history;
    std::unique_ptr<HotkeyManager> m_hotkeys;
    std::unique_ptr<CaptureCoordinator> m_coordinator;
    std::unique_ptr<StatusItemController> m_statusItem;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    std::unique_ptr<UpdateController> m_updates;
    std::shared_ptr<WelcomeWindow> m_welcome;
    std::optional<HotkeySpec> m_lastHotkey;
    std::optional<HotkeySpec> m_lastTextHotkey;
    std::optional<QString> m_textHotkeyError;
    std::optional<QString> m_hotkeyError;
    bool m_settingsChangePending = false;
};

} // namespace kelvra
