/*
 * Hides the program's windows over a region and remembers them for restore, which shows them again
 * without activation.
 */
#include "app/Scroll/WindowsAside.h"

#include <QApplication>

namespace kelvra {

void WindowsAside::setAside(const QRect& region)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Skipping hidden windows means restore cannot reveal one that was hidden before, and a
        // second call adds no duplicates.
        if (!window->isWindow() || !window->isVisible() || window->windowType() == Qt::Popup)
            continue;
        if (!window->frameGeometry().intersects(region))
            continue;
        window->hide();
        m_hidden.emplace_back(window);
    }
}

void WindowsAside::restore()
{
    // The list is emptied before any window is shown, so a repeated restore finds nothing to do.
    const std::vector<QPointer<QWidget>> hidden = std::move(m_hidden);
    m_hidden.clear();
    for (const QPointer<QWidget>& window : hidden) {
        if (!window || window->isVisible())
            continue;
        // The attribute is forced only around show, then put back to the window's own setting.
        const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    }
}

std::vector<QWidget*> WindowsAside::windows() const
{
    std::vector<QWidget*> shown;
    for (const QPointer<QWidget>& window : m_hidden)
        if (window)
            shown.push_back(window);
    return shown;
}

} // namespace kelvra
