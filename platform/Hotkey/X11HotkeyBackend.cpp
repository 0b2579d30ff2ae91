#include "platform/Hotkey/X11HotkeyBackend.h"

#include "core/Settings/KeyTable.h"
#include "platform/X11/XcbPointer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kelvra {

namespace {

constexpr std::uint32_t keysymNumLock = 0xff7f;
// The eight modifier bits of an event's state; the rest are mouse buttons and
// the keyboard group, which a shortcut does not care about.
constexpr std::uint16_t modifierBits = 0xff;

using x11::XcbPointer;

struct KeySymbolsDeleter {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};
using KeySymbols = std::unique_ptr<xcb_key_symbols_t, KeySymbolsDeleter>;

// Every key of the keyboard that carries the keysym, at any level.
std::vector<std::uint8_t> keycodesFor(xcb_key_symbols_t* symbols, std::uint32_t keysym)
{
    std::vector<std::uint8_t> keycodes;
    const XcbPointer<xcb_keycode_t> found(xcb_key_symbols_get_keycode(symbols, keysym));
    for (const xcb_keycode_t* code = found.get(); code && *code != XCB_NO_SYMBOL; ++code)
        if (std::find(keycodes.begin(), keycodes.end(), *code) == keycodes.end())
            keycodes.push_back(*code);
    return keycodes;
}

// The modifier bit Num Lock sets on this server: whichever modifier row of
// the modifier mapping holds a Num Lock key (usually, not necessarily, Mod2).
std::uint16_t numLockMask(xcb_connection_t* connection, xcb_key_symbols_t* symbols)
{
    const std::vector<std::uint8_t> numLockKeys = keycodesFor(symbols, keysymNumLock);
    if (numLockKeys.empty())
        return 0;
    const XcbPointer<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!mapping)
        return 0;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (keycode != 0 && std::find(numLockKeys.begin(), numLockKeys.end(), keycode) != numLockKeys.end())
                return static_cast<std::uint16_t>(1u << modifier);
        }
    return 0;
}

// The modifiers with every combination of the lock bits.
std::vector<std::uint16_t> lockVariants(std::uint16_t modifiers, std::uint16_t locks)
{
    std::vector<std::uint16_t> variants{modifiers};
    for (std::uint16_t bit = 1; bit != 0 && bit <= locks; bit = static_cast<std::uint16_t>(bit << 1)) {
        if ((locks & bit) == 0)
            continue;
        const std::size_t count = variants.size();
        for (std::size_t i = 0; i < count; ++i)
            variants.push_back(static_cast<std::uint16_t>(variants[i] | bit));
    }
    return variants;
}

} // namespace

X11HotkeyBackend::X11HotkeyBackend()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    m_connection = x11 ? x11->connection() : nullptr;
    if (!m_connection)
        return;
    // Shortcuts work on every screen of the display, not only the first.
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); screens.rem; xcb_screen_next(&screens))
        m_roots.push_back(screens.data->root);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotkeyBackend::~X11HotkeyBackend()
{
    if (!m_connection)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const auto& [ref, grab] : m_grabs)
        ungrabAll(grab);
    xcb_flush(m_connection);
}

void X11HotkeyBackend::installHandler(Handler handler) { m_handler = std::move(handler); }

HotkeyRegistration X11HotkeyBackend::registerHotkey(std::uint32_t keyCode, std::uint32_t modifiers,
                                                    HotkeyIdentity identity)
{
    if (!m_connection)
        return {HotkeyStatus::serviceFailed, std::nullopt};
    const auto keysym = KeyTable::keysym(keyCode);
    if (!keysym)
        return {HotkeyStatus::unknownKey, std::nullopt};
    const KeySymbols symbols(xcb_key_symbols_alloc(m_connection));
    if (!symbols)
        return {HotkeyStatus::serviceFailed, std::nullopt};

    Grab grab;
    grab.identity = identity;
    grab.keycodes = keycodesFor(symbols.get(), *keysym);
    if (grab.keycodes.empty())
        return {HotkeyStatus::unknownKey, std::nullopt};
    grab.modifiers = KeyTable::xModifiers(modifiers);
    // A lock that is itself one of the shortcut's modifiers cannot be ignored.
    grab.ignoredLocks =
        static_cast<std::uint16_t>((XCB_MOD_MASK_LOCK | numLockMask(m_connection, symbols.get())) & ~grab.modifiers);
    grab.variants = lockVariants(grab.modifiers, grab.ignoredLocks);
    // Grabbing a combination this client already holds would silently take
    // it over, and releasing either shortcut would then release both.
    if (overlapsOwnGrab(grab))
        return {HotkeyStatus::alreadyTaken, std::nullopt};

    if (const std::int32_t status = grabAll(grab); status != HotkeyStatus::ok)
        return {status, std::nullopt};
    const HotkeyRef ref = ++m_lastRef;
    m_grabs.emplace(ref, std::move(grab));
    return {HotkeyStatus::ok, ref};
}

