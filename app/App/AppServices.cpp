/*
 * Binds the services that start-up and the capture coordinator ask for to the X11 desktop. The
 * platform objects are gathered once, and the delegate's services are filled partly with finished
 * objects and partly with functions it calls later in the launch. One of those functions builds
 * the coordinator's services, once a settings store exists to give them. The later functions hold
 * their own copies of what they need, because they run after the assembly has returned.
 */
#include "app/App/AppServices.h"

#include "app/App/OverlayWindows.h"
#include "app/App/PlatformServices.h"
#include "app/App/SingleInstance.h"
#include "app/App/WindowBindings.h"
#include "app/Capture/OverlayWarmUp.h"
#include "app/Scroll/ScreenScrollCapture.h"
#include "app/Editor/EditorWindowController.h"
#include "app/Pin/PinPanelManager.h"
#include "app/Settings/StandardUserDefaults.h"
#include "app/Support/CaptureSound.h"
#include "app/Text/TextRecognizer.h"
#include "app/Thumbnail/ThumbnailCardManager.h"
#include "platform/Hotkey/X11HotkeyBackend.h"
#include "platform/Keys/X11KeyboardMap.h"
#include "platform/Login/XdgLoginItem.h"
#include "platform/Pasteboard/ClipboardPasteboard.h"
#include "platform/Text/TesseractEngine.h"
#include "platform/Window/X11FrontmostApplication.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>
#include <optional>

namespace kelvra {

namespace {

WindowServices windowServices(const PlatformServices& platform, SingleInstance& instance)
{
    // The instance is not owned here. The guarded pointer turns null if it is destroyed first, and
    // a relaunch then skips the release.
    QPointer<SingleInstance> guard(&instance);
    // The values are positional. The login item takes the program's path from Qt, so the
    // application object must exist by now.
    return WindowServices{
        platform.captureAccess,
        std::make_shared<Permissions>(Permissions::standardRelaunch([guard] {
            if (guard)
                guard->release();
        })),
        std::make_shared<LaunchAtLogin>(std::make_shared<XdgLoginItem>(QCoreApplication::applicationFilePath())),
        std::make_shared<X11KeyboardMap>(),
    };
}

} // namespace

CaptureServices makeCaptureServices(const PlatformServices& platform, SettingsStore& settings)
{
    // Must come first: the assignments below replace some of these defaults, while the rest, such
    // as the toast and the screen list the coordinator uses, stay as they are.
    CaptureServices services = CaptureServices::withDesktopDefaults();
    services.access = platform.captureAccess;
    // The snapshot service is made once, here, and kept inside the function, so every capture goes
    // through the same one.
    services.snapshots = [snapshots = platform.snapshotService()](bool showCursor, QObject* receiver,
                                                                  ScreenSnapshotService::Completion completion) {
        snapshots.snapshotAllDisplays(showCursor, receiver, std::move(completion));
    };
    services.windowList = platform.windowList;
    services.shapes = [shapes = platform.windowShapes](std::int64_t windowID, double scale, QObject* receiver,
                                                       WindowShapeService::Completion completion) {
        shapes->mask(windowID, scale, receiver, std::move(completion));
    };
    services.frontmost = std::make_shared<X11FrontmostApplication>();
    // One clipboard object serves copies, recognized text, the editor, pins and cards.
    auto pasteboard = std::make_shared<ClipboardPasteboard>();
    services.pasteboard = pasteboard;
    services.sound = makeCaptureSound();
    // Set before the editors and thumbnails below, which are handed this pointer as it is at that
    // moment and would otherwise get a null one.
    services.text = std::make_shared<TextRecognizer>(TesseractEngine::userPool(), *pasteboard);
    services.overlays = makeOverlayWindows;
    services.editors = EditorWindowController::factory(pasteboard, services.text);
    services.scrolls = ScreenScrollCapture::factory(platform.screenCapturer);
    services.pins = std::make_unique<PinPanelManager>(CaptureOutputs::desktop(settings, pasteboard));
    services.thumbnails =
        std::make_unique<ThumbnailCardManager>(CaptureOutputs::desktop(settings, pasteboard), services.text);
    services.arguments = LaunchArguments::current();
    return services;
}

AppDelegateServices makeAppServices(SingleInstance& instance)
{
    const PlatformServices platform = PlatformServices::x11();
    const WindowServices windows = windowServices(platform, instance);
    AppDelegateServices services;
    services.makeDefaults = [] { return makeStandardUserDefaults(); };
    services.historyDirectory = HistoryStore::defaultDirectory();
    services.makeHotkeyBackend = [] { return std::make_unique<X11HotkeyBackend>(); };
    // Captured by value: the local platform is gone when the delegate calls this.
    services.makeCaptureServices = [platform](SettingsStore& settings) { return makeCaptureServices(platform, settings); };
    services.makeUpdates = [] { return UpdateController::make(); };
    services.access = platform.captureAccess;
    // Made at once, unlike the welcome and settings windows, which need the settings store that
    // the delegate has yet to create.
    services.permission = std::make_shared<PermissionWindowBinding>(windows);
    services.makeWelcome = [windows](SettingsStore& settings) {
        return std::make_shared<WelcomeWindowBinding>(settings, windows);
    };
    services.makeSettingsWindow = [windows](SettingsStore& settings, UpdateController* updates) {
        return std::make_unique<SettingsWindowBinding>(settings, updates, windows);
    };
    services.arguments = LaunchArguments::current();
    // Asked at each call, not now: a tray host that appears 2 seconds after launch is found by the
    // delegate's check at 3 seconds, and no message is shown.
    services.hasTray = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    // Only what costs little to keep: the overlay's drawing paths. Shared
    // memory for every display, held from launch, would be a display's
    // worth of pixels resident all the time (a hundred megabytes and more
    // at 8K) for a few milliseconds saved on the first capture.
    services.warmUpCapture = [windowList = platform.windowList] { OverlayWarmUp::run(nullptr, windowList.get()); };
    return services;
}

} // namespace kelvra
