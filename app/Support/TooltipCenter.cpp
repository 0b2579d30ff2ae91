/*
 * Turns hover reports from the anchors into timed calls on the one tooltip window. Entering a
 * control shows its tooltip at once or schedules it, leaving schedules the fade-out, and an
 * application-wide event filter dismisses both. m_current names the hovered anchor, and late
 * timers and late exits are checked against it.
 */
#include "app/Support/TooltipCenter.h"

#include "app/Support/Tooltip.h"
#include "app/Support/TooltipWindow.h"
#include "core/Geometry/Rect.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Screen/Screen.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace kelvra {

TooltipCenter& TooltipCenter::shared()
{
    // Made on first use and kept for the life of the process.
    static TooltipCenter* const center = new TooltipCenter;
    return *center;
}

TooltipCenter::TooltipCenter() : m_window(new TooltipWindow) {}

TooltipCenter::~TooltipCenter() = default;

void TooltipCenter::installMonitor()
{
    // Without an application the flag stays false, so a later enter tries again.
    if (m_monitoring || !qApp)
        return;
    qApp->installEventFilter(this);
    m_monitoring = true;
}

bool TooltipCenter::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            dismiss();
        break;
    }
    case QEvent::KeyPress:
    case QEvent::Wheel:
        dismiss();
        break;
    default:
        break;
    }
    // Never taken: the event goes on to its target.
    return false;
}

void TooltipCenter::enter(TooltipAnchor* anchor)
{
    installMonitor();
    m_current = anchor;
    m_pendingShow.cancel();
    m_pendingHide.cancel();
    Scheduler& scheduler = Scheduler::main();
    // If the hide ran at 10.06, entering at 10.3 shows at once (0.24 < 0.4), while entering at
    // 10.5 waits out showDelay.
    if (m_window->isShowing() || (m_lastVisible > 0 && scheduler.now() - m_lastVisible < reentryWindow)) {
        show(anchor);
        return;
    }
    // The anchor may be destroyed during the delay; the QPointer then reads null.
    const QPointer<TooltipAnchor> waiting(anchor);
    m_pendingShow = scheduler.after(showDelay, this, [this, waiting] {
        if (waiting && m_current == waiting)
            show(waiting);
    });
}

void TooltipCenter::exit(TooltipAnchor* anchor)
{
    // When the pointer has already entered B, a late exit from A must not cancel B's tooltip.
    if (!m_current || m_current != anchor)
        return;
    m_current = nullptr;
    m_pendingShow.cancel();
    m_pendingHide = Scheduler::main().after(hideDelay, this, [this] {
        if (m_window->isShowing())
            m_lastVisible = Scheduler::main().now();
        m_window->fadeOut();
    });
}

void TooltipCenter::dismiss()
{
    m_pendingShow.cancel();
    m_pendingHide.cancel();
    // With no current anchor, the Leave that follows is ignored and cannot restart the re-entry
    // window.
    m_current = nullptr;
    if (m_window->isShowing())
        m_lastVisible = 0;
    m_window->fadeOut();
}

void TooltipCenter::show(TooltipAnchor* anchor)
{
    QWidget* control = anchor ? anchor->control() : nullptr;
    // Checked here because the control may have been hidden while the delay ran.
    if (!control || anchor->title().isEmpty() || !control->isVisible() || !control->window()->windowHandle())
        return;
    const QRect qtGlobal(control->mapToGlobal(QPoint(0, 0)), control->size());
    const Rect anchorRect = CoordinateSpaces::fromQt(QRectF(qtGlobal));
    m_window->show(anchor->title(), anchor->keys(), anchorRect, tooltipEdge(*control), Screen::of(control->screen()));
}

} // namespace kelvra
