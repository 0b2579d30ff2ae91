#pragma once

#include "app/App/CaptureOverlays.h"
#include "app/App/ShellWindows.h"
#include "app/Editor/EditorController.h"
#include "app/Editor/Export/FileSaver.h"
#include "app/Pin/PinManager.h"
#include "app/Scroll/ScrollCapture.h"
#include "app/Support/Lucide.h"
#include "app/Thumbnail/ThumbnailManager.h"
#include "core/Geometry/Point.h"
#include "platform/Capture/ScreenCaptureAccess.h"
#include "platform/Capture/ScreenSnapshotService.h"
#include "platform/Capture/WindowList.h"
#include "platform/Pasteboard/Pasteboard.h"
#include "platform/Screen/Screen.h"
#include "platform/Sound/SoundPlayer.h"
#include "platform/Window/FrontmostApplication.h"
#include "support/LaunchArguments.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra {

class TextRecognizer;

// Everything the capture coordinator works with besides the settings and
// the history, handed over whole when it is made: the real services at
// start-up, fakes in tests.
struct CaptureServices {
    using Snapshots = std::function<void(bool showCursor, QObject* receiver, ScreenSnapshotService::Completion)>;
    using Toast = std::function<void(const QString& text, Lucide icon, std::optional<Screen> screen)>;
    using SaveToFolder = std::function<QUrl(const QImage& image, double scale, const SaveSettings& settings)>;

    std::shared_ptr<ScreenCaptureAccess> access;
    // Freezes every display; answers on the main thread unless the receiver
    // has gone.
    Snapshots snapshots;
    std::shared_ptr<WindowList> windowList;
    OverlayRequest::ShapeProvider shapes;
    std::shared_ptr<FrontmostApplication> frontmost;
    std::shared_ptr<Pasteboard> pasteboard;
    std::shared_ptr<SoundPlayer> sound;
    std::shared_ptr<const TextRecognizer> text;

    OverlayFactory overlays;
    EditorFactory editors;
    ScrollCaptureFactory scrolls;
    std::unique_ptr<PinManager> pins;
    std::unique_ptr<ThumbnailManager> thumbnails;
    std::shared_ptr<PermissionWindow> permission;

    // The mouse in global screen points; none when it cannot be told.
    std::function<std::optional<Point>()> mouseLocation;
    // The screen with the focus, else the primary one.
    std::function<std::optional<Screen>()> mainScreen;
    std::function<std::vector<Screen>()> screens;
    // A 1.4-second message on a screen (HUDToast).
    Toast toast;
    // FileSaver::saveToDefaultLocation; throws FileSaveError.
    SaveToFolder saveToFolder;
    // The command line, for the developer options of every capture
    // ("--capture-synthetic", "--capture-auto", "--debug-scroll-out");
    // none by default.
    LaunchArguments arguments;

    // The desktop's own: the mouse through Qt's cursor, the screens Qt shows,
    // the HUD toast and the file saver. The rest is the caller's.
    static CaptureServices withDesktopDefaults();
};

} // namespace kelvra
