#include "app/App/CaptureCoordinator.h"

#include "app/App/SyntheticScene.h"

#include "app/Editor/Export/ClipboardWriter.h"
#include "app/History/HistoryStore.h"
#include "app/Hotkey/HotkeyManager.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/ReleaseLater.h"
#include "app/Support/Scheduler.h"
#include "core/Rendering/Encoding/PngEncoder.h"
#include "core/Rendering/ImageExporter.h"
#include "core/Rendering/ImageFileReader.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "support/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cmath>
#include <malloc.h>
#include <cstdint>

namespace kelvra {

namespace {

// The scrolling capture's keys: Return and keypad Enter finish, Escape
// cancels; no modifiers.
constexpr std::uint32_t returnKey = 36;
constexpr std::uint32_t keypadEnterKey = 76;
constexpr std::uint32_t escapeKey = 53;

std::int64_t milliseconds(double seconds) { return std::int64_t(seconds * 1000); }

// The developer options' delays after the overlays appear.
constexpr double poseDelay = 0.4;
constexpr double autoCaptureDelay = 0.6;
// How long after a capture ends its freed heap goes back to the system: by
// then the overlays are deleted and the clipboard or file written.
constexpr double memoryReturnDelay = 2;

} // namespace

CaptureCoordinator::CaptureCoordinator(SettingsStore& settings, HistoryStore& history, CaptureServices services,
                                       QObject* parent)
    : QObject(parent), m_settings(settings), m_history(history), m_services(std::move(services))
{
    QPointer<CaptureCoordinator> self(this);
    m_services.pins->onEdit = [self](const QImage& image, double scale, std::optional<Screen> screen) {
        if (self)
            self->openEditor(image, scale, std::move(screen));
    };
    m_services.thumbnails->onPin = [self](const QImage& image, double scale, const Rect& frame) {
        if (self)
            self->pins().pin(image, scale, frame);
    };
    m_services.thumbnails->onEdit = [self](ThumbnailWindow& card) {
        if (!self)
            return;
        // Copied first: opening the editor may close the card.
        const double scale = card.scale();
        const std::optional<Screen> home = card.homeScreen();
        if (const std::optional<ThumbnailDisplay> display = card.display())
            self->openEditor(display->displayImage, scale, home, display->selection, display->measurements,
                             display->shape);
        else
            self->openEditor(card.image(), scale, home);
    };
    if (m_services.sound)
        m_services.sound->preload();
}

CaptureCoordinator::~CaptureCoordinator()
{
    if (m_scroll) {
        m_scroll->onFinish = nullptr;
        m_scroll->onCancel = nullptr;
    }
    if (m_editor)
        m_editor->onClose = nullptr;
    if (m_overlays)
        m_overlays->dismiss();
}

void CaptureCoordinator::startCapture(CaptureMode mode)
{
    if (m_state == State::capturing)
        return;
    if (!m_services.access->preflight()) {
        m_services.access->request();
        m_services.permission->show();
        return;
    }
    if (m_state == State::idle)
        m_previousApp = m_services.frontmost->current();
    const bool wasEditing = m_state == State::editing;
    m_state = State::capturing;
    hideThumbnails();
    Log::timing([] { return QStringLiteral("startCapture"); });
    const bool showCursor = m_settings.showCursor();
    m_services.snapshots(showCursor, this, [this, mode, wasEditing](CaptureOutcome<std::vector<DisplaySnapshot>> outcome) {
        if (auto* error = std::get_if<CaptureError>(&outcome)) {
            snapshotsFailed(*error, wasEditing);
            return;
        }
        auto snapshots = std::move(std::get<std::vector<DisplaySnapshot>>(outcome));
        if (isSynthetic())
            snapshots = syntheticSnapshots(snapshots, m_services.arguments);
        presentOverlays(std::move(snapshots), mode);
    });
}

void CaptureCoordinator::snapshotsFailed(const CaptureError& error, bool wasEditing)
{
    Log::error(Log::capture(), "snapshot failed: %s", error.description);
    m_state = wasEditing && m_editor ? State::editing : State::idle;
    showThumbnails();
    if (m_state == State::idle)
        restorePreviousApp();
    m_services.permission->show();
}

void CaptureCoordinator::presentOverlays(std::vector<DisplaySnapshot> snapshots, CaptureMode mode)
{
    // No process is left out: this program's own editor and pins can be
    // captured too.
    std::vector<WindowInfo> windows =
        WindowInfo::captureCandidates(WindowInfo::parse(m_services.windowList->copyWindowInfo()), -1, 20, 4);
    OverlayRequest::ShapeProvider shapes = m_services.shapes;
    if (isSynthetic() && !snapshots.empty()) {
        windows = {SyntheticScene::windowEntry(CoordinateSpaces::cgOrigin(snapshots.front().screen, m_services.screens()))};
        // Answered later, as the window server answers.
        shapes = [](std::int64_t, double scale, QObject* receiver,
                    std::function<void(std::optional<WindowOutline>)> completion) {
            Scheduler::main().nextTurn(receiver, [scale, completion = std::move(completion)] {
                completion(SyntheticScene::windowOutline(scale));
            });
        };
    }
    const std::optional<Point> mouse = m_services.mouseLocation();

    QPointer<CaptureCoordinator> self(this);
    OverlayRequest request;
    request.snapshots = std::move(snapshots);
    request.windows = std::move(windows);
    request.session = std::make_shared<CaptureSession>(mode);
    request.session->desktop = DesktopPicture(request.snapshots);
    request.shapes = std::move(shapes);
    request.text = m_services.text.get();
    request.pasteboard = m_services.pasteboard;
    request.onCapture = [self](const CaptureResult& result) {
        if (self)
            self->finishCapture(result);
    };
    request.onCancel = [self] {
        if (self)
            self->cancelCapture();
    };
    request.onScroll = [self](const Rect& area, const DisplaySnapshot& snapshot) {
        if (self)
            self->startScroll(area, snapshot);
    };
    m_overlays = m_services.overlays(std::move(request), m_settings);
    m_overlays->present(mouse);
    ++m_presentations;
    Log::timing([] { return QStringLiteral("overlays presented"); });
    scheduleDeveloperActions();
}

void CaptureCoordinator::scheduleDeveloperActions()
{
    const LaunchArguments& arguments = m_services.arguments;
    const std::uint64_t presentation = m_presentations;
    const auto stillUp = [this, presentation] {
        return m_presentations == presentation && m_overlays && m_overlays->hasFirstOverlay();
    };
    if (const std::optional<QString> pose = arguments.after(u"--capture-synthetic")) {
        Scheduler::main().after(poseDelay, this, [this, stillUp, pose = *pose] {
            if (stillUp())
                m_overlays->debugShow(pose);
        });
    }
    if (arguments.has(u"--capture-auto")) {
        const double inset = arguments.has(u"--capture-large") ? 0.03 : 0.25;
        Scheduler::main().after(autoCaptureDelay, this, [this, stillUp, inset] {
            if (!stillUp())
                return;
            const Rect bounds = m_overlays->firstBounds();
            m_overlays->capture(bounds.insetBy(bounds.width() * inset, bounds.height() * inset));
        });
    }
}

void CaptureCoordinator::cancelCapture()
{
    dismissOverlays();
    settleAfterCapture();
}

void CaptureCoordinator::dismissOverlays()
{
    if (m_overlays) {
        m_overlays->dismiss();
        releaseLater(std::move(m_overlays));
        // A capture's buffers come from the heap in pieces that the
        // allocator keeps once freed: a tray program waiting for the next
        // capture gives them back, once the overlays and the work after
        // the capture are gone, with those the PNG encoder keeps.
        Scheduler::main().after(memoryReturnDelay, this, [] {
            PngEncoder::releaseBuffers();
            malloc_trim(0);
            // What the program still holds, without what the allocator
            // keeps for later: a soak follows this figure to tell a leak
            // from the allocator's ups and downs.
            Log::timing([] {
                const struct mallinfo2 heap = mallinfo2();
                return QStringLiteral("memory returned: %1 KiB of heap in use")
                    .arg((heap.uordblks + heap.hblkhd) / 1024);
            });
        });
    }
    showThumbnails();
}

void CaptureCoordinator::finishCapture(CaptureResult result)
{
    const AfterCaptureAction action = m_settings.afterCapture();
    if (action == AfterCaptureAction::openEditor) {
        playCaptureSound();
        deliverAndKeep(action, result);
        return;
    }
    dismissOverlays();
    playCaptureSound();
    // Delivered in the turn after the overlays go (dismissOverlays queued
    // their release first): their windows and the displays' snapshots are
    // then gone before the PNG for the clipboard, the file or the history
    // is made, instead of both being held at once, which is the capture's
    // peak on large displays. Only a card opens the whole display later.
    if (action != AfterCaptureAction::showThumbnail)
        result.displayImage = QImage();
    Scheduler::main().nextTurn(this, [this, action, result = std::move(result)] { deliverAndKeep(action, result); });
}

void CaptureCoordinator::playCaptureSound()
{
    if (m_settings.playSound() && m_services.sound)
        m_services.sound->play();
}

void CaptureCoordinator::deliverAndKeep(AfterCaptureAction action, const CaptureResult& result)
{
    deliver(action, result);
    // Only once the user has the result: the history's PNG would otherwise
    // take processor time from the copy or save they wait for.
    m_history.add(result.image, result.scale);
}

void CaptureCoordinator::deliver(AfterCaptureAction action, const CaptureResult& result)
{
    switch (action) {
    case AfterCaptureAction::openEditor:
        if (result.standalone)
            openEditor(result.image, result.scale, result.screen);
        else
            openEditor(result.displayImage, result.scale, result.screen, result.selection, result.measurements,
                       result.shape);
        // Only now that the editor is up, so the screen never shows through.
        dismissOverlays();
        Log::timing([] { return QStringLiteral("finish: overlays dismissed"); });
        return;
    case AfterCaptureAction::copyToClipboard:
        copyToClipboard(result);
        return;
    case AfterCaptureAction::saveToFile:
        saveToFile(result);
        return;
    case AfterCaptureAction::pinToScreen:
        pins().pin(result.image, result.scale, result.sourceRect);
        settleAfterCapture();
        return;
    case AfterCaptureAction::showThumbnail:
        thumbnails().show(result);
        settleAfterCapture();
        return;
    }
}

void CaptureCoordinator::copyToClipboard(const CaptureResult& result)
{
    ClipboardWriter::write(*m_services.pasteboard, result.image, result.scale);
    settleAfterCapture();
    // After the focus went back, so it shows over the application the user
    // returns to.
    m_services.toast(QStringLiteral("Copied to clipboard"), Lucide::clipboardCheck, result.screen);
}

void CaptureCoordinator::saveToFile(const CaptureResult& result)
{
    try {
        const QUrl file = m_services.saveToFolder(result.image, result.scale, SaveSettings::from(m_settings));
        m_services.toast(QStringLiteral("Saved ") + QFileInfo(file.toLocalFile()).fileName(), Lucide::download,
                         result.screen);
    } catch (const FileSaveError& error) {
        Log::error(Log::editor(), "save failed: %s", error.reason());
        m_services.toast(FileSaver::failureText(error.reason()), Lucide::triangleAlert, result.screen);
    }
    settleAfterCapture();
}

void CaptureCoordinator::startScroll(const Rect& area, const DisplaySnapshot& snapshot)
{
    // Copied first: the overlay that reported them goes now.
    const Rect picked = area;
    const DisplaySnapshot display = snapshot;
    dismissOverlays();
    hideThumbnails();
    if (m_previousApp && m_previousApp->pid != m_services.frontmost->ownPid())
        m_services.frontmost->activate(*m_previousApp);

    m_scroll = m_services.scrolls(picked, display);
    if (!m_scroll) {
        settleAfterCapture();
        return;
    }
    QPointer<CaptureCoordinator> self(this);
    m_scroll->onCancel = [self] {
        if (self)
            self->scrollCancelled();
    };
    m_scroll->onFinish = [self, picked, display](const QImage& stitched) {
        if (self)
            self->scrollFinished(stitched, picked, display);
    };
    if (HotkeyManager* hotkeys = thumbnails().hotkeys()) {
        const auto finish = [self] {
            if (self && self->m_scroll)
                self->m_scroll->finish();
        };
        const auto cancel = [self] {
            if (self && self->m_scroll)
                self->m_scroll->cancel();
        };
        hotkeys->setTransient({{HotkeySpec{returnKey, 0}, finish},
                               {HotkeySpec{keypadEnterKey, 0}, finish},
                               {HotkeySpec{escapeKey, 0}, cancel}});
    }
    m_scroll->start();
}

void CaptureCoordinator::endScroll()
{
    if (HotkeyManager* hotkeys = thumbnails().hotkeys())
        hotkeys->clearTransient();
    releaseLater(std::move(m_scroll));
}

void CaptureCoordinator::scrollCancelled()
{
    endScroll();
    dismissOverlays();
    settleAfterCapture();
}

void CaptureCoordinator::scrollFinished(const QImage& stitched, const Rect& area, const DisplaySnapshot& snapshot)
{
    const QImage picture = stitched;
    endScroll();
    if (writeScrollOutput(picture, snapshot.scale)) {
        dismissOverlays();
        settleAfterCapture();
        return;
    }
    finishCapture(scrollResult(picture, area, snapshot));
}

CaptureResult CaptureCoordinator::scrollResult(const QImage& stitched, const Rect& area,
                                               const DisplaySnapshot& snapshot)
{
    const double s = snapshot.scale;
    const double w = stitched.width() / s;
    const double h = stitched.height() / s;
    const Rect frame = snapshot.screen.frame;
    CaptureResult result;
    result.image = stitched;
    result.displayImage = stitched;
    result.scale = s;
    result.screen = snapshot.screen;
    result.sourceRect = Rect(frame.minX() + area.minX(), frame.maxY() - area.minY() - h, w, h);
    result.selection = Rect(0, 0, w, h);
    result.standalone = true;
    return result;
}

bool CaptureCoordinator::writeScrollOutput(const QImage& stitched, double scale)
{
    const std::optional<QString> path = m_services.arguments.after(u"--debug-scroll-out");
    if (!path)
        return false;
    // A developer's file: a failed write is theirs to notice.
    if (const std::optional<QByteArray> png = ImageExporter::encodePng(stitched, scale)) {
        QFile file(*path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(*png);
    }
    return true;
}

void CaptureCoordinator::openEditor(const QImage& image, double scale, std::optional<Screen> screen,
                                    std::optional<Rect> selection, std::vector<PinnedMeasurement> measurements,
                                    std::optional<ShapeMask> shape)
{
    if (m_editor) {
        // Its closing must not reset the state: another editor follows.
        m_editor->onClose = nullptr;
        m_editor->close(std::nullopt, Lucide::check);
        releaseLater(std::move(m_editor));
    }
    if (m_state == State::idle)
        m_previousApp = m_services.frontmost->current();
    // A scrolling capture keeps its state until it ends, which then returns
    // to this editor: a second capture must not start under it.
    if (!m_scroll)
        m_state = State::editing;

    const std::optional<Screen> chosen = screen ? screen : mainOrFirstScreen();
    const double t0 = Scheduler::main().now();
    m_editor = m_services.editors(EditorRequest{image, scale, chosen.value_or(Screen()), selection,
                                                std::move(measurements), std::move(shape)},
                                  m_settings);
    const double t1 = Scheduler::main().now();
    if (!m_editor) {
        // A picture the editor cannot open (it logged why): as if it closed.
        editorClosed();
        return;
    }
    QPointer<CaptureCoordinator> self(this);
    m_editor->onClose = [self] {
        if (self)
            self->editorClosed();
    };
    m_editor->onPin = [self](const QImage& pinned, double pinnedScale, const Rect& frame) {
        if (self)
            self->pins().pin(pinned, pinnedScale, frame);
    };
    m_editor->present();
    const double t2 = Scheduler::main().now();
    Scheduler::main().nextTurn(this, [t0, t1, t2] {
        const double t3 = Scheduler::main().now();
        Log::timing([&] {
            return QStringLiteral("editor open: init %1 ms, present %2 ms, first turn %3 ms")
                .arg(milliseconds(t1 - t0))
                .arg(milliseconds(t2 - t1))
                .arg(milliseconds(t3 - t2));
        });
    });
}

void CaptureCoordinator::editorClosed()
{
    releaseLater(std::move(m_editor));
    if (m_scroll)
        return;
    m_state = State::idle;
    restorePreviousApp();
}

void CaptureCoordinator::openHistory(const QUrl& url)
{
    // Deleted or moved since the menu listed it: said so, and gone from the
    // menu.
    const QString path = url.toLocalFile();
    if (!QFileInfo::exists(path)) {
        m_history.forgetMissing(url);
        toast(QStringLiteral("The capture’s file is gone"), Lucide::circleAlert);
        return;
    }
    const ImageFileReader::Result read = ImageFileReader::read(path);
    if (!read.failure) {
        openEditor(read.image, m_history.scale(url), mainOrFirstScreen());
        return;
    }
    // Gone between the look above and the read: nothing to say twice.
    if (!QFileInfo::exists(path))
        return;
    // The user chose it and waits for the editor: say why it does not come.
    const QString reason = ImageFileReader::describe(*read.failure, read.size);
    Log::error(Log::app(), "cannot open %s: %s", path, reason);
    toast(QStringLiteral("Not opened: ") + reason, Lucide::triangleAlert);
}

void CaptureCoordinator::toast(const QString& text, Lucide icon) const
{
    if (m_services.toast)
        m_services.toast(text, icon, mainOrFirstScreen());
}

void CaptureCoordinator::restorePreviousApp()
{
    if (m_previousApp && m_previousApp->pid != m_services.frontmost->ownPid())
        m_services.frontmost->activate(*m_previousApp);
    else
        m_services.frontmost->hideOwnApplication();
    m_previousApp.reset();
}

void CaptureCoordinator::returnToEditor()
{
    m_state = State::editing;
    m_editor->bringToFront();
}

void CaptureCoordinator::settleAfterCapture()
{
    if (m_editor) {
        returnToEditor();
        return;
    }
    m_state = State::idle;
    restorePreviousApp();
}

void CaptureCoordinator::hideThumbnails() { thumbnails().setHidden(true); }

void CaptureCoordinator::showThumbnails() { thumbnails().setHidden(false); }

bool CaptureCoordinator::isSynthetic() const { return m_services.arguments.has(u"--capture-synthetic"); }

std::vector<DisplaySnapshot> CaptureCoordinator::syntheticSnapshots(const std::vector<DisplaySnapshot>& snapshots,
                                                                    const LaunchArguments& arguments)
{
    return SyntheticScene::snapshots(snapshots, arguments.has(u"qr"));
}

std::optional<Screen> CaptureCoordinator::mainOrFirstScreen() const
{
    if (std::optional<Screen> main = m_services.mainScreen())
        return main;
    const std::vector<Screen> all = m_services.screens();
    return all.empty() ? std::nullopt : std::optional<Screen>(all.front());
}

} // namespace kelvra
