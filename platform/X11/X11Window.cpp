/*
 * Reads windows from the X server: their place, frame, title, class, process and state, and their
 * stacking order. readWindows() works in two passes, send() for each window and then receive() for
 * each, so that many windows cost little more waiting than one. Property replies pass through
 * words(), text() or className(), which turn a missing or unsuitable property into an empty value.
 * In stackingOrder(), windowManagerRuns() decides whether the window manager's list is tried
 * before the root's children.
 */
#include "platform/X11/X11Window.h"

#include "platform/X11/XcbPointer.h"

#include <QByteArrayList>

#include <algorithm>

namespace kelvra::x11 {

namespace {

using PropertyReply = XcbPointer<xcb_get_property_reply_t>;

// The cookies of one window's requests, still in flight. Each is redeemed once, by the receive()
// that takes this struct.
struct Requests {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    xcb_get_property_cookie_t extents, pid, netName, name, wmClass, types, states, opacity;
};

// The length counts 32-bit words whatever the property's format, so 1024 words allow 4096 bytes of
// title.
xcb_get_property_cookie_t askProperty(X11Connection& x, xcb_window_t window, const char* name, xcb_atom_t type,
                                      std::uint32_t words)
{
    return xcb_get_property(x.get(), 0, window, x.atom(name), type, 0, words);
}

Requests send(X11Connection& x, xcb_window_t window)
{
    xcb_connection_t* c = x.get();
    Requests r;
    r.attributes = xcb_get_window_attributes(c, window);
    r.geometry = xcb_get_geometry(c, window);
    // Maps the window's own corner to the root. The geometry's x and y are relative to the parent,
    // which may be a window manager's frame, so receive() takes just the size from there.
    r.position = xcb_translate_coordinates(c, window, x.root(), 0, 0);
    r.extents = askProperty(x, window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4);
    r.pid = askProperty(x, window, "_NET_WM_PID", XCB_ATOM_CARDINAL, 1);
    r.netName = askProperty(x, window, "_NET_WM_NAME", x.atom("UTF8_STRING"), 1024);
    r.name = askProperty(x, window, "WM_NAME", XCB_GET_PROPERTY_TYPE_ANY, 1024);
    r.wmClass = askProperty(x, window, "WM_CLASS", XCB_ATOM_STRING, 256);
    r.types = askProperty(x, window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 64);
    r.states = askProperty(x, window, "_NET_WM_STATE", XCB_ATOM_ATOM, 64);
    r.opacity = askProperty(x, window, "_NET_WM_WINDOW_OPACITY", XCB_ATOM_CARDINAL, 1);
    return r;
}

PropertyReply receive(X11Connection& x, xcb_get_property_cookie_t cookie)
{
    return takeReply(xcb_get_property_reply, x.get(), cookie);
}

// The 32-bit values of a property of the given type.
std::vector<std::uint32_t> words(const PropertyReply& reply, xcb_atom_t type)
{
    // On a type mismatch the server reports the actual type and sends no value; an absent property
    // has type None and format 0. Both end here.
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// ICCCM text: UTF-8, or Latin-1 for STRING and (for its ASCII part, which is
// what titles hold) COMPOUND_TEXT.
QString text(X11Connection& x, const PropertyReply& reply)
{
    if (!reply || reply->format != 8 || reply->type == XCB_ATOM_NONE)
        return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    if (reply->type == x.atom("UTF8_STRING"))
        return QString::fromUtf8(bytes, length);
    return QString::fromLatin1(bytes, length);
}

// WM_CLASS holds the instance name and the class name, each ended by a NUL.
QString className(const PropertyReply& reply)
{
    if (!reply || reply->format != 8)
        return {};
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    // An instance xterm and a class XTerm, each with its NUL, split into xterm, XTerm and an empty
    // part; index 1 is the class.
    const QList<QByteArray> parts = value.split('\0');
    return parts.size() >= 2 ? QString::fromLatin1(parts[1]) : QString();
}

std::optional<X11Window> receive(X11Connection& x, xcb_window_t id, const Requests& r)
{
    xcb_connection_t* c = x.get();
    const auto attributes = takeReply(xcb_get_window_attributes_reply, c, r.attributes);
    const auto geometry = takeReply(xcb_get_geometry_reply, c, r.geometry);
    const auto position = takeReply(xcb_translate_coordinates_reply, c, r.position);
    // Every property reply is taken, so none is left behind in the connection.
    const PropertyReply extents = receive(x, r.extents), pid = receive(x, r.pid), netName = receive(x, r.netName),
                        name = receive(x, r.name), wmClass = receive(x, r.wmClass), types = receive(x, r.types),
                        states = receive(x, r.states), opacity = receive(x, r.opacity);
    // A window that closed in the meantime fails these requests.
    if (!attributes || !geometry || !position)
        return std::nullopt;

    X11Window window;
    window.id = id;
    // A mapped window inside an unmapped parent is not viewable, and an input-only window has no
    // pixels to show.
    window.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                      attributes->_class != XCB_WINDOW_CLASS_INPUT_ONLY;
    window.overrideRedirect = attributes->override_redirect != 0;
    window.client = PixelRect{position->dst_x, position->dst_y, geometry->width, geometry->height};
    window.outer = window.client;
    // Without exactly four values outer stays equal to client.
    if (const auto sides = words(extents, XCB_ATOM_CARDINAL); sides.size() == 4)
        window.outer = withFrame(window.client, sides[0], sides[1], sides[2], sides[3]);
    if (const auto values = words(pid, XCB_ATOM_CARDINAL); !values.empty())
        window.pid = values[0];
    window.title = text(x, netName);
    if (window.title.isEmpty())
        window.title = text(x, name);
    window.className = className(wmClass);
    for (std::uint32_t atom : words(types, XCB_ATOM_ATOM))
        window.types.push_back(atom);
    for (std::uint32_t atom : words(states, XCB_ATOM_ATOM))
        window.states.push_back(atom);
    // 0xffffffff gives 1.0 and 0x7fffffff about 0.5.
    if (const auto values = words(opacity, XCB_ATOM_CARDINAL); !values.empty())
        window.opacity = double(values[0]) / double(0xffffffffu);
    return window;
}

// The server lists children from bottom to top, the same order as _NET_CLIENT_LIST_STACKING, so
// stackingOrder() can return either.
std::vector<xcb_window_t> rootChildren(X11Connection& x)
{
    const auto tree = takeReply(xcb_query_tree_reply, x.get(), xcb_query_tree(x.get(), x.root()));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

} // namespace

// Gives nothing when the property is absent, empty or not of type WINDOW. A stored XCB_WINDOW_NONE
// comes back as a value, so the caller has to test for it.
std::optional<xcb_window_t> windowProperty(X11Connection& x, xcb_window_t window, const char* name)
{
    const auto values = words(receive(x, askProperty(x, window, name, XCB_ATOM_WINDOW, 1)), XCB_ATOM_WINDOW);
    return values.empty() ? std::nullopt : std::optional<xcb_window_t>(values[0]);
}

// A window manager that follows EWMH names a window of its own on the root,
// and that window names itself; a name left behind by one that quit does not.
bool windowManagerRuns(X11Connection& x)
{
    const auto check = windowProperty(x, x.root(), "_NET_SUPPORTING_WM_CHECK");
    // If the root names 0x400001, then 0x400001 has to name 0x400001. A window that is gone gives
    // nothing, which does not equal check.
    return check && windowProperty(x, *check, "_NET_SUPPORTING_WM_CHECK") == check;
}

PixelRect withFrame(const PixelRect& client, std::uint32_t left, std::uint32_t right, std::uint32_t top,
                    std::uint32_t bottom)
{
    // Any client may set _NET_FRAME_EXTENTS: a frame side is held to the
    // window's own size, so that a hostile value cannot make an outline
    // mask of gigapixels.
    const auto side = [](std::uint32_t value, std::int64_t size) { return std::min<std::int64_t>(value, size); };
    // A client of 800x600 at (100, 100) with a top of 30 and no other sides becomes 800x630 at
    // (100, 70). A top of 0xffffffff is held to 600, so the result is at most three times the
    // client's size each way.
    const std::int64_t l = side(left, client.width), r = side(right, client.width);
    const std::int64_t t = side(top, client.height), b = side(bottom, client.height);
    return PixelRect{client.x - l, client.y - t, client.width + l + r, client.height + t + b};
}

std::vector<std::optional<X11Window>> readWindows(X11Connection& x, const std::vector<xcb_window_t>& ids)
{
    std::vector<Requests> requests;
    requests.reserve(ids.size());
    for (xcb_window_t id : ids)
        requests.push_back(send(x, id));
    std::vector<std::optional<X11Window>> windows;
    windows.reserve(ids.size());
    // Results keep the places of ids: a window that is gone leaves an empty entry.
    for (std::size_t i = 0; i < ids.size(); ++i)
        windows.push_back(receive(x, ids[i], requests[i]));
    return windows;
}

std::vector<xcb_window_t> stackingOrder(X11Connection& x)
{
    if (windowManagerRuns(x)) {
        const auto list = receive(x, askProperty(x, x.root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, 1u << 16));
        // A list that is present but empty is returned as it is; the root's children are used when
        // the property is missing or of another type.
        if (list && list->type == XCB_ATOM_WINDOW) {
            const auto values = words(list, XCB_ATOM_WINDOW);
            return std::vector<xcb_window_t>(values.begin(), values.end());
        }
    }
    return rootChildren(x);
}

std::optional<xcb_window_t> topLevelAncestor(X11Connection& x, xcb_window_t window)
{
    // Window managers nest a client a few levels deep at most; the bound
    // only guards against a tree that changes under the walk.
    for (int depth = 0; depth < 64; ++depth) {
        const auto tree = takeReply(xcb_query_tree_reply, x.get(), xcb_query_tree(x.get(), window));
        if (!tree)
            return std::nullopt;
        // A direct child of the root is its own answer, and so is the root itself, whose parent is
        // XCB_WINDOW_NONE.
        if (tree->parent == x.root() || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
    return std::nullopt;
}

} // namespace kelvra::x11
