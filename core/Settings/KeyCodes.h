#pragma once

#include <cstdint>

namespace kelvra {

// The virtual key codes that the program reads by name. KeyTable holds every
// key with its name and keysym.
namespace KeyCodes {
inline constexpr std::uint32_t deleteBackward = 51; // ⌫, Backspace here
inline constexpr std::uint32_t escape = 53;
inline constexpr std::uint32_t keypadEnter = 76;
inline constexpr std::uint32_t deleteForward = 117; // ⌦
} // namespace KeyCodes

} // namespace kelvra
