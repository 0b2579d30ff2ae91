/*
 * Places the editor over a screen and decides who gets each key. A press goes to the installed
 * handler first, then to the standard editing keys, and is left ignored if neither uses it; both
 * handlers may be empty.
 */
#include "app/Editor/EditorWindow.h"

#include "app/Support/EditingKeys.h"
#include "core/Settings/KeyTable.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Window/WindowKind.h"

#include <QKeyEvent>
#include <QWindow>

#include <cmath>

namespace kelvra {

EditorWindow::EditorWindow()
{
    applyWindowKind(*this, WindowKind::editor);
    setWindowTitle(QStringLiteral("Kelvra Editor"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
}

void EditorWindow::cover(const Screen& screen)
{
    if (screen.qtScreen) {
        // windowHandle() is null until the native window exists, so it is created before the
        // screen is assigned.
        create();
        windowHandle()->setScreen(screen.qtScreen);
        // The aligned rectangle rounds outwards, so fractional edges leave no uncovered strip.
        setGeometry(CoordinateSpaces::toQt(screen.frame).toAlignedRect());
    } else {
        resize(int(std::round(screen.frame.width())), int(std::round(screen.frame.height())));
    }
}

void EditorWindow::keyPressEvent(QKeyEvent* event)
{
    if (keyHandler && keyHandler(*event)) {
        event->accept();
        return;
    }
    if (EditingKeys::perform(event, *this))
        return;
    event->ignore();
}

void EditorWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (keyUpHandler)
        keyUpHandler(*event);
    // Ignored even after the handler ran, as it returns no answer.
    event->ignore();
}

// Returning false makes Qt deliver Tab to keyPressEvent() like any other key.
bool EditorWindow::focusNextPrevChild(bool /*next*/) { return false; }

KeyEvent canvasKeyEvent(const QKeyEvent& event)
{
    return KeyEvent{KeyTable::keyCodeForQtKey(event.keyCombination()),
                    KeyTable::carbonModifiersFromQt(event.modifiers()), event.text(), event.isAutoRepeat()};
}

} // namespace kelvra
