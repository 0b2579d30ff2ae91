#pragma once

#include "platform/Screen/DisplayLayoutSource.h"

namespace kelvra {

// A display layout for tests: the scripted one, or none to act out a server
// that cannot list its monitors.
class FakeDisplayLayoutSource final : public DisplayLayoutSource {
public:
    FakeDisplayLayoutSource() = default;
    explicit FakeDisplayLayoutSource(std::optional<DisplayLayout> layout) : layout(std::move(layout)) {}

    std::optional<DisplayLayout> layout = DisplayLayout();

    std::optional<DisplayLayout> currentLayout() override { return layout; }
};

} // namespace kelvra
