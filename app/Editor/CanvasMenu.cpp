/*
 * Builds a QMenu from the given items and pops it up at a point of the owner widget.
 */
#include "app/Editor/CanvasMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace kelvra {

void PopupMenuPresenter::present(QWidget& owner, const QList<CanvasMenuItem>& items, QPoint at)
{
    auto* menu = new QMenu(&owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const CanvasMenuItem& item : items) {
        if (item.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.title);
        // The connection keeps its own copy of the callback, so the list may be gone before a
        // choice.
        QObject::connect(action, &QAction::triggered, menu, item.action);
    }
    menu->popup(owner.mapToGlobal(at));
}

} // namespace kelvra
