#pragma once

#include "core/Settings/HotkeySpec.h"
#include "platform/Keys/KeyboardMap.h"

#include <cstdint>
#include <memory>
#include <optional>

class QKeyEvent;

namespace kelvra {

// Reads a key event as a stored shortcut: the key's virtual key code and the
// Ctrl, Shift, Alt and Meta held with it (KeyTable's numbering and modifier convention).
//
// The key is named by what it types without modifiers, looked up by the
// event's scan code in the keyboard map: Qt reports Ctrl+Shift+1 as "!",
// which names no key of the table. Events without a scan code (synthesized
// ones, other platform plugins), or keys the map cannot name, go by Qt's key.
class KeyEventReader final {
public:
    explicit KeyEventReader(std::shared_ptr<const KeyboardMap> keyboard);

    // None for a key the table does not know (a media key, a letter of
    // another alphabet).
    std::optional<std::uint32_t> keyCode(const QKeyEvent& event) const;
    // The key code and the event's modifiers. Other modifier flags (keypad,
    // group switch) and Caps Lock do not count.
    std::optional<HotkeySpec> spec(const QKeyEvent& event) const;

    // Control, Shift, Alt, Super, Meta, Hyper, AltGr or Caps Lock pressed on
    // its own: X reports these as key presses of their own.
    static bool isModifierKey(const QKeyEvent& event);

private:
    std::shared_ptr<const KeyboardMap> m_keyboard;
};

} // namespace kelvra
