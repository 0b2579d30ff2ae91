#include "app/App/AppDelegate.h"

#include "app/App/SyntheticScene.h"
#include "app/Editor/Export/FileSaver.h"

#include "app/Support/Scheduler.h"
#include "app/Text/TextRecognizer.h"
#include "core/Rendering/ImageExporter.h"
#include "core/Settings/KeyTable.h"
#include "core/Settings/SettingsKeys.h"
#include "support/Log.h"

#include <QFile>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <cstdio>

namespace kelvra {

namespace {

// The capture shortcut as the tray menu shows it; none for a key no
// sequence can name (the menu then shows no key rather than a wrong one).
QKeySequence keySequence(const HotkeySpec& spec)
{
    const std::optional<QKeyCombination> combination = KeyTable::toQt(spec);
    return combination ? QKeySequence(*combination) : QKeySequence();
}

} // namespace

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
    m_settings->migrateToReadableForms();
    // Whoever opened it, the welcome window hears of shortcut errors.
    m_welcome = m_services.makeWelcome(*m_settings);
    // 2. The history.
    m_history = std::make_unique<HistoryStore>(m_settings->historyLimit(), m_services.historyDirectory);
    FileSaver::removeStaleTemporaries(m_settings->saveDirectory());
    // 3. The global shortcuts, none registered yet.
    m_hotkeys = std::make_unique<HotkeyManager>(m_services.makeHotkeyBackend());
    // 4. The capture coordinator, with its pins and thumbnails.
    CaptureServices captureServices = m_services.makeCaptureServices(*m_settings);
    captureServices.permission = m_services.permission;
    m_coordinator = std::make_unique<CaptureCoordinator>(*m_settings, *m_history, std::move(captureServices));

    // 5. The status item.
    QPointer<AppDelegate> self(this);
    m_statusItem = std::make_unique<StatusItemController>(keySequence(m_settings->hotkey()));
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
    if (m_services.hasTray)
        Scheduler::main().after(trayGraceDelay, this, [this] { sayWhenThereIsNoTray(); });

    // 6. The updater, when the program has a feed.
    if (m_services.makeUpdates)
        m_updates = m_services.makeUpdates();
    m_statusItem->setUpdates(m_updates.get());
    // 7. Temporary shortcuts of thumbnails and scrolling captures.
    m_coordinator->thumbnails().setHotkeys(m_hotkeys.get());
    // 8. Text recognition starts its engines when a text is first read, on
    // its own workers, and lets them go when they stay unused: a tray
    // program waits most of its life, and eight engines held from launch
    // cost seconds of processor time and well over a hundred megabytes.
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

// Without a tray host the icon and its menu are nowhere to be seen and the
// program looks as if it did not start: the shortcut is the way in.
void AppDelegate::sayWhenThereIsNoTray()
{
    if (m_services.hasTray())
        return;
    const QString shortcut = m_settings->hotkey().displayString();
    Log::error(Log::app(), "no system tray to show the icon in; the capture shortcut %s still works", shortcut);
    m_coordinator->toast(QStringLiteral("No system tray: capture with ") + shortcut, Lucide::triangleAlert);
}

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
    m_statusItem->buildMenu(keySequence(spec));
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
        if (const std::optional<QString> path = arguments.after(u"--debug-window-mask"))
            scheduler.after(windowMaskDelay, this, [this, path = *path] { writeWindowMask(path); });
    } else if (const std::optional<QImage> image = arguments.has(u"--debug-synthetic") ? syntheticImage() : std::nullopt) {
        scheduler.after(windowDelay, this, [this, image = *image] { showTestImage(image); });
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

std::optional<QImage> AppDelegate::syntheticImage() { return SyntheticScene::testImage(); }

void AppDelegate::writeWindowMask(const QString& path, int triesLeft)
{
    if (!m_coordinator->shapes())
        return;
    const std::vector<WindowInfo> candidates = WindowInfo::captureCandidates(
        WindowInfo::parse(m_coordinator->windowList()->copyWindowInfo()), -1, 20, 4);
    const std::int64_t ownPid = m_coordinator->ownPid();
    const auto own = std::find_if(candidates.begin(), candidates.end(),
                                  [ownPid](const WindowInfo& window) { return window.ownerPID == ownPid; });
    if (own == candidates.end()) {
        // The window manager of a busy machine may not have shown the
        // settings window yet.
        if (triesLeft > 1)
            Scheduler::main().after(windowMaskDelay, this,
                                    [this, path, triesLeft] { writeWindowMask(path, triesLeft - 1); });
        return;
    }
    const Size bounds = own->bounds.size;
    m_coordinator->shapes()(own->id, 2, this, [path, bounds](std::optional<WindowOutline> outline) {
        const std::optional<ShapeMask> mask = outline ? std::optional(outline->mask) : std::nullopt;
        if (!mask) {
            std::fputs("no mask\n", stderr);
            return;
        }
        // A developer's file: a failed write is theirs to notice.
        if (const std::optional<QByteArray> png = ImageExporter::encodePng(mask->makeQImage(), 2)) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(*png);
        }
        const CornerRadii radii = mask->cornerRadii();
        std::fprintf(stderr, "mask %lldx%lld window %gx%g opaque %s radii %g %g %g %g\n",
                     static_cast<long long>(mask->width()), static_cast<long long>(mask->height()), bounds.width,
                     bounds.height, mask->isOpaque() ? "true" : "false", radii.topLeft, radii.topRight,
                     radii.bottomLeft, radii.bottomRight);
        std::fflush(stderr);
    });
}

