#pragma once

#include <cstdint>

// Modifier bits of a stored shortcut. The numbering is the stored form of the
// settings and keeps its meaning on every platform; KeyTable maps it to the
// X and Qt modifiers (command is Ctrl there, control is Super).
namespace kelvra::CarbonModifiers {

inline constexpr std::uint32_t command = 0x100;  // Ctrl
inline constexpr std::uint32_t shift = 0x200;    // Shift
inline constexpr std::uint32_t option = 0x800;   // Alt
inline constexpr std::uint32_t control = 0x1000; // Meta (Super)

} // namespace kelvra::CarbonModifiers
