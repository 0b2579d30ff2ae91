/*
 * Holds one overlay window per given snapshot and gives the keyboard to one of them at a time.
 * present() shows them all and picks the one to activate; activate() drops the previous grab,
 * moves the focus and starts tryGrab(), which reschedules itself until it succeeds or its time
 * runs out. The active window, the grab flag and the pending retry are shared by these steps, and
 * dismiss() clears all three.
 */
#include "app/Capture/CaptureOverlaySet.h"

#include "app/Capture/CaptureOverlayView.h"
#include "platform/Window/WindowKind.h"
#include "support/Log.h"

#include <QGuiApplication>
#include <QWindow>

namespace kelvra {

CaptureOverlaySet::CaptureOverlaySet(std::vector<std::pair<DisplaySnapshot, CaptureOverlayView*>> overlays)
{
    m_windows.reserve(overlays.size());
    for (auto& [snapshot, view] : overlays) {
        auto window = makeWindow<CaptureOverlayWindow>(snapshot.screen);
        // The handler may run after the view is gone, so it holds a guarded pointer.
        QPointer<CaptureOverlayView> overlay(view);
        window->onCancel = [overlay] {
            if (!overlay)
                return;
            // Copied before the call, since cancelling may destroy the view and with it the
            // function being run.
            const auto cancel = overlay->onCancel;
            if (cancel)
                cancel();
        };
        // Moves the snapshot away, so its screen had to be read for the window beforehand.
        window->setContainer(new CaptureOverlayContainer(std::move(snapshot), view));
        m_windows.push_back(std::move(window));
    }
}

CaptureOverlaySet::~CaptureOverlaySet() { dismiss(); }

CaptureOverlayView& CaptureOverlaySet::view(std::size_t index) const { return window(index).container()->overlay(); }

// Activates the window whose screen holds the mouse, or the first one when the location is unknown
// or on none of the screens.
void CaptureOverlaySet::present(std::optional<Point> mouseLocation)
{
    CaptureOverlayWindow* candidate = nullptr;
    for (const auto& window : m_windows) {
        window->show();
        window->raise();
        if (mouseLocation && window->screen().frame.contains(*mouseLocation))
            candidate = window.get();
    }
    if (!candidate && !m_windows.empty())
        candidate = m_windows.front().get();
    if (candidate)
        activate(*candidate);
}

void CaptureOverlaySet::activate(const CaptureOverlayView& view)
{
    for (const auto& window : m_windows)
        if (&window->container()->overlay() == &view)
            activate(*window);
}

void CaptureOverlaySet::activate(CaptureOverlayWindow& window)
{
    if (m_active == &window)
        return;
    // Must come before m_active changes, because releaseGrab() acts on the window stored there.
    releaseGrab();
    m_active = &window;
    takeKeyboardFocus(window);
    tryGrab(Scheduler::main().now());
}

// `startedAt` is handed on unchanged from one retry to the next, so the time limit counts from the
// activation, not from the latest attempt.
void CaptureOverlaySet::tryGrab(double startedAt)
{
    // A direct call replaces any waiting retry, so two chains never run side by side.
    m_retry.cancel();
    CaptureOverlayWindow* window = m_active;
    if (!window || !window->isVisible())
        return;
    // Off X11 (the offscreen tests) no other program can hold the keyboard.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QWindow* handle = window->windowHandle();
    // An unmapped window cannot grab the keyboard: wait for it to show.
    if (handle && handle->isExposed()) {
        if (handle->setKeyboardGrabEnabled(true)) {
            m_grabbed = true;
            // The focus too: a grab alone does not make Qt send the keys to
            // this window's widgets.
            takeKeyboardFocus(*window);
            return;
        }
    }
    // Checked after the attempt, so an exposed window gets at least one try however late this
    // runs.
    if (Scheduler::main().now() - startedAt >= grabRetryTime) {
        Log::error(Log::capture(), "overlay: the keyboard could not be grabbed; going on with the focus alone");
        return;
    }
    m_retry = Scheduler::main().after(grabRetryInterval, window, [this, startedAt] { tryGrab(startedAt); });
}

void CaptureOverlaySet::releaseGrab()
{
    m_retry.cancel();
    if (m_grabbed && m_active && m_active->windowHandle())
        m_active->windowHandle()->setKeyboardGrabEnabled(false);
    m_grabbed = false;
}

void CaptureOverlaySet::dismiss()
{
    // Makes a second call harmless, such as the destructor's after an explicit dismissal.
    if (m_windows.empty())
        return;
    // The grab is released while the active window still exists and is still known.
    releaseGrab();
    for (const auto& window : m_windows)
        window->hide();
    m_active = nullptr;
    // Deleted later: this may run inside a handler of one of the windows.
    m_windows.clear();
}

} // namespace kelvra
