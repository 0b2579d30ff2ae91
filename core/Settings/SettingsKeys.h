#pragma once

#include <QLatin1StringView>
#include <QVariantMap>

// The one vocabulary of stored settings: every reader and writer of a user
// setting names it through these constants. Keys are dotted lowerCamelCase,
// the first word naming the area the setting belongs to.
namespace kelvra::SettingsKeys {

// clang-format off
inline constexpr QLatin1StringView hotkey{"hotkey"};                            // text, as Qt writes keys ("Ctrl+Shift+X")
inline constexpr QLatin1StringView saveDirectory{"export.saveDirectory"};       // string; empty: the Desktop
inline constexpr QLatin1StringView imageFormat{"export.imageFormat"};           // string, an ImageFormat
inline constexpr QLatin1StringView jpegQuality{"export.jpegQuality"};           // double, 0...1
inline constexpr QLatin1StringView afterCapture{"capture.afterCapture"};        // string, an AfterCaptureAction
inline constexpr QLatin1StringView showCursor{"capture.showCursor"};            // bool
inline constexpr QLatin1StringView closeAfterCopy{"editor.closeAfterCopy"};     // bool
inline constexpr QLatin1StringView closeAfterSave{"editor.closeAfterSave"};     // bool
inline constexpr QLatin1StringView colorFormat{"color.format"};                 // string, a colour format
inline constexpr QLatin1StringView lowercaseHex{"color.lowercaseHex"};          // bool
inline constexpr QLatin1StringView extraColorFormats{"color.extraFormats"};     // list of colour formats
inline constexpr QLatin1StringView measureUnit{"measure.unit"};                 // string, a measurement unit
inline constexpr QLatin1StringView playSound{"capture.playSound"};              // bool
inline constexpr QLatin1StringView strokeColor{"style.strokeColor"};            // object, an RGBA8
inline constexpr QLatin1StringView strokeWidth{"style.strokeWidth"};            // double, points
inline constexpr QLatin1StringView fontSize{"style.fontSize"};                  // double, points
inline constexpr QLatin1StringView historyLimit{"history.limit"};               // integer
inline constexpr QLatin1StringView textHotkey{"text.hotkey"};                   // text as hotkey's; absent: no shortcut
inline constexpr QLatin1StringView mergeTextLines{"text.mergeLines"};           // bool
inline constexpr QLatin1StringView thumbnailTimeout{"thumbnail.timeout"};       // integer seconds; below 1: never
inline constexpr QLatin1StringView backdropStyle{"editor.backdrop"};            // object, a backdrop style
inline constexpr QLatin1StringView onboardingDone{"onboarding.done"};           // bool

// Older versions kept a shortcut as two numbers, a key code and modifier
// bits, and the style and backdrop as JSON text in base64; those forms are
// still read, and the launch writes them back in the forms above.
inline constexpr QLatin1StringView oldHotkeyKeyCode{"hotkey.keyCode"};             // integer
inline constexpr QLatin1StringView oldHotkeyModifiers{"hotkey.modifiers"};         // integer, modifier bits
inline constexpr QLatin1StringView oldTextHotkeyKeyCode{"text.hotkey.keyCode"};    // integer; absent: none
inline constexpr QLatin1StringView oldTextHotkeyModifiers{"text.hotkey.modifiers"}; // integer, modifier bits
// clang-format on

// The values registered at every launch, before anything reads a setting;
// registered, never written. Keys left out read as the store's empty value
// (false, 0, no string, no data, no list). Each call builds a fresh map.
QVariantMap defaults();

} // namespace kelvra::SettingsKeys
