#pragma once

#include "core/Settings/HotkeySpec.h"

#include <QKeyCombination>

#include <cstdint>
#include <optional>
#include <span>

namespace kelvra {

// The one table between stored shortcuts (virtual key codes and
// CarbonModifiers bits, the settings' form) and the keys of this desktop:
// X keysyms and X modifier masks for the global grab, Qt keys and modifiers
// for key events. Modifiers follow Qt's own convention for this numbering:
// command is Ctrl, control is Meta (Super), option is Alt, shift is Shift.
// Keysyms and masks are the X protocol's numbers, kept here as plain
// integers so that the core needs no X headers.
class KeyTable {
public:
    struct Key {
        std::uint32_t keyCode; // as stored
        const char* name;      // UTF-8, as shortcut texts show it
        std::uint32_t keysym;  // X keysym (the unshifted one)
        int qtKey;             // a Qt::Key
        bool keypad;           // Qt reports it with Qt::KeypadModifier
    };

    // X modifier masks of the core protocol.
    static constexpr std::uint16_t xShiftMask = 1 << 0;
    static constexpr std::uint16_t xLockMask = 1 << 1;
    static constexpr std::uint16_t xControlMask = 1 << 2;
    static constexpr std::uint16_t xMod1Mask = 1 << 3; // Alt
    static constexpr std::uint16_t xMod2Mask = 1 << 4; // Num Lock
    static constexpr std::uint16_t xMod4Mask = 1 << 6; // Super

    // Every key a shortcut can use, by key code.
    static std::span<const Key> keys();
    static const Key* find(std::uint32_t keyCode);

    static std::optional<std::uint32_t> keysym(std::uint32_t keyCode);
    // Upper-case letters and Shift+Tab's keysym name the same keys as their
    // unshifted forms.
    static std::optional<std::uint32_t> keyCodeForKeysym(std::uint32_t keysym);

    // The Qt key with Qt::KeypadModifier for keypad keys.
    static std::optional<QKeyCombination> qtKey(std::uint32_t keyCode);
    // Modifiers other than Qt::KeypadModifier are ignored. A keypad key
    // without a keypad entry (Home with Num Lock off) names the main key;
    // Qt's Backtab (Shift+Tab) names Tab.
    static std::optional<std::uint32_t> keyCodeForQtKey(QKeyCombination key);

    // Bits without a mapping are dropped; Lock and Num Lock are not
    // shortcut modifiers and are ignored.
    static std::uint16_t xModifiers(std::uint32_t carbonModifiers);
    static std::uint32_t carbonModifiersFromX(std::uint16_t xModifiers);
    static Qt::KeyboardModifiers qtModifiers(std::uint32_t carbonModifiers);
    static std::uint32_t carbonModifiersFromQt(Qt::KeyboardModifiers modifiers);

    // A whole shortcut to and from a Qt key event's combination; none when
    // the key is not in the table.
    static std::optional<QKeyCombination> toQt(const HotkeySpec& spec);
    static std::optional<HotkeySpec> fromQt(QKeyCombination combination);
};

} // namespace kelvra
