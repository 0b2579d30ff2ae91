#include "app/Support/TextWindow.h"

#include "app/Support/EditingKeys.h"

#include <QApplication>
#include <QKeyEvent>

namespace kelvra {

TextWindow::TextWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags | Qt::Window)
{
    // Keys go to the focused field first; the window has to see them before.
    qApp->installEventFilter(this);
}

TextWindow::~TextWindow() { qApp->removeEventFilter(this); }

bool TextWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // Claims the key from shortcuts of the window when an editing
        // action will take it; the key press then comes here and acts.
        const std::optional<QByteArray> action = EditingKeys::action(*key);
        if (action && EditingKeys::target(*this, *action)) {
            key->accept();
            return true;
        }
        return false;
    }
    if (EditingKeys::perform(key, *this)) {
        key->accept();
        return true;
    }
    return false;
}

} // namespace kelvra
