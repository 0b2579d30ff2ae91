/*
 * Turns a key press into the name of an editing slot and calls that slot on a widget through Qt's
 * meta-object system. perform() chains the steps: action() maps the key, target() walks from the
 * focus widget up to the window, and invokeMethod() makes the call. Working by name lets a widget
 * of another class take part if it declares a matching slot without arguments.
 */
#include "app/Support/EditingKeys.h"

#include "core/Settings/KeyTable.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace kelvra::EditingKeys {

namespace {

bool changesText(const QByteArray& action)
{
    return action == "cut" || action == "paste" || action == "undo" || action == "redo";
}

bool hasSlot(const QObject& object, const QByteArray& action)
{
    // The search covers inherited slots and matches the empty argument list, the form perform()
    // calls.
    return object.metaObject()->indexOfSlot(QMetaObject::normalizedSignature(action + "()")) >= 0;
}

// A field that is read-only takes no action that would change its text.
bool mayUse(const QObject& object, const QByteArray& action)
{
    if (!changesText(action))
        return true;
    // A widget without this property gives an invalid variant and counts as editable.
    const QVariant readOnly = object.property("readOnly");
    return !(readOnly.isValid() && readOnly.toBool());
}

// A spin box edits through the line edit inside it.
QWidget* editingWidget(QWidget* focus)
{
    if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(focus))
        if (auto* edit = spinBox->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            return edit;
    return focus;
}

} // namespace

std::optional<QByteArray> action(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (!(modifiers & Qt::ControlModifier))
        return std::nullopt;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier))
        return std::nullopt;
    // Qt has no modifier for Caps Lock: the X state of the key press has it.
    if (event.nativeModifiers() & KeyTable::xLockMask)
        return std::nullopt;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (event.key()) {
    case Qt::Key_Z:
        return shift ? QByteArray("redo") : QByteArray("undo");
    case Qt::Key_X:
        return shift ? std::nullopt : std::optional<QByteArray>("cut");
    case Qt::Key_C:
        return shift ? std::nullopt : std::optional<QByteArray>("copy");
    case Qt::Key_V:
        return shift ? std::nullopt : std::optional<QByteArray>("paste");
    case Qt::Key_A:
        return shift ? std::nullopt : std::optional<QByteArray>("selectAll");
    default:
        return std::nullopt;
    }
}

QObject* target(QWidget& window, const QByteArray& action)
{
    // Without a focus widget the loop does not run and the result is null.
    for (QWidget* widget = editingWidget(window.focusWidget()); widget; widget = widget->parentWidget()) {
        // The first widget with the slot settles the matter: a read-only field yields null, so a
        // paste does not slip through to one of its parents.
        if (hasSlot(*widget, action))
            return mayUse(*widget, action) ? widget : nullptr;
        // The window itself is still tried, but nothing above it.
        if (widget == &window)
            break;
    }
    return nullptr;
}

bool perform(QKeyEvent* event, QWidget& window)
{
    if (!event || event->type() != QEvent::KeyPress)
        return false;
    const std::optional<QByteArray> wanted = action(*event);
    if (!wanted)
        return false;
    QObject* receiver = target(window, *wanted);
    if (!receiver)
        return false;
    // A direct call runs the slot before perform() returns.
    return QMetaObject::invokeMethod(receiver, wanted->constData(), Qt::DirectConnection);
}

} // namespace kelvra::EditingKeys
