#pragma once

#include "app/App/CaptureCoordinator.h"
#include "app/App/RecordingOverlays.h"
#include "app/App/RecordingShellWindows.h"
#include "app/Editor/RecordingEditors.h"
#include "app/History/HistoryStore.h"
#include "app/Hotkey/HotkeyManager.h"
#include "app/Pin/RecordingPinManager.h"
#include "app/Scroll/RecordingScrollCapture.h"
#include "app/Settings/SettingsStore.h"
#include "app/Thumbnail/RecordingThumbnailManager.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/Capture/FakeScreenCaptureAccess.h"
#include "platform/Capture/FakeWindowList.h"
#include "platform/Hotkey/FakeHotkeyBackend.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/Sound/RecordingSoundPlayer.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"
#include "platform/Window/RecordingFrontmostApplication.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <string>
#include <variant>
#include <vector>

namespace kelvra::test {

// A screen of the fake desktop: frame in global points, y up.
inline Screen fakeScreen(std::uint32_t displayID, Rect frame, double scale = 1)
{
    return Screen{displayID, frame, scale, nullptr, frame};
}

// A display's snapshot filled with one colour.
inline DisplaySnapshot fakeSnapshot(const Screen& screen, QColor color = QColor(40, 90, 160))
{
    QImage image(int(screen.frame.width() * screen.backingScaleFactor),
                 int(screen.frame.height() * screen.backingScaleFactor), QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return DisplaySnapshot{*screen.displayID, screen, image, screen.backingScaleFactor, PixelPoint{}, std::nullopt};
}

// A capture result as an overlay hands it over: a part of a display.
inline CaptureResult fakeResult(const DisplaySnapshot& snapshot, Rect selection = Rect(10, 10, 40, 30))
{
    CaptureResult result;
    result.image = snapshot.image.copy(selection.toQRectF().toRect());
    result.scale = snapshot.scale;
    result.screen = snapshot.screen;
    result.displayImage = snapshot.image;
    result.selection = selection;
    result.sourceRect = Rect(snapshot.screen.frame.minX() + selection.minX(),
                             snapshot.screen.frame.maxY() - selection.maxY(), selection.width(), selection.height());
    return result;
}

// Fakes of everything the capture coordinator drives. Every fake reports to
// one event list, so tests can check what happened in which order. The
// snapshots answer on the next turn of the event loop, as the real ones do.
class CaptureFakes {
public:
    // Another program in front when a capture starts.
    static constexpr RunningApplication otherApp{4242, 0x600001};

    std::vector<std::string> events;
    std::vector<Screen> screens{fakeScreen(1, Rect(0, 0, 400, 300))};
    // What the next snapshot request answers.
    std::variant<std::vector<DisplaySnapshot>, CaptureError> nextSnapshots = std::vector<DisplaySnapshot>{};
    int snapshotRequests = 0;
    std::optional<Point> mouse = Point{100, 100};
    // The window outlines: none ever arrives, unless a test answers.
    OverlayRequest::ShapeProvider shapes = [](std::int64_t, double, QObject*,
                                              std::function<void(std::optional<WindowOutline>)>) {};
    // The command line the coordinator reads its developer options from.
    LaunchArguments arguments;

    std::shared_ptr<FakeScreenCaptureAccess> access = std::make_shared<FakeScreenCaptureAccess>();
    std::shared_ptr<FakeWindowList> windowList = std::make_shared<FakeWindowList>();
    std::shared_ptr<RecordingFrontmostApplication> frontmost = std::make_shared<RecordingFrontmostApplication>();
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    std::shared_ptr<RecordingSoundPlayer> sound = std::make_shared<RecordingSoundPlayer>();
    RecordingOverlays overlays;
    RecordingEditors editors;
    RecordingScrollCaptures scrolls;
    RecordingShellWindows windows;

    struct Toast {
        QString text;
        Lucide icon;
        std::optional<Screen> screen;
    };
    std::vector<Toast> toasts;

    // Made by services(), then owned by the coordinator.
    RecordingPinManager* pins = nullptr;
    RecordingThumbnailManager* thumbnails = nullptr;

    CaptureFakes()
    {
        const auto record = [this](const std::string& event) { events.push_back(event); };
        frontmost->onEvent = record;
        overlays.onEvent = record;
        editors.onEvent = record;
        scrolls.onEvent = record;
        windows.onEvent = record;
        frontmost->front = otherApp;
        nextSnapshots = std::vector<DisplaySnapshot>{fakeSnapshot(screens.front())};
    }
    CaptureFakes(const CaptureFakes&) = delete;
    CaptureFakes& operator=(const CaptureFakes&) = delete;

    CaptureServices services()
    {
        CaptureServices s;
        s.access = access;
        s.snapshots = [this](bool, QObject* receiver, ScreenSnapshotService::Completion completion) {
            ++snapshotRequests;
            events.push_back("snapshots");
            QMetaObject::invokeMethod(
                receiver,
                [this, completion] {
                    if (auto* error = std::get_if<CaptureError>(&nextSnapshots))
                        completion(*error);
                    else
                        completion(std::get<std::vector<DisplaySnapshot>>(nextSnapshots));
                },
                Qt::QueuedConnection);
        };
        s.windowList = windowList;
        s.shapes = [this](std::int64_t id, double scale, QObject* receiver,
                          std::function<void(std::optional<WindowOutline>)> completion) {
            shapes(id, scale, receiver, std::move(completion));
        };
        s.frontmost = frontmost;
        s.pasteboard = pasteboard;
        s.sound = sound;
        s.overlays = overlays.factory();
        s.editors = editors.factory();
        s.scrolls = scrolls.factory();
        auto pinManager = std::make_unique<RecordingPinManager>();
        pins = pinManager.get();
        pins->onEvent = [this](const std::string& event) { events.push_back(event); };
        s.pins = std::move(pinManager);
        auto thumbnailManager = std::make_unique<RecordingThumbnailManager>();
        thumbnails = thumbnailManager.get();
        thumbnails->onEvent = [this](const std::string& event) { events.push_back(event); };
        s.thumbnails = std::move(thumbnailManager);
        s.permission = windows.permission;
        s.mouseLocation = [this] { return mouse; };
        s.mainScreen = [this] { return screens.empty() ? std::nullopt : std::optional<Screen>(screens.front()); };
        s.screens = [this] { return screens; };
        s.toast = [this](const QString& text, Lucide icon, std::optional<Screen> screen) {
            toasts.push_back({text, icon, std::move(screen)});
            events.push_back("toast " + text.toStdString());
        };
        s.saveToFolder = [](const QImage& image, double scale, const SaveSettings& saveSettings) {
            return FileSaver::saveToDefaultLocation(image, scale, saveSettings);
        };
        s.arguments = arguments;
        return s;
    }

    // Lets the snapshots answer.
    static void turn()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    bool hasEvent(const std::string& event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // Whether `first` happened before `second` (both at all).
    bool happenedBefore(const std::string& first, const std::string& second) const
    {
        const auto a = std::find(events.begin(), events.end(), first);
        const auto b = std::find(events.begin(), events.end(), second);
        return a != events.end() && b != events.end() && a < b;
    }
};

// The capture coordinator over the fakes, with settings in memory (no sound)
// and a history in a temporary folder.
class CoordinatorFixture : public CaptureFakes {
public:
    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> settings = [] {
        auto store = std::make_unique<SettingsStore>(std::make_unique<MemoryUserDefaults>());
        store->defaults().registerDefaults(SettingsKeys::defaults());
        store->setPlaySound(false);
        return store;
    }();
    std::unique_ptr<HistoryStore> history =
        std::make_unique<HistoryStore>(20, folder.filePath(QStringLiteral("History")));
    FakeHotkeyBackend* hotkeyBackend = nullptr;
    std::unique_ptr<HotkeyManager> hotkeys = [this] {
        auto backend = std::make_unique<FakeHotkeyBackend>();
        hotkeyBackend = backend.get();
        return std::make_unique<HotkeyManager>(std::move(backend));
    }();
    std::unique_ptr<CaptureCoordinator> coordinator;

    CoordinatorFixture()
    {
        coordinator = std::make_unique<CaptureCoordinator>(*settings, *history, services());
        thumbnails->setHotkeys(hotkeys.get());
    }

    ~CoordinatorFixture()
    {
        coordinator.reset();
        // What the coordinator let go from the event loop goes now, while
        // the fakes it refers to still exist.
        QCoreApplication::sendPostedEvents();
    }

    // A coordinator of a program started with these arguments (after its
    // path) in place of the first.
    void relaunch(const QStringList& withArguments)
    {
        coordinator.reset();
        QCoreApplication::sendPostedEvents();
        arguments = LaunchArguments(QStringList{QStringLiteral("/usr/bin/kelvra")} + withArguments);
        coordinator = std::make_unique<CaptureCoordinator>(*settings, *history, services());
        thumbnails->setHotkeys(hotkeys.get());
    }

    // Starts a capture and lets the overlays come up.
    RecordingOverlays::Overlays& startCapture(CaptureMode mode = CaptureMode::capture)
    {
        coordinator->startCapture(mode);
        turn();
        return *overlays.live;
    }

};

} // namespace kelvra::test
