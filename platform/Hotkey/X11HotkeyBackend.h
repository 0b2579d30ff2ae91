#pragma once

#include "platform/Hotkey/HotkeyBackend.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <map>
#include <vector>

struct xcb_connection_t;

namespace kelvra {

// Global shortcuts on X11: passive key grabs on the root windows, made on
// the application's own X connection and read back from its event stream.
// A combination is grabbed once for each state of Caps Lock and Num Lock, so
// the shortcut works whichever of them is on. A grab the X server refuses
// because another client holds it is reported as HotkeyStatus::alreadyTaken.
class X11HotkeyBackend final : public HotkeyBackend, private QAbstractNativeEventFilter {
public:
    // Needs the application object. Without an X11 connection (another
    // platform plugin) every registration fails with serviceFailed.
    X11HotkeyBackend();
    ~X11HotkeyBackend() override;
    X11HotkeyBackend(const X11HotkeyBackend&) = delete;
    X11HotkeyBackend& operator=(const X11HotkeyBackend&) = delete;

    void installHandler(Handler handler) override;
    HotkeyRegistration registerHotkey(std::uint32_t keyCode, std::uint32_t modifiers, HotkeyIdentity identity) override;
    void unregisterHotkey(HotkeyRef ref) override;

private:
    struct Grab {
        HotkeyIdentity identity;
        std::vector<std::uint8_t> keycodes;  // every key that types the keysym
        std::uint16_t modifiers = 0;         // X modifier mask
        std::uint16_t ignoredLocks = 0;      // Lock and Num Lock as they were when grabbed
        std::vector<std::uint16_t> variants; // modifiers with each combination of the locks
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    const Grab* grabFor(std::uint8_t keycode, std::uint16_t state) const;
    bool isRoot(std::uint32_t window) const;
    bool overlapsOwnGrab(const Grab& grab) const;
    std::int32_t grabAll(const Grab& grab);
    void ungrabAll(const Grab& grab);

    xcb_connection_t* m_connection = nullptr;
    std::vector<std::uint32_t> m_roots;
    Handler m_handler;
    std::map<HotkeyRef, Grab> m_grabs;
    HotkeyRef m_lastRef = 0;
    // When each grabbed key was last released: the X server's key repeat
    // sends a release and a press with one timestamp, and a held shortcut
    // counts as one press.
    std::map<std::uint8_t, std::uint32_t> m_releaseTimes;
};

} // namespace kelvra
