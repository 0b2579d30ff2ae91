/*
 * Opens one X connection for the process, finds out what the server can do, and caches atoms.
 * shared() runs the setup once: connect, pick the default screen, then let the constructor probe
 * the extensions and the root's pixel layout. The probed flags are not written again after that,
 * so threads can read them without a lock. The atom cache does change later, and m_atomsMutex
 * guards it.
 */
#include "platform/X11/X11Connection.h"

#include "platform/X11/XcbPointer.h"

#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <QtGlobal>

namespace kelvra::x11 {

namespace {

// The returned screen lies inside the connection's setup data and is valid until the connection is
// closed. A number the server does not have gives null.
const xcb_screen_t* screenNumbered(xcb_connection_t* connection, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i)
        if (i == number)
            return it.data;
    return nullptr;
}

} // namespace

X11Connection* X11Connection::shared()
{
    // Never destroyed: worker threads still finishing a grab while the
    // process exits must not find it gone. The system closes the socket.
    static X11Connection* const connection = [] {
        int screenNumber = 0;
        xcb_connection_t* raw = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(raw)) {
            xcb_disconnect(raw);
            // A failure is remembered too: the static stays null and no later call tries again.
            return static_cast<X11Connection*>(nullptr);
        }
        const xcb_screen_t* screen = screenNumbered(raw, screenNumber);
        if (!screen) {
            xcb_disconnect(raw);
            return static_cast<X11Connection*>(nullptr);
        }
        return new X11Connection(raw, screen, screenNumber);
    }();
    return connection;
}

X11Connection::X11Connection(xcb_connection_t* connection, const xcb_screen_t* screen, int screenNumber)
    : m_connection(connection), m_screen(screen), m_screenNumber(screenNumber)
{
    probeExtensions();
    m_rootPixelsAreBGRX = probeRootPixelLayout();
}

X11Connection::~X11Connection() { xcb_disconnect(m_connection); }

bool X11Connection::isAlive() const { return xcb_connection_has_error(m_connection) == 0; }

void X11Connection::probeExtensions()
{
    xcb_connection_t* c = m_connection;
    // Asked for together, so the four answers take about one round trip instead of four.
    for (xcb_extension_t* extension : {&xcb_shm_id, &xcb_xfixes_id, &xcb_shape_id, &xcb_randr_id})
        xcb_prefetch_extension_data(c, extension);
    const auto present = [c](xcb_extension_t* extension) {
        const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
        return data && data->present;
    };
    // Each extension must be asked for its version before it is used.
    if (present(&xcb_shm_id))
        m_hasSharedMemory = takeReply(xcb_shm_query_version_reply, c, xcb_shm_query_version(c)) != nullptr;
    if (present(&xcb_xfixes_id)) {
        const auto version = takeReply(xcb_xfixes_query_version_reply, c, xcb_xfixes_query_version(c, 4, 0));
        m_hasXFixes = version && version->major_version >= 1;
    }
    if (present(&xcb_shape_id))
        m_hasShape = takeReply(xcb_shape_query_version_reply, c, xcb_shape_query_version(c)) != nullptr;
    if (present(&xcb_randr_id)) {
        const auto version = takeReply(xcb_randr_query_version_reply, c, xcb_randr_query_version(c, 1, 5));
        // Versions 1.5 and 2.0 pass, 1.4 does not.
        m_hasMonitors = version && (version->major_version > 1 || version->minor_version >= 5);
    }
}

bool X11Connection::probeRootPixelLayout() const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const bool serverLittleEndian = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    // Pixel words are taken in this machine's byte order, so a server with the other order is
    // ruled out first.
    if (serverLittleEndian != (Q_BYTE_ORDER == Q_LITTLE_ENDIAN))
        return false;
    bool thirtyTwoBits = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
        if (it.data->depth == m_screen->root_depth)
            thirtyTwoBits = it.data->bits_per_pixel == 32;
    // A depth of 30 usually takes 32 bits per pixel too, but with ten bits a colour, so the depth
    // is checked as well.
    if (!thirtyTwoBits || (m_screen->root_depth != 24 && m_screen->root_depth != 32))
        return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(m_screen); depths.rem > 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& visual = *visuals.data;
            // The masks are read from the root's own visual, since another visual of the same
            // depth may order the colours differently.
            if (visual.visual_id == m_screen->root_visual)
                return visual.red_mask == 0xff0000 && visual.green_mask == 0xff00 && visual.blue_mask == 0xff;
        }
    }
    return false;
}

xcb_atom_t X11Connection::atom(const QByteArray& name) { return lookUpAtom(name, false); }

xcb_atom_t X11Connection::existingAtom(const QByteArray& name) { return lookUpAtom(name, true); }

xcb_atom_t X11Connection::lookUpAtom(const QByteArray& name, bool onlyIfExists)
{
    // The protocol carries the length in 16 bits: the cast below would turn a name of 65536 bytes
    // into length 0.
    if (name.isEmpty() || name.size() > 0xffff)
        return XCB_ATOM_NONE;
    const std::string key = name.toStdString();
    {
        // The lock is not held over the round trip below. Two threads may ask for the same name at
        // once; the server gives both the same atom and emplace keeps the first entry.
        const std::lock_guard lock(m_atomsMutex);
        if (const auto found = m_atoms.find(key); found != m_atoms.end())
            return found->second;
    }
    const auto reply =
        takeReply(xcb_intern_atom_reply, m_connection,
                  xcb_intern_atom(m_connection, onlyIfExists, std::uint16_t(name.size()), name.constData()));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // Only a real atom is remembered: one that does not exist yet may be
    // interned by another client later.
    if (atom != XCB_ATOM_NONE) {
        const std::lock_guard lock(m_atomsMutex);
        m_atoms.emplace(key, atom);
    }
    return atom;
}

} // namespace kelvra::x11
