#pragma once

#include "platform/Screen/DisplayLayout.h"

#include <optional>

namespace kelvra {

// Where the displays are now: the system's monitors paired with the screens
// Qt shows. X11DisplayLayoutSource reads the X server; FakeDisplayLayoutSource
// serves tests.
class DisplayLayoutSource {
public:
    virtual ~DisplayLayoutSource() = default;

    // The layout as it is now; none when the monitors cannot be read. Main
    // thread (the screens are Qt's).
    virtual std::optional<DisplayLayout> currentLayout() = 0;
};

} // namespace kelvra
