#include "platform/Keys/X11KeyboardMap.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <memory>

namespace kelvra {

namespace {

// The keypad's movement symbols, KP_Home to KP_Delete: what its digit and
// point keys type with Num Lock off.
constexpr std::uint32_t keysymKeypadHome = 0xff95;
constexpr std::uint32_t keysymKeypadDelete = 0xff9f;
constexpr std::uint32_t noSymbol = 0;
// X keycodes are 8 to 255.
constexpr std::uint32_t lowestKeycode = 8;
constexpr std::uint32_t highestKeycode = 255;

struct KeySymbolsDeleter {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};
using KeySymbols = std::unique_ptr<xcb_key_symbols_t, KeySymbolsDeleter>;

bool isKeypadMovement(std::uint32_t keysym) { return keysym >= keysymKeypadHome && keysym <= keysymKeypadDelete; }

} // namespace

X11KeyboardMap::X11KeyboardMap()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    m_connection = x11 ? x11->connection() : nullptr;
}

std::optional<std::uint32_t> X11KeyboardMap::keysym(std::uint32_t scanCode) const
{
    if (!m_connection || scanCode < lowestKeycode || scanCode > highestKeycode)
        return std::nullopt;
    const KeySymbols symbols(xcb_key_symbols_alloc(m_connection));
    if (!symbols)
        return std::nullopt;
    const auto keycode = static_cast<xcb_keycode_t>(scanCode);
    // Level 0 is the first group's plain symbol; level 1 the shifted one,
    // which for keypad keys is the Num Lock symbol.
    std::uint32_t keysym = xcb_key_symbols_get_keysym(symbols.get(), keycode, 0);
    if (isKeypadMovement(keysym)) {
        if (const std::uint32_t locked = xcb_key_symbols_get_keysym(symbols.get(), keycode, 1); locked != noSymbol)
            keysym = locked;
    }
    if (keysym == noSymbol)
        return std::nullopt;
    return keysym;
}

} // namespace kelvra
