#pragma once

#include "platform/Capture/WindowList.h"
#include "platform/Screen/DisplayLayoutSource.h"

#include <memory>

namespace kelvra {

// The window list read from the X server: the window manager's stacking list,
// or the root's children when no window manager runs. A window's number is
// its X window, its owner the _NET_WM_PID and WM_CLASS class; its bounds are
// converted to points through the display it lies on.
class X11WindowList final : public WindowList {
public:
    explicit X11WindowList(std::shared_ptr<DisplayLayoutSource> displays) : m_displays(std::move(displays)) {}

    QList<QVariantMap> copyWindowInfo() override;

private:
    std::shared_ptr<DisplayLayoutSource> m_displays;
};

} // namespace kelvra