void AppDelegate::showTestImage(const QImage& image)
{
    const LaunchArguments& arguments = m_services.arguments;
    const std::optional<Screen> main = m_coordinator->mainOrFirstScreen();
    constexpr double scale = 2;
    const Rect frame = main ? Rect(main->frame.midX() - 400, main->frame.midY() - 250, 800, 500) : Rect();
    if (arguments.has(u"--debug-pin") && main) {
        m_coordinator->pins().pin(image, scale, frame);
        return;
    }
    if (arguments.has(u"--debug-thumbnail") && main) {
        const QImage part = ImageExporter::crop(image, PixelRect{500, 380, 160, 100}).value_or(image);
        for (const QImage& shown : {image, part}) {
            CaptureResult result;
            result.image = shown;
            result.scale = scale;
            result.sourceRect = frame;
            result.screen = *main;
            result.displayImage = image;
            result.selection = Rect(0, 0, 800, 500);
            m_coordinator->thumbnails().show(result);
        }
        if (arguments.after(u"--debug-thumbnail") == QStringLiteral("hover"))
            Scheduler::main().after(thumbnailHoverDelay, this, [this] { m_coordinator->thumbnails().debugHover(); });
        return;
    }
    if (arguments.has(u"--debug-shape")) {
        // Round only at the top, as a window whose bottom is cut off.
        const std::optional<ShapeMask> whole = ShapeMask::roundedRect(1200, 1520, 80);
        const std::optional<ShapeMask> outline = whole ? whole->cropped(PixelRect{0, 0, 1200, 760}) : std::nullopt;
        // The window is cut from a display: the test image at the top left
        // of a picture the screen's size, so that the dimmed screen behind
        // the editor shows it in place rather than stretched over the screen.
        QImage display = image;
        if (main) {
            display = QImage(int(std::lround(main->frame.width() * scale)), int(std::lround(main->frame.height() * scale)),
                             image.format());
            display.fill(Qt::black);
            QPainter painter(&display);
            painter.drawImage(0, 0, image);
        }
        m_coordinator->openEditor(display, scale, main, Rect(100, 60, 600, 380), {}, outline);
        return;
    }
    m_coordinator->openEditor(image, scale, main);
}

} // namespace kelvra
