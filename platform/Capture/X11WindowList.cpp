/*
 * Builds the front-to-back window list from the X server. Each call reads the display layout and
 * the stacking order afresh, looks up the atoms it compares with, reads the windows, drops those
 * not on screen and turns each remaining one into a WindowInfo dictionary. The layer comes from
 * the window's type, its above state and its override-redirect flag, through WindowLayer; the
 * bounds are converted by the layout. No window data is kept between calls.
 */
#include "platform/Capture/X11WindowList.h"

#include "core/Capture/WindowInfo.h"
#include "platform/Capture/WindowLayer.h"
#include "platform/X11/X11Window.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kelvra {

using x11::X11Connection;
using x11::X11Window;

namespace {

std::vector<std::pair<xcb_atom_t, WindowType>> windowTypeAtoms(X11Connection& x)
{
    static const std::pair<const char*, WindowType> names[] = {
        {"_NET_WM_WINDOW_TYPE_NORMAL", WindowType::normal},
        {"_NET_WM_WINDOW_TYPE_DESKTOP", WindowType::desktop},
        {"_NET_WM_WINDOW_TYPE_DOCK", WindowType::dock},
        {"_NET_WM_WINDOW_TYPE_TOOLBAR", WindowType::toolbar},
        {"_NET_WM_WINDOW_TYPE_MENU", WindowType::menu},
        {"_NET_WM_WINDOW_TYPE_UTILITY", WindowType::utility},
        {"_NET_WM_WINDOW_TYPE_SPLASH", WindowType::splash},
        {"_NET_WM_WINDOW_TYPE_DIALOG", WindowType::dialog},
        {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", WindowType::dropdownMenu},
        {"_NET_WM_WINDOW_TYPE_POPUP_MENU", WindowType::popupMenu},
        {"_NET_WM_WINDOW_TYPE_TOOLTIP", WindowType::tooltip},
        {"_NET_WM_WINDOW_TYPE_NOTIFICATION", WindowType::notification},
        {"_NET_WM_WINDOW_TYPE_COMBO", WindowType::combo},
        {"_NET_WM_WINDOW_TYPE_DND", WindowType::dnd},
    };
    std::vector<std::pair<xcb_atom_t, WindowType>> atoms;
    for (const auto& [name, type] : names)
        atoms.emplace_back(x.atom(name), type);
    return atoms;
}

// The first kind in the window's list that is known: EWMH lists them in the
// order of preference, and toolkits put their private kinds first.
std::optional<WindowType> windowType(const X11Window& window,
                                     const std::vector<std::pair<xcb_atom_t, WindowType>>& known)
{
    // The window's own list has to be the outer loop: for a private kind, then UTILITY, then
    // NORMAL the answer is utility, while walking the table first would find normal.
    for (xcb_atom_t atom : window.types)
        for (const auto& [knownAtom, type] : known)
            if (atom == knownAtom)
                return type;
    // With no known kind, WindowLayer::of goes by the override-redirect flag: popUpMenu when it is
    // set, otherwise normal.
    return std::nullopt;
}

bool hasState(const X11Window& window, xcb_atom_t state)
{
    return std::find(window.states.begin(), window.states.end(), state) != window.states.end();
}

} // namespace

QList<QVariantMap> X11WindowList::copyWindowInfo()
{
    X11Connection* x = X11Connection::shared();
    if (!x || !x->isAlive())
        return {};
    // When the layout cannot be read an empty one stands in, and the windows are still listed.
    const DisplayLayout layout = m_displays->currentLayout().value_or(DisplayLayout());
    std::vector<xcb_window_t> order = x11::stackingOrder(*x);
    std::reverse(order.begin(), order.end()); // front to back
    const auto known = windowTypeAtoms(*x);
    const xcb_atom_t hidden = x->atom("_NET_WM_STATE_HIDDEN");
    const xcb_atom_t above = x->atom("_NET_WM_STATE_ABOVE");

    QList<QVariantMap> list;
    for (const std::optional<X11Window>& window : x11::readWindows(*x, order)) {
        // Minimized windows and those on another desktop are not on screen.
        if (!window || !window->viewable || hasState(*window, hidden))
            continue;
        // A normal window kept above gets max(0, 3) = 3, a dock kept above stays at 20, and the
        // desktop keeps its negative layer.
        const std::int64_t layer =
            WindowLayer::of(windowType(*window, known), hasState(*window, above), window->overrideRedirect);
        // No process id fits beyond the signed 32-bit range: a larger one is bogus.
        const std::uint32_t pid = window->pid.value_or(0);
        // A process id of 4294967295 becomes 0, the value for unknown, and a window without an
        // opacity counts as fully opaque.
        const WindowInfo info{std::int64_t(window->id),
                              pid <= std::uint32_t(INT32_MAX) ? std::int32_t(pid) : 0,
                              window->className,
                              window->title,
                              layout.windowListRect(window->outer),
                              layer,
                              window->opacity.value_or(1.0)};
        list.append(info.dictionary());
    }
    return list;
}

} // namespace kelvra
