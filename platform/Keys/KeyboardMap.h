#pragma once

#include <cstdint>
#include <optional>

namespace kelvra {

// The keyboard's own map from the keys' hardware codes (a key event's native
// scan code: the X keycode) to the symbols they type. A key is named by what
// it types without modifiers, so Ctrl+Shift+1 is the 1 key, not "!", and a
// layout's own letters stay on their keys.
class KeyboardMap {
public:
    virtual ~KeyboardMap() = default;

    // The X keysym that names the key: its symbol without modifiers; for a
    // keypad key whose plain symbol is a movement (KP_End), the digit or point
    // it types with Num Lock, so the key keeps one name in both lock states.
    // None when the key types nothing or the map cannot be read (not on X11).
    virtual std::optional<std::uint32_t> keysym(std::uint32_t scanCode) const = 0;
};

} // namespace kelvra
