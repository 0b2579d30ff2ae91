#pragma once

#include "platform/Window/FrontmostApplication.h"

namespace kelvra {

// The application in front on X11: the window manager's _NET_ACTIVE_WINDOW
// and the _NET_WM_PID of that window. Without a window manager nothing is
// in front. Bringing a window back asks the window manager
// (_NET_ACTIVE_WINDOW from a pager, source 2) or, without one, sets the
// input focus and raises the window itself.
class X11FrontmostApplication final : public FrontmostApplication {
public:
    std::optional<RunningApplication> current() override;
    void activate(const RunningApplication& application) override;
    void hideOwnApplication() override;
    std::int64_t ownPid() const override;
};

} // namespace kelvra
