/*
 * Animates windowOpacity with an animation parented to the window, or sets it directly without a
 * compositor or for a duration that is not positive.
 */
#include "app/Support/WindowFade.h"

#include "platform/Window/WindowKind.h"

#include <QPropertyAnimation>
#include <QWidget>

namespace kelvra {

void fadeWindow(QWidget& window, double toOpacity, double seconds)
{
    // A fade that is still running is replaced, not stacked.
    for (QPropertyAnimation* running : window.findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly))
        if (running->propertyName() == "windowOpacity")
            running->stop(), running->deleteLater();
    if (!compositorRunning() || seconds <= 0) {
        window.setWindowOpacity(toOpacity);
        return;
    }
    auto* animation = new QPropertyAnimation(&window, "windowOpacity", &window);
    animation->setDuration(int(seconds * 1000));
    // Starts from the opacity of the moment, so a fade replacing one stopped at 0.4 goes on from
    // there without a jump.
    animation->setStartValue(window.windowOpacity());
    animation->setEndValue(toOpacity);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace kelvra
