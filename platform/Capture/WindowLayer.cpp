#include "platform/Capture/WindowLayer.h"

#include <algorithm>

namespace kelvra::WindowLayer {

namespace {

std::int64_t ofType(WindowType type)
{
    switch (type) {
    case WindowType::desktop:
        return desktop;
    case WindowType::dock:
        return dock;
    case WindowType::toolbar:
    case WindowType::menu: // a torn-off menu
    case WindowType::utility:
    case WindowType::splash:
        return floating;
    case WindowType::notification:
        return status;
    case WindowType::dropdownMenu:
    case WindowType::popupMenu:
    case WindowType::tooltip:
    case WindowType::combo:
    case WindowType::dnd:
        return popUpMenu;
    case WindowType::normal:
    case WindowType::dialog: // dialogs, modal ones too, are windows a user captures
        break;
    }
    return normal;
}

} // namespace

std::int64_t of(std::optional<WindowType> type, bool keptAbove, bool overrideRedirect)
{
    // EWMH: a managed window that names no kind is a normal one; one that
    // bypasses the window manager is a menu or a tooltip.
    const std::int64_t layer = type ? ofType(*type) : overrideRedirect ? popUpMenu : normal;
    return keptAbove && layer >= normal ? std::max(layer, floating) : layer;
}

} // namespace kelvra::WindowLayer
