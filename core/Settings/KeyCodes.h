#pragma once

#include <cstdint>

namespace kelvra {

// The virtual key codes that the program reads by name. KeyTable holds every
// key with its name and keysym.
namespace KeyCodes {
inline constexpr std::uint32_t rightBracket = 30; // by position: the key right of P
inline constexpr std::uint32_t leftBracket = 33;
inline constexpr std::uint32_t returnKey = 36;
inline constexpr std::uint32_t tab = 48;
inline constexpr std::uint32_t deleteBackward = 51; // Backspace
inline constexpr std::uint32_t escape = 53;
inline constexpr std::uint32_t keypadEnter = 76;
inline constexpr std::uint32_t deleteForward = 117; // ⌦
inline constexpr std::uint32_t leftArrow = 123;
inline constexpr std::uint32_t rightArrow = 124;
inline constexpr std::uint32_t downArrow = 125;
inline constexpr std::uint32_t upArrow = 126;
} // namespace KeyCodes

} // namespace kelvra
