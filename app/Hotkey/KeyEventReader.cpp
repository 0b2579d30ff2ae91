/*
 * Translates Qt key events into the key codes and modifiers that shortcuts are stored with. The
 * keyboard map is asked first, by scan code, and Qt's own key is the fallback.
 */
#include "app/Hotkey/KeyEventReader.h"

#include "core/Settings/KeyTable.h"

#include <QKeyEvent>

namespace kelvra {

KeyEventReader::KeyEventReader(std::shared_ptr<const KeyboardMap> keyboard) : m_keyboard(std::move(keyboard)) {}

std::optional<std::uint32_t> KeyEventReader::keyCode(const QKeyEvent& event) const
{
    if (const std::uint32_t scanCode = event.nativeScanCode(); scanCode != 0 && m_keyboard) {
        // Once the map names the key, the table's answer is final: a keysym it does not know gives
        // none, without trying Qt's key.
        if (const auto keysym = m_keyboard->keysym(scanCode))
            return KeyTable::keyCodeForKeysym(*keysym);
    }
    // The keypad flag is the one modifier passed on, so the table can tell a keypad key from its
    // namesake on the main block.
    const Qt::KeyboardModifiers keypad = event.modifiers() & Qt::KeypadModifier;
    return KeyTable::keyCodeForQtKey(QKeyCombination(keypad, Qt::Key(event.key())));
}

std::optional<HotkeySpec> KeyEventReader::spec(const QKeyEvent& event) const
{
    const auto code = keyCode(event);
    if (!code)
        return std::nullopt;
    return HotkeySpec{*code, KeyTable::carbonModifiersFromQt(event.modifiers())};
}

bool KeyEventReader::isModifierKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

} // namespace kelvra
