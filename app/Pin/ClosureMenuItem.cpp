/*
 * Runs a stored function when a menu action is triggered by mouse or keyboard, doing nothing when
 * the function is empty.
 */
#include "app/Pin/ClosureMenuItem.h"

namespace kelvra {

ClosureMenuItem::ClosureMenuItem(const QString& title, const QKeySequence& key, std::function<void()> handler,
                                 QObject* parent)
    : QAction(title, parent), m_handler(std::move(handler))
{
    setShortcut(key);
    connect(this, &QAction::triggered, this, &ClosureMenuItem::run);
}

void ClosureMenuItem::run() const
{
    if (m_handler)
        m_handler();
}

} // namespace kelvra
