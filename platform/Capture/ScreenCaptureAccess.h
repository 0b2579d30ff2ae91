#pragma once

namespace kelvra {

// Whether this process may read the screen. X11ScreenCaptureAccess answers
// for the X server; FakeScreenCaptureAccess serves tests.
class ScreenCaptureAccess {
public:
    // Why the screen cannot be read, each cause with its own remedy.
    enum class Refusal {
        none,
        waylandSession, // only another session type helps
        serverRefuses,  // the X server denies this client its pixels
    };

    virtual ~ScreenCaptureAccess() = default;

    // Whether the screen can be read now. Asks nothing of the user.
    virtual bool preflight() = 0;
    // Asks for access where the system has a way to ask; the answer.
    virtual bool request() = 0;
    // Why preflight() fails now; none when it succeeds.
    virtual Refusal refusal() { return preflight() ? Refusal::none : Refusal::serverRefuses; }
};

} // namespace kelvra
