#pragma once

namespace kelvra {

// Whether this process may read the screen. X11ScreenCaptureAccess answers
// for the X server; FakeScreenCaptureAccess serves tests.
class ScreenCaptureAccess {
public:
    virtual ~ScreenCaptureAccess() = default;

    // Whether the screen can be read now. Asks nothing of the user.
    virtual bool preflight() = 0;
    // Asks for access where the system has a way to ask; the answer.
    virtual bool request() = 0;
};

} // namespace kelvra
