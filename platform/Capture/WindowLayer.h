#pragma once

#include <cstdint>
#include <optional>

namespace kelvra {

// The kind of a window as EWMH names it (_NET_WM_WINDOW_TYPE_...).
enum class WindowType {
    normal,
    desktop,
    dock,
    toolbar,
    menu,
    utility,
    splash,
    dialog,
    dropdownMenu,
    popupMenu,
    tooltip,
    notification,
    combo,
    dnd,
};

// The window-list layer of an X window, on the scale the capture code
// filters by: 0 for ordinary windows, small positive values for windows kept
// above them (still offered for capture), large ones for docks, notifications
// and menus, a negative one for the desktop.
namespace WindowLayer {

inline constexpr std::int64_t desktop = -2147483623;
inline constexpr std::int64_t normal = 0;
inline constexpr std::int64_t floating = 3;
inline constexpr std::int64_t dock = 20;
inline constexpr std::int64_t status = 25;
inline constexpr std::int64_t popUpMenu = 101;

// type: the first kind the window names that is known; none when it names
// none. keptAbove: _NET_WM_STATE_ABOVE. overrideRedirect: the window placed
// itself without the window manager (menus, tooltips).
std::int64_t of(std::optional<WindowType> type, bool keptAbove, bool overrideRedirect);

} // namespace WindowLayer

} // namespace kelvra
