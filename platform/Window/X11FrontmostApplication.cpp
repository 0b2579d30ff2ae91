/*
 * Asks the X server which window is active and can bring a given window back to the front. Both
 * need the shared X11Connection to be alive: without it current() returns nothing and activate()
 * returns at once. current() pairs the window's id with its process id, while activate() goes by
 * the id alone, so it also works for a window whose pid is unknown. This program's own windows are
 * minimised through Qt, not over that connection.
 */
#include "platform/Window/X11FrontmostApplication.h"

#include "platform/X11/X11Connection.h"
#include "platform/X11/X11Window.h"
#include "platform/X11/XcbPointer.h"

#include <QApplication>
#include <QWidget>

namespace kelvra {

using x11::X11Connection;

namespace {

// An existing window answers an attributes request, so no reply means it is gone. This waits for
// the server.
bool windowExists(X11Connection& x, xcb_window_t window)
{
    return bool(x11::takeReply(xcb_get_window_attributes_reply, x.get(), xcb_get_window_attributes(x.get(), window)));
}

void askWindowManagerToActivate(X11Connection& x, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x.atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // from a pager: the window manager honours it
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = XCB_WINDOW_NONE;
    // Sent to the root with the substructure masks, which is where a window manager listens; the
    // window meant is named inside the message.
    xcb_send_event(x.get(), 0, x.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

void focusAndRaise(X11Connection& x, xcb_window_t window)
{
    xcb_set_input_focus(x.get(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x.get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

} // namespace

std::optional<RunningApplication> X11FrontmostApplication::current()
{
    X11Connection* x = X11Connection::shared();
    if (!x || !x->isAlive())
        return std::nullopt;
    const auto active = x11::windowProperty(*x, x->root(), "_NET_ACTIVE_WINDOW");
    if (!active || *active == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto windows = x11::readWindows(*x, {*active});
    if (windows.empty() || !windows.front())
        return std::nullopt;
    // A pid of 0 stands for a window that does not state one.
    return RunningApplication{windows.front()->pid.value_or(0), *active};
}

void X11FrontmostApplication::activate(const RunningApplication& application)
{
    X11Connection* x = X11Connection::shared();
    if (!x || !x->isAlive() || application.window == XCB_WINDOW_NONE || !windowExists(*x, application.window))
        return;
    if (x11::windowManagerRuns(*x))
        askWindowManagerToActivate(*x, application.window);
    else
        focusAndRaise(*x, application.window);
    xcb_flush(x->get());
}

void X11FrontmostApplication::hideOwnApplication()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        const bool ordinary = type == Qt::Window || type == Qt::Dialog;
        // Tooltips, popups and frameless windows stay as they are.
        if (ordinary && window->isVisible() && !window->isMinimized() &&
            !window->windowFlags().testFlag(Qt::FramelessWindowHint))
            window->showMinimized();
    }
}

std::int64_t X11FrontmostApplication::ownPid() const { return QCoreApplication::applicationPid(); }

} // namespace kelvra
