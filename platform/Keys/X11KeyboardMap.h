#pragma once

#include "platform/Keys/KeyboardMap.h"

struct xcb_connection_t;

namespace kelvra {

// The keyboard map of the X server Qt's events come from, read anew for each
// question: a key is looked up only while the user records a shortcut, and
// the map may have changed since the last time (another layout chosen).
class X11KeyboardMap final : public KeyboardMap {
public:
    // Needs the application object. With another platform plugin the scan
    // codes are not X keycodes and nothing is answered.
    X11KeyboardMap();

    std::optional<std::uint32_t> keysym(std::uint32_t scanCode) const override;

private:
    xcb_connection_t* m_connection = nullptr;
};

} // namespace kelvra
