#include "platform/Window/WindowKind.h"

#include "platform/X11/X11Connection.h"
#include "platform/X11/XcbPointer.h"

#include <xcb/shape.h>

#include <QByteArray>
#include <QVariant>
#include <QEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QPainterPath>
#include <QMetaObject>
#include <QPointer>
#include <QPolygon>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace kelvra {

namespace {

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Adds states to a window's _NET_WM_STATE before it is mapped (a window
// manager reads the property when the window maps, and drops it when the
// window is withdrawn). Qt merges its own states into what it finds there
// when it maps the window, so these stay. The request is checked, so the
// server has applied it before Qt's connection reads the property.
void addNetWmStates(x11::X11Connection& x, xcb_window_t window, const std::vector<QByteArray>& names)
{
    xcb_connection_t* c = x.get();
    const xcb_atom_t stateAtom = x.atom("_NET_WM_STATE");
    std::vector<xcb_atom_t> states;
    if (auto reply = x11::takeReply(xcb_get_property_reply, c,
                                    xcb_get_property(c, 0, window, stateAtom, XCB_ATOM_ATOM, 0, 64))) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            states.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
        }
    }
    for (const QByteArray& name : names) {
        const xcb_atom_t atom = x.atom(name);
        if (atom != XCB_ATOM_NONE && std::find(states.begin(), states.end(), atom) == states.end())
            states.push_back(atom);
    }
    x11::XcbError ignored(
        xcb_request_check(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, window, stateAtom, XCB_ATOM_ATOM, 32,
                                                         std::uint32_t(states.size()), states.data())));
    // On every desktop, for window managers that read the desktop number
    // rather than the sticky state.
    const std::uint32_t allDesktops = 0xFFFFFFFF;
    ignored.reset(
        xcb_request_check(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, window, x.atom("_NET_WM_DESKTOP"),
                                                         XCB_ATOM_CARDINAL, 32, 1, &allDesktops)));
}

// Asks the window manager to add states to a mapped window (a client
// message to the root, as EWMH has it): a window manager may drop the
// property written before the map when it withdraws the window late.
void requestNetWmStates(x11::X11Connection& x, xcb_window_t window, const std::vector<QByteArray>& names)
{
    constexpr std::uint32_t add = 1;
    constexpr std::uint32_t fromApplication = 1;
    for (std::size_t i = 0; i < names.size(); i += 2) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = x.atom("_NET_WM_STATE");
        message.data.data32[0] = add;
        message.data.data32[1] = x.atom(names[i]);
        message.data.data32[2] = i + 1 < names.size() ? x.atom(names[i + 1]) : 0;
        message.data.data32[3] = fromApplication;
        xcb_send_event(x.get(), 0, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(x.get());
}

const std::vector<QByteArray>& panelStates()
{
    static const std::vector<QByteArray> states = {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                                                   "_NET_WM_STATE_SKIP_PAGER"};
    return states;
}

// Puts the panel's states on its window each time it is about to map (the
// event comes before Qt maps the window), and asks for them again once it
// is mapped.
class PanelStates final : public QObject {
public:
    // Found by name: without a meta-object of its own, a search by type
    // would take any child for it.
    static constexpr const char* name = "kelvraPanelStates";

    explicit PanelStates(QWidget* window) : QObject(window) { setObjectName(QLatin1String(name)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            apply(*window);
            const QPointer<QWidget> shown(window);
            QMetaObject::invokeMethod(
                this,
                [shown] {
                    if (shown && shown->isVisible())
                        request(*shown);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void apply(QWidget& window)
    {
        if (!onX11() || !window.isWindow())
            return;
        x11::X11Connection* x = x11::X11Connection::shared();
        if (!x)
            return;
        addNetWmStates(*x, xcb_window_t(window.winId()), panelStates());
    }

    static void request(QWidget& window)
    {
        if (!onX11())
            return;
        if (x11::X11Connection* x = x11::X11Connection::shared())
            requestNetWmStates(*x, xcb_window_t(window.winId()), panelStates());
    }
};

// Tells compositors to leave out the shadow they might draw under the
// window: the desktop window type (picom, for one, never shadows it; an
// override-redirect window is not managed, so window managers ignore the
// type) and the shadow property older compositors read. Written just
// before the window maps, after Qt has set its own type.
class NoCompositorShadow final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && onX11()) {
            auto* window = static_cast<QWidget*>(watched);
            if (x11::X11Connection* x = x11::X11Connection::shared(); x && window->isWindow())
                mark(*x, xcb_window_t(window->winId()));
        }
        return false;
    }

private:
    static void mark(x11::X11Connection& x, xcb_window_t window)
    {
        // The window must exist on the server before another connection
        // names it.
        syncWindowSystem();
        xcb_connection_t* c = x.get();
        const xcb_atom_t desktop = x.atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        const std::uint32_t noShadow = 0;
        x11::XcbError ignored(xcb_request_check(
            c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, window, x.atom("_NET_WM_WINDOW_TYPE"),
                                           XCB_ATOM_ATOM, 32, 1, &desktop)));
        ignored.reset(xcb_request_check(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, window,
                                                                       x.atom("_COMPTON_SHADOW"), XCB_ATOM_CARDINAL,
                                                                       32, 1, &noShadow)));
    }
};