void X11HotkeyBackend::unregisterHotkey(HotkeyRef ref)
{
    const auto found = m_grabs.find(ref);
    if (found == m_grabs.end())
        return;
    ungrabAll(found->second);
    xcb_flush(m_connection);
    m_grabs.erase(found);
}

std::int32_t X11HotkeyBackend::grabAll(const Grab& grab)
{
    // All requests go out at once; each one's error is read afterwards.
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint32_t root : m_roots)
        for (const std::uint8_t keycode : grab.keycodes)
            for (const std::uint16_t variant : grab.variants)
                cookies.push_back(xcb_grab_key_checked(m_connection, /*owner_events=*/0, root, variant, keycode,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::int32_t status = HotkeyStatus::ok;
    for (const xcb_void_cookie_t cookie : cookies) {
        const XcbPointer<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        if (error && status == HotkeyStatus::ok)
            status = error->error_code == XCB_ACCESS ? HotkeyStatus::alreadyTaken : HotkeyStatus::serviceFailed;
    }
    if (status != HotkeyStatus::ok) {
        // Releases the part that was granted; an ungrab never touches another
        // client's grabs.
        ungrabAll(grab);
        xcb_flush(m_connection);
    }
    return status;
}

void X11HotkeyBackend::ungrabAll(const Grab& grab)
{
    for (const std::uint32_t root : m_roots)
        for (const std::uint8_t keycode : grab.keycodes)
            for (const std::uint16_t variant : grab.variants)
                xcb_ungrab_key(m_connection, keycode, root, variant);
}

bool X11HotkeyBackend::overlapsOwnGrab(const Grab& grab) const
{
    return std::any_of(m_grabs.begin(), m_grabs.end(), [&](const auto& entry) {
        const Grab& other = entry.second;
        if (other.modifiers != grab.modifiers)
            return false;
        return std::any_of(grab.keycodes.begin(), grab.keycodes.end(), [&](std::uint8_t keycode) {
            return std::find(other.keycodes.begin(), other.keycodes.end(), keycode) != other.keycodes.end();
        });
    });
}

bool X11HotkeyBackend::isRoot(std::uint32_t window) const
{
    return std::find(m_roots.begin(), m_roots.end(), window) != m_roots.end();
}

const X11HotkeyBackend::Grab* X11HotkeyBackend::grabFor(std::uint8_t keycode, std::uint16_t state) const
{
    for (const auto& [ref, grab] : m_grabs) {
        const bool sameKey = std::find(grab.keycodes.begin(), grab.keycodes.end(), keycode) != grab.keycodes.end();
        if (sameKey && (state & modifierBits & ~grab.ignoredLocks) == grab.modifiers)
            return &grab;
    }
    return nullptr;
}

bool X11HotkeyBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Only the keyboard itself triggers a shortcut: events another client
    // made up with SendEvent carry the high bit.
    const std::uint8_t type = event->response_type;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events share one layout.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (!isRoot(key->event))
        return false;
    const Grab* grab = grabFor(key->detail, key->state);
    if (!grab)
        return false;
    if (type == XCB_KEY_RELEASE) {
        m_releaseTimes.insert_or_assign(key->detail, key->time);
        return true;
    }
    const auto released = m_releaseTimes.find(key->detail);
    const bool repeat = released != m_releaseTimes.end() && released->second == key->time;
    if (!repeat && m_handler)
        m_handler(grab->identity);
    return true;
}

} // namespace kelvra
