#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace kelvra {

// Who a global shortcut belongs to: the owner's four-character signature and
// the owner's number for it. A backend hands the identity given at
// registration back with every press, so the owner can tell its own shortcuts
// from any others delivered through the same service.
struct HotkeyIdentity {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;

    friend bool operator==(const HotkeyIdentity&, const HotkeyIdentity&) = default;
};

// Registration results. The numbers are those the stored settings and the
// messages have always used, whatever service stands behind them.
namespace HotkeyStatus {
inline constexpr std::int32_t ok = 0;
// Another program (or another shortcut of this one) holds the combination.
inline constexpr std::int32_t alreadyTaken = -9878;
// The key cannot be typed on this keyboard, or has no known key at all.
inline constexpr std::int32_t unknownKey = -50;
// No shortcut service here (no X11 display), or it failed otherwise.
inline constexpr std::int32_t serviceFailed = -9868;
} // namespace HotkeyStatus

// A handle for one registered shortcut, valid until it is unregistered.
using HotkeyRef = std::uint64_t;

struct HotkeyRegistration {
    std::int32_t status = HotkeyStatus::ok;
    std::optional<HotkeyRef> ref; // set on success
};

// The desktop's service for global shortcuts: key combinations that reach the
// program while any other program is active. Keys are given as stored (virtual
// key codes and CarbonModifiers bits); the backend maps them to its keyboard.
// Main thread only; presses are delivered on the main thread.
class HotkeyBackend {
public:
    using Handler = std::function<void(HotkeyIdentity)>;

    virtual ~HotkeyBackend() = default;

    // The function every press of a registered shortcut is handed to. Set
    // once; it stays for the backend's life.
    virtual void installHandler(Handler handler) = 0;
    virtual HotkeyRegistration registerHotkey(std::uint32_t keyCode, std::uint32_t modifiers,
                                              HotkeyIdentity identity) = 0;
    // Releases the combination; an unknown handle is ignored.
    virtual void unregisterHotkey(HotkeyRef ref) = 0;
};

} // namespace kelvra