void makeTranslucent(QWidget& window)
{
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setAttribute(Qt::WA_NoSystemBackground);
    window.setAutoFillBackground(false);
}

void addPanelStates(QWidget& window)
{
    if (!window.findChild<QObject*>(QLatin1String(PanelStates::name), Qt::FindDirectChildrenOnly))
        window.installEventFilter(new PanelStates(&window));
}

} // namespace

void applyWindowKind(QWidget& window, WindowKind kind, ClickHandling clicks)
{
    switch (kind) {
    case WindowKind::shieldingOverlay:
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                              Qt::WindowStaysOnTopHint);
        return;
    case WindowKind::toast:
    case WindowKind::tooltip: {
        // A tooltip-type window is override-redirect on X11: it stacks above
        // what is mapped before it, full-screen windows included, and no
        // window manager gives it the focus.
        Qt::WindowFlags flags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
        if (kind == WindowKind::tooltip || clicks == ClickHandling::passesThrough)
            flags |= Qt::WindowTransparentForInput;
        window.setWindowFlags(flags);
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        makeTranslucent(window);
        return;
    }
    case WindowKind::panel:
    case WindowKind::pin: {
        Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
        if (kind == WindowKind::panel) {
            flags |= Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
            window.setAttribute(Qt::WA_ShowWithoutActivating);
        }
        window.setWindowFlags(flags);
        makeTranslucent(window);
        addPanelStates(window);
        return;
    }
    case WindowKind::editor:
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                              Qt::NoDropShadowWindowHint);
        makeTranslucent(window);
        addPanelStates(window);
        return;
    case WindowKind::passiveOverlay: {
        Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
        if (clicks == ClickHandling::passesThrough)
            flags |= Qt::WindowTransparentForInput;
        window.setWindowFlags(flags);
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        makeTranslucent(window);
        // Once per window (a kind may be applied again).
        if (!window.property("kelvraNoCompositorShadow").toBool()) {
            window.setProperty("kelvraNoCompositorShadow", true);
            window.installEventFilter(new NoCompositorShadow(&window));
        }
        return;
    }
    }
}

void takeKeyboardFocus(QWidget& window)
{
    // Qt gives an override-redirect window the X input focus directly
    // instead of asking the window manager.
    window.raise();
    window.activateWindow();
    window.setFocus(Qt::ActiveWindowFocusReason);
}

void keepInFront(QWidget& window, bool floating)
{
    bool above = floating;
    for (const QWidget* other : QApplication::topLevelWidgets())
        above = above || (other != &window && other->isVisible() &&
                          other->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                          !other->windowFlags().testFlag(Qt::X11BypassWindowManagerHint) &&
                          other->windowType() != Qt::ToolTip);
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != above)
        window.setWindowFlag(Qt::WindowStaysOnTopHint, above);
}

void syncWindowSystem()
{
    if (!onX11())
        return;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!native || !native->connection())
        return;
    xcb_connection_t* c = native->connection();
    // Any request with a reply: the server answers it only after the ones
    // sent before it.
    x11::takeReply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c));
}

bool compositorRunning()
{
    if (!onX11())
        return true;
    x11::X11Connection* x = x11::X11Connection::shared();
    if (!x)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x->screenNumber());
    const xcb_atom_t selection = x->atom(name);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_connection_t* c = x->get();
    const auto owner = x11::takeReply(xcb_get_selection_owner_reply, c, xcb_get_selection_owner(c, selection));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void shapeToSurface(QWidget& window, const QPainterPath& surface)
{
    if (compositorRunning()) {
        window.clearMask();
        return;
    }
    // Pixels whose centre lies inside the surface stay; the mask has no
    // partial coverage, so the rounded edge is cut to whole pixels.
    window.setMask(QRegion(surface.toFillPolygon().toPolygon(), Qt::WindingFill));
}

} // namespace kelvra

namespace kelvra {

void shapeToPixels(QWidget& window, const QRegion& pixels)
{
    x11::X11Connection* x = onX11() ? x11::X11Connection::shared() : nullptr;
    if (!x || !x->hasShape()) {
        const double ratio = window.devicePixelRatioF();
        QRegion points;
        for (const QRect& r : pixels)
            points += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
        window.setMask(points);
        return;
    }
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& r : pixels)
        rectangles.push_back({std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()),
                              std::uint16_t(r.height())});
    const xcb_window_t id = xcb_window_t(window.winId());
    // Made on Qt's connection, shaped on ours: the window must exist first,
    // and the shape be in place before Qt's next request (a map) follows.
    syncWindowSystem();
    xcb_connection_t* c = x->get();
    x11::XcbError ignored(xcb_request_check(
        c, xcb_shape_rectangles_checked(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id, 0,
                                        0, std::uint32_t(rectangles.size()), rectangles.data())));
}

} // namespace kelvra
