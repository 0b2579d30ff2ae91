#pragma once

#include "app/Support/Scheduler.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace kelvra {

class TooltipAnchor;
class TooltipWindow;

// Decides when the one tooltip of the process shows, moves and hides: half
// a second after the pointer comes to rest on a control; at once when it
// moves on to the next control, or comes back within 0.4 s of leaving one;
// 0.06 s after it leaves. A click, a right click, a key or the wheel
// anywhere in the program hides it (the event goes on to its target) and
// makes the next tooltip wait the full delay again. Delays run on the
// main scheduler. Main thread only.
class TooltipCenter final : public QObject {
    Q_OBJECT

public:
    static constexpr double showDelay = 0.5;
    static constexpr double hideDelay = 0.06;
    static constexpr double reentryWindow = 0.4;

    static TooltipCenter& shared();

    void enter(TooltipAnchor* anchor);
    void exit(TooltipAnchor* anchor);
    // Hides the tooltip and cancels what is pending; used by the palette
    // when it goes away, and on clicks, keys and the wheel.
    void dismiss();
    // Shows the anchor's tooltip now (nothing for an anchor in no shown
    // window or with an empty title).
    void show(TooltipAnchor* anchor);

    TooltipWindow& window() const { return *m_window; }
    TooltipAnchor* current() const { return m_current; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TooltipCenter();
    ~TooltipCenter() override;
    void installMonitor();

    // Lives as long as the process.
    TooltipWindow* m_window;
    QPointer<TooltipAnchor> m_current;
    Scheduler::Handle m_pendingShow;
    Scheduler::Handle m_pendingHide;
    // The scheduler's time when a tooltip was last hidden by leaving its
    // control; 0 at first and after a dismissal.
    double m_lastVisible = 0;
    bool m_monitoring = false;
};

} // namespace kelvra
