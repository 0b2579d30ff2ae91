#include "app/App/AppDelegate.h"

#include "app/Support/Scheduler.h"
#include "app/Text/TextRecognizer.h"
#include "core/Settings/SettingsKeys.h"
#include "support/Log.h"

#include <QPointer>

namespace kelvra {

AppDelegate::AppDelegate(AppDelegateServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    // 1. The settings over the user defaults, with the registered defaults.
    m_settings = std::make_unique<SettingsStore>(m_services.makeDefaults());
    m_settings->defaults().registerDefaults(SettingsKeys::defaults());
    m_settings->migrateColorFormat();
    // Whoever opened it, the welcome window hears of shortcut errors.
    m_welcome = m_services.makeWelcome(*m_settings);
    // 2. The history.
    m_history = std::make_unique<HistoryStore>(m_settings->historyLimit(), m_services.historyDirectory);
    // 3. The global shortcuts, none registered yet.
    m_hotkeys = std::make_unique<HotkeyManager>(m_services.makeHotkeyBackend());
    // 4. The capture coordinator, with its pins and thumbnails.
    CaptureServices captureServices = m_services.makeCaptureServices();
    captureServices.permission = m_services.permission;
    m_coordinator = std::make_unique<CaptureCoordinator>(*m_settings, *m_history, std::move(captureServices));

    // 5. The status item.
    QPointer<AppDelegate> self(this);
    m_statusItem = std::make_unique<StatusItemController>(m_settings->hotkey().displayString());
    m_statusItem->onCapture = [self] {
        if (self)
            self->m_coordinator->startCapture(CaptureMode::capture);
    };
    m_statusItem->onSettings = [self] {
        if (self)
            self->showSettings();
    };
    m_statusItem->onOpenHistory = [self](const QUrl& url) {
        if (self)
            self->m_coordinator->openHistory(url);
    };
    m_statusItem->setPins(&m_coordinator->pins());
    m_statusItem->item().show();

    // 6. The updater, when the program has a feed.
    if (m_services.makeUpdates)
        m_updates = m_services.makeUpdates();
    m_statusItem->setUpdates(m_updates.get());
    // 7. Temporary shortcuts of thumbnails and scrolling captures.
    m_coordinator->thumbnails().setHotkeys(m_hotkeys.get());
    // 8. Text recognition readies its engines on its own workers.
    if (const auto& text = m_coordinator->textRecognizer())
        text->warmUp();
    // 9. The history for the menu.
    m_statusItem->historyProvider = [self] { return self ? self->m_history->entries() : QList<HistoryEntry>(); };
    // 10. What the shortcuts do.
    m_hotkeys->onTrigger = [self](HotkeyManager::Slot slot) {
        if (self)
            self->m_coordinator->startCapture(slot == HotkeyManager::Slot::text ? CaptureMode::text
                                                                               : CaptureMode::capture);
    };
    // 11.
    registerHotkey();
    registerTextHotkey();
    observeSettings();
    // 12.
    welcome();
    // 13.
    Log::info(Log::app(), "Kelvra launched, bundle %s", Log::subsystem);
    // 14.
    handleLaunchArguments();
}

void AppDelegate::applicationShouldHandleReopen() { showSettings(); }

void AppDelegate::applicationWillTerminate()
{
    if (m_hotkeys)
        m_hotkeys->unregister();
}

void AppDelegate::showSettings()
{
    if (!m_settingsWindow) {
        m_settingsWindow = m_services.makeSettingsWindow(*m_settings, m_updates.get());
        if (m_settingsWindow->hotkeyError() != m_hotkeyError)
            m_settingsWindow->setHotkeyError(m_hotkeyError);
        if (m_settingsWindow->textHotkeyError() != m_textHotkeyError)
            m_settingsWindow->setTextHotkeyError(m_textHotkeyError);
    }
    m_settingsWindow->show();
}

void AppDelegate::registerHotkey()
{
    const HotkeySpec spec = m_settings->hotkey();
    m_lastHotkey = spec;
    if (const std::optional<HotkeyError> error = m_hotkeys->registerSpec(spec, HotkeyManager::Slot::capture)) {
        Log::error(Log::hotkey(), "hotkey registration failed: %s", error->errorDescription());
        m_hotkeyError = error->errorDescription();
    } else {
        m_hotkeyError.reset();
    }
    if (m_settingsWindow && m_settingsWindow->hotkeyError() != m_hotkeyError)
        m_settingsWindow->setHotkeyError(m_hotkeyError);
    copyHotkeyErrorToWelcome();
    // Also after a failure: the menu names the stored shortcut.
    m_statusItem->buildMenu(spec.displayString());
}

void AppDelegate::registerTextHotkey()
{
    const std::optional<HotkeySpec> spec = m_settings->textHotkey();
    m_lastTextHotkey = spec;
    if (!spec) {
        m_hotkeys->unregister(HotkeyManager::Slot::text);
        m_textHotkeyError.reset();
    } else if (const std::optional<HotkeyError> error = m_hotkeys->registerSpec(*spec, HotkeyManager::Slot::text)) {
        Log::error(Log::hotkey(), "text hotkey registration failed: %s", error->errorDescription());
        m_textHotkeyError = error->errorDescription();
    } else {
        m_textHotkeyError.reset();
    }
    if (m_settingsWindow && m_settingsWindow->textHotkeyError() != m_textHotkeyError)
        m_settingsWindow->setTextHotkeyError(m_textHotkeyError);
}

void AppDelegate::observeSettings()
{
    // Every write notifies; a burst of them (a shortcut is two keys) is
    // handled once, on the next turn of the event loop.
    connect(m_settings.get(), &SettingsStore::changed, this, [this] {
        if (m_settingsChangePending)
            return;
        m_settingsChangePending = true;
        Scheduler::main().nextTurn(this, [this] { settingsChanged(); });
    });
}

void AppDelegate::settingsChanged()
{
    m_settingsChangePending = false;
    if (!m_lastHotkey || *m_lastHotkey != m_settings->hotkey()) {
        registerHotkey();
        registerTextHotkey();
    }
    if (m_lastTextHotkey != m_settings->textHotkey()) {
        registerTextHotkey();
        // A capture shortcut refused as the text shortcut's twin gets its
        // chance again now that the text shortcut moved.
        if (m_hotkeyError)
            registerHotkey();
    }
    m_history->setLimit(m_settings->historyLimit());
}

void AppDelegate::welcome()
{
    const bool onboarded = m_settings->defaults().boolForKey(QString(SettingsKeys::onboardingDone));
    if (!onboarded && m_services.arguments.all().size() <= 1) {
        m_welcome->show(std::nullopt);
        copyHotkeyErrorToWelcome();
        return;
    }
    if (!m_services.access->preflight()) {
        m_services.access->request();
        m_services.permission->show();
    }
}

void AppDelegate::copyHotkeyErrorToWelcome()
{
    if (m_welcome->isOpen())
        m_welcome->setHotkeyError(m_hotkeyError);
}

void AppDelegate::handleLaunchArguments()
{
    const LaunchArguments& arguments = m_services.arguments;
    Scheduler& scheduler = Scheduler::main();
    if (arguments.has(u"--capture")) {
        const CaptureMode mode = arguments.has(u"--capture-text") ? CaptureMode::text : CaptureMode::capture;
        scheduler.after(captureDelay, this, [this, mode] { m_coordinator->startCapture(mode); });
    } else if (arguments.has(u"--onboarding")) {
        const bool permission = arguments.after(u"--onboarding") == QStringLiteral("permission");
        m_welcome->show(permission ? OnboardingModel::Step::permission : OnboardingModel::Step::ready);
        copyHotkeyErrorToWelcome();
    } else if (arguments.has(u"--check-updates")) {
        scheduler.after(checkUpdatesDelay, this, [this] {
            if (m_updates)
                m_updates->checkForUpdates();
        });
    } else if (arguments.has(u"--permission")) {
        scheduler.after(windowDelay, this, [this] { m_services.permission->show(); });
    } else if (arguments.has(u"--settings")) {
        scheduler.after(windowDelay, this, [this] { showSettings(); });
    } else if (arguments.has(u"--open-last")) {
        scheduler.after(windowDelay, this, [this] { openLastCapture(); });
    }
}

void AppDelegate::openLastCapture()
{
    const QList<HistoryEntry> entries = m_history->entries();
    if (!entries.isEmpty())
        m_coordinator->openHistory(entries.front().url);
}

} // namespace kelvra
