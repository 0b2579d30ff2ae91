#pragma once

#include "app/Capture/CaptureOverlayWindow.h"
#include "app/Support/Scheduler.h"
#include "core/Geometry/Point.h"
#include "platform/Capture/DisplaySnapshot.h"
#include "platform/Window/WindowPtr.h"

#include <QPointer>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace kelvra {

class CaptureOverlayView;

// The overlay windows of one capture, one per display: what the coordinator
// shows when the displays are frozen and dismisses when the capture ends.
// It does the window steps; the coordinator makes the views (with their
// callbacks, the window list and the session) and wires onBecomeActive to
// activate().
//
// The active window holds the keyboard: no window manager gives an
// override-redirect window the focus, so it takes the focus itself and grabs
// the keyboard once it is mapped, retrying briefly while another program
// holds it (then it goes on with the focus alone; a right click still
// cancels). Main thread only.
class CaptureOverlaySet final {
public:
    // How long the keyboard grab is retried, and how often.
    static constexpr double grabRetryInterval = 0.02;
    static constexpr double grabRetryTime = 0.5;

    // A window and a container for each snapshot with the view made for it;
    // the containers take the views. Nothing is shown yet.
    explicit CaptureOverlaySet(std::vector<std::pair<DisplaySnapshot, CaptureOverlayView*>> overlays);
    ~CaptureOverlaySet();
    CaptureOverlaySet(const CaptureOverlaySet&) = delete;
    CaptureOverlaySet& operator=(const CaptureOverlaySet&) = delete;

    // Shows and raises every window, then activates the one whose screen
    // holds the mouse location (global screen points; a later display that
    // also holds it wins), else the first.
    void present(std::optional<Point> mouseLocation);
    // The view's window takes the keyboard, unless it has it already.
    void activate(const CaptureOverlayView& view);
    // Hides every window at once and releases the keyboard; the windows are
    // deleted from the event loop, so this may run inside an overlay's own
    // handler. Nothing happens a second time.
    void dismiss();

    std::size_t size() const { return m_windows.size(); }
    CaptureOverlayWindow& window(std::size_t index) const { return *m_windows.at(index); }
    CaptureOverlayView& view(std::size_t index) const;
    // The window that holds (or is taking) the keyboard.
    CaptureOverlayWindow* activeWindow() const { return m_active; }
    bool hasKeyboardGrab() const { return m_grabbed; }

private:
    void activate(CaptureOverlayWindow& window);
    void tryGrab(double startedAt);
    void releaseGrab();

    std::vector<WindowPtr<CaptureOverlayWindow>> m_windows;
    QPointer<CaptureOverlayWindow> m_active;
    bool m_grabbed = false;
    Scheduler::Handle m_retry;
};

} // namespace kelvra
