#pragma once

#include "core/Settings/CarbonModifiers.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace kelvra {

// A keyboard shortcut as the settings store it: a virtual key code (7 is the
// X key) and modifier bits (CarbonModifiers). Bits without a meaning are kept
// as given: they count for equality but not for validity or display.
struct HotkeySpec {
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;

    // Ctrl+Shift+X, the capture shortcut until the user records another.
    static constexpr HotkeySpec defaultSpec() { return {7, CarbonModifiers::command | CarbonModifiers::shift}; }

    bool hasCommand() const { return (modifiers & CarbonModifiers::command) != 0; }
    bool hasShift() const { return (modifiers & CarbonModifiers::shift) != 0; }
    bool hasOption() const { return (modifiers & CarbonModifiers::option) != 0; }
    bool hasControl() const { return (modifiers & CarbonModifiers::control) != 0; }
    // A global shortcut needs Ctrl, Alt or Meta: Shift alone would swallow
    // typing.
    bool isValid() const;

    // The shortcut as Qt writes it on this desktop: Meta, Ctrl, Alt, Shift
    // (in that order, only those set), "Num" for a keypad key, then the
    // key's name, joined by "+" ("Ctrl+Shift+X").
    QString displayString() const;

    // The form settings.json keeps, which Qt reads back ("Ctrl+Shift+X");
    // none for a key outside the key table, which no text can name.
    std::optional<QString> portableText() const;
    // A shortcut text as written by portableText() or by hand; none for a
    // text that is not exactly one combination of a key in the key table.
    static std::optional<HotkeySpec> fromPortableText(const QString& text);

    // The US-layout name of a key code as Qt writes it, "Key" plus the
    // number when unnamed.
    static QString keyName(std::uint32_t keyCode);
    static const std::map<std::uint32_t, QString>& keyNames();

    friend bool operator==(const HotkeySpec&, const HotkeySpec&) = default;
};

} // namespace kelvra
