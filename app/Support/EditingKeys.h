#pragma once

#include <QByteArray>

#include <optional>

class QKeyEvent;
class QObject;
class QWidget;

// The standard editing shortcuts (Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+A, Ctrl+Z, Ctrl+Shift+Z)
// for windows whose text fields must have them whatever else the window
// binds: the key press is turned into the editing action and sent to the
// focused widget, or the nearest of its parents that has it. Main thread.
namespace kelvra::EditingKeys {

// The slot an editing key asks for: "cut", "copy", "paste", "selectAll",
// "undo" or "redo"; none for any other key. Ctrl must be held, Shift only
// with Z, and nothing else: no Alt, no Super, no key of the keypad, no Caps
// Lock. The key is matched on its key code (with Ctrl held the text is a
// control character).
std::optional<QByteArray> action(const QKeyEvent& event);

// The widget that would take the action in the window: the focus widget,
// then its parents, the first that has the slot and may use it (a read-only
// field cannot cut, paste, undo or redo). None when no widget can.
QObject* target(QWidget& window, const QByteArray& action);

// Performs the editing key: true when the event is a key press of the table
// and a widget took the action; false otherwise, for the caller to handle
// the event as usual.
bool perform(QKeyEvent* event, QWidget& window);

} // namespace kelvra::EditingKeys
