#pragma once

#include <xcb/xcb.h>

#include <stop_token>

namespace kelvra::x11 {

// Tells when the X server's displays may have changed: a monitor set or
// deleted (the server announces it as a ConfigureNotify of the root window),
// the screen resized or an output plugged in or out (RandR). It listens on a
// connection of its own, so that the events do not pile up unread in the
// shared one.
class DisplayChangeWatch {
public:
    // Listens from now on: a change made after the constructor returns is
    // never missed. Without an X server it only waits for the stop.
    DisplayChangeWatch();
    ~DisplayChangeWatch();
    DisplayChangeWatch(const DisplayChangeWatch&) = delete;
    DisplayChangeWatch& operator=(const DisplayChangeWatch&) = delete;

    // Blocks until a change arrives (true; the changes that arrived together
    // are taken at once) or stop is requested (false).
    bool wait(std::stop_token stop);

private:
    // Takes every event that has arrived; true when one of them announces a
    // change. Drops the connection when the server went away.
    bool takeEvents();

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::uint8_t m_randrEventBase = 0;
    bool m_hasRandr = false;
    int m_wake = -1; // an eventfd, written when stop is requested
};

} // namespace kelvra::x11
