#pragma once

#include "app/App/CaptureServices.h"
#include "app/Capture/CaptureMode.h"
#include "app/Capture/CaptureResult.h"
#include "core/Settings/AfterCaptureAction.h"
#include "platform/Capture/DisplaySnapshot.h"
#include "platform/Window/FrontmostApplication.h"

#include <QObject>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra {

class HistoryStore;
class SettingsStore;

// Runs every capture from the trigger to what happens with its picture, and
// owns what a capture leaves open. A trigger (shortcut, status menu, command
// line) calls startCapture(): the screen is frozen, each display covered by
// an overlay, and the overlays report a result, a cancel or an area for a
// scrolling capture. A result plays the sound, enters the history and gets
// the after-capture action of the settings (editor, copy, save, pin or
// thumbnail); then the focus goes back to the editor when one is open, else
// to the application that was in front.
//
// It owns the overlays of a capture, the one open editor, a running
// scrolling capture, and the pin and thumbnail managers. Whatever reports
// back to it (overlays, editor, scrolling capture, temporary keys) may do so
// from inside its own handlers: such objects are let go from the event loop,
// never under their own feet. Main thread only.
class CaptureCoordinator final : public QObject {
    Q_OBJECT
public:
    enum class State { idle, capturing, editing };

    // Wires the pin and thumbnail managers to the editor and to each other,
    // and preloads the capture sound.
    CaptureCoordinator(SettingsStore& settings, HistoryStore& history, CaptureServices services,
                       QObject* parent = nullptr);
    ~CaptureCoordinator() override;

    State state() const { return m_state; }
    PinManager& pins() const { return *m_services.pins; }
    ThumbnailManager& thumbnails() const { return *m_services.thumbnails; }
    const std::shared_ptr<const TextRecognizer>& textRecognizer() const { return m_services.text; }
    bool hasOverlays() const { return m_overlays != nullptr; }
    bool hasEditor() const { return m_editor != nullptr; }
    bool isScrolling() const { return m_scroll != nullptr; }
    const std::optional<RunningApplication>& previousApp() const { return m_previousApp; }

    // Starts a capture whose overlays open in the mode. Ignored while a
    // capture (or a scrolling capture) runs; without screen access it asks
    // for it and opens the permission window instead.
    void startCapture(CaptureMode mode);

    // Opens the editor on an image (pixels per point `scale`) on the screen
    // (the main one when none), starting cropped to `selection` (image
    // points) when given: the editor then treats the image as a display. An
    // open editor closes first.
    void openEditor(const QImage& image, double scale, std::optional<Screen> screen,
                    std::optional<Rect> selection = std::nullopt,
                    std::vector<PinnedMeasurement> measurements = {}, std::optional<ShapeMask> shape = std::nullopt);

    // Opens a history file in the editor at its recorded scale (2 when
    // unknown) on the main screen. A file that is there but does not open
    // (not a picture, damaged, larger than any capture) is logged and said
    // in a toast; a missing one does nothing.
    void openHistory(const QUrl& url);

    // A short message on the main screen, as a capture's outcome is told.
    void toast(const QString& text, Lucide icon) const;

    // The screen with the focus, else the first one; none without screens.
    std::optional<Screen> mainOrFirstScreen() const;
    // What the window list and the outlines come from, for the developer
    // options of start-up.
    const std::shared_ptr<WindowList>& windowList() const { return m_services.windowList; }
    const OverlayRequest::ShapeProvider& shapes() const { return m_services.shapes; }
    std::int64_t ownPid() const { return m_services.frontmost->ownPid(); }

    // With "--capture-synthetic": only the first display, showing the
    // generated scene with its one fake window (and a QR code when "qr" is
    // an argument too) in place of its picture.
    static std::vector<DisplaySnapshot> syntheticSnapshots(const std::vector<DisplaySnapshot>& snapshots,
                                                           const LaunchArguments& arguments);

    // The scrolling capture's result for a stitched picture of `area` (overlay
    // points) of a display: standalone, its top at the area's top, as tall
    // as the whole picture (which may reach below the screen).
    static CaptureResult scrollResult(const QImage& stitched, const Rect& area, const DisplaySnapshot& snapshot);

private:
    void snapshotsFailed(const CaptureError& error, bool wasEditing);
    void presentOverlays(std::vector<DisplaySnapshot> snapshots, CaptureMode mode);
    void cancelCapture();
    void dismissOverlays();
    void finishCapture(CaptureResult result);
    // The result to where the after-capture action sends it.
    void deliver(AfterCaptureAction action, const CaptureResult& result);
    void deliverAndKeep(AfterCaptureAction action, const CaptureResult& result);
    void playCaptureSound();
    void copyToClipboard(const CaptureResult& result);
    void saveToFile(const CaptureResult& result);
    void startScroll(const Rect& area, const DisplaySnapshot& snapshot);
    void scrollCancelled();
    void scrollFinished(const QImage& stitched, const Rect& area, const DisplaySnapshot& snapshot);
    void endScroll();
    void editorClosed();

    void restorePreviousApp();
    void returnToEditor();
    void settleAfterCapture();
    void hideThumbnails();
    void showThumbnails();
    bool isSynthetic() const;
    // The developer options of the overlays just presented: a pose staged
    // and an automatic capture, each later and only while those overlays
    // are still up.
    void scheduleDeveloperActions();
    // "--debug-scroll-out PATH": the stitched picture goes to the file, and
    // the capture ends without its after-capture action.
    bool writeScrollOutput(const QImage& stitched, double scale);

    SettingsStore& m_settings;
    HistoryStore& m_history;
    CaptureServices m_services;

    State m_state = State::idle;
    std::unique_ptr<CaptureOverlays> m_overlays;
    std::unique_ptr<EditorController> m_editor;
    std::unique_ptr<ScrollCapture> m_scroll;
    std::optional<RunningApplication> m_previousApp;
    // Counts the captures presented, so that a delayed action knows its own.
    std::uint64_t m_presentations = 0;
};

} // namespace kelvra
