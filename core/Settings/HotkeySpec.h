#pragma once

#include "core/Settings/CarbonModifiers.h"

#include <QString>

#include <cstdint>
#include <map>

namespace kelvra {

// A keyboard shortcut as the settings store it: a virtual key code (7 is the
// X key) and modifier bits (CarbonModifiers). Bits without a meaning are kept
// as given: they count for equality but not for validity or display.
struct HotkeySpec {
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;

    // ⇧⌘X, the capture shortcut until the user records another.
    static constexpr HotkeySpec defaultSpec() { return {7, CarbonModifiers::command | CarbonModifiers::shift}; }

    bool hasCommand() const { return (modifiers & CarbonModifiers::command) != 0; }
    bool hasShift() const { return (modifiers & CarbonModifiers::shift) != 0; }
    bool hasOption() const { return (modifiers & CarbonModifiers::option) != 0; }
    bool hasControl() const { return (modifiers & CarbonModifiers::control) != 0; }
    // A global shortcut needs ⌘, ⌥ or ⌃: shift alone would swallow typing.
    bool isValid() const;

    // The shortcut as shown: ⌃⌥⇧⌘ (in that order, only those set) and the
    // key's name, without separators ("⇧⌘X").
    QString displayString() const;

    // The US-layout name of a key code, "Key" plus the number when unnamed.
    static QString keyName(std::uint32_t keyCode);
    static const std::map<std::uint32_t, QString>& keyNames();

    friend bool operator==(const HotkeySpec&, const HotkeySpec&) = default;
};

} // namespace kelvra
