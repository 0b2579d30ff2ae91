/*
 * Lists the X server's monitors over the shared connection and joins them with Qt's screens into a
 * DisplayLayout. A failed read is passed on as none, which stays distinct from a layout without
 * areas.
 */
#include "platform/Screen/X11DisplayLayoutSource.h"

#include "platform/X11/X11Connection.h"
#include "platform/X11/XcbPointer.h"

#include <xcb/randr.h>

namespace kelvra {

std::optional<DisplayLayout> X11DisplayLayoutSource::currentLayout()
{
    const auto monitors = X11DisplayLayoutSource::monitors();
    if (!monitors)
        return std::nullopt;
    return DisplayLayout::make(*monitors, Screen::screens());
}

std::optional<std::vector<Monitor>> X11DisplayLayoutSource::monitors()
{
    auto* x = x11::X11Connection::shared();
    if (!x || !x->hasMonitors())
        return std::nullopt;
    const auto reply = x11::takeReply(xcb_randr_get_monitors_reply, x->get(),
                                      xcb_randr_get_monitors(x->get(), x->root(), /*get_active*/ 1));
    if (!reply)
        return std::nullopt;
    std::vector<Monitor> monitors;
    // The iterator walks memory inside the reply, so the reply has to live until the loop ends.
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& info = *it.data;
        // The name is an atom, the same kind of ID Screen carries, which lets DisplayLayout::make
        // pair the two.
        monitors.push_back(Monitor{info.name, PixelRect{info.x, info.y, info.width, info.height}});
    }
    return monitors;
}

} // namespace kelvra
