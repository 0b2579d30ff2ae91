#pragma once

#include <cstdint>
#include <optional>

namespace kelvra {

// An application found in front: its process and the window through which
// it was found, which is also the one brought back.
struct RunningApplication {
    std::int64_t pid = 0;
    std::uint32_t window = 0;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// Which application has the user's attention, and giving it back after a
// capture. X11FrontmostApplication asks the X server;
// RecordingFrontmostApplication serves tests. Main thread only.
class FrontmostApplication {
public:
    virtual ~FrontmostApplication() = default;

    // The application in front now; none when it cannot be told.
    virtual std::optional<RunningApplication> current() = 0;
    // Brings the application's window to the front with the focus; nothing
    // when that window has gone.
    virtual void activate(const RunningApplication& application) = 0;
    // Steps this program aside: its ordinary windows (settings, welcome,
    // permission) are iconified; floating ones (pins, thumbnails, toasts)
    // stay.
    virtual void hideOwnApplication() = 0;
    // This program's process id.
    virtual std::int64_t ownPid() const = 0;
};

} // namespace kelvra
