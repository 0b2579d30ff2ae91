#pragma once

#include "platform/Screen/DisplayLayoutSource.h"

#include <optional>
#include <vector>

namespace kelvra {

// The X server's RandR 1.5 monitors paired with the screens Qt shows now.
class X11DisplayLayoutSource final : public DisplayLayoutSource {
public:
    std::optional<DisplayLayout> currentLayout() override;

    // The monitors of the X server in its own order; none when it cannot list
    // them. Any thread.
    static std::optional<std::vector<Monitor>> monitors();
};

} // namespace kelvra
