/*
 * Waits on a private X connection for display changes and can be woken by a stop token. The
 * constructor subscribes to the root window's events; wait() then alternates between emptying the
 * queue through takeEvents() and sleeping in poll() on the X socket and an eventfd. A null
 * m_connection means there is no server, from the start or since it went away, and wait() then
 * sleeps without the X socket.
 */
#include "platform/X11/DisplayChangeWatch.h"

#include "platform/X11/XcbPointer.h"

#include <xcb/randr.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace kelvra::x11 {

DisplayChangeWatch::DisplayChangeWatch() : m_wake(eventfd(0, EFD_CLOEXEC))
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even on failure, and it has to be released.
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = screens.data->root;
    const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &structure);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(m_connection, &xcb_randr_id);
    if (randr && randr->present &&
        takeReply(xcb_randr_query_version_reply, m_connection, xcb_randr_query_version(m_connection, 1, 5))) {
        m_hasRandr = true;
        m_randrEventBase = randr->first_event;
        xcb_randr_select_input(m_connection, m_root,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
    // Waited for, so that the server listens before the constructor returns.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

DisplayChangeWatch::~DisplayChangeWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_wake >= 0)
        close(m_wake);
}

bool DisplayChangeWatch::wait(std::stop_token stop)
{
    // Runs at once if stop was already requested. Its destructor waits for a running callback, so
    // m_wake is not written after wait() has returned.
    const std::stop_callback wakeUp(stop, [this] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
    });
    while (!stop.stop_requested()) {
        // The queue is emptied before sleeping: xcb may already have read events off the socket,
        // and poll() would not report those.
        if (m_connection && takeEvents())
            return true;
        pollfd watched[2] = {{m_wake, POLLIN, 0},
                             {m_connection ? xcb_get_file_descriptor(m_connection) : -1, POLLIN, 0}};
        // Without the eventfd a stop is noticed within a moment.
        if (poll(watched, m_connection ? 2 : 1, m_wake >= 0 ? -1 : 200) < 0 && errno != EINTR)
            return false;
    }
    return false;
}

bool DisplayChangeWatch::takeEvents()
{
    bool changed = false;
    while (xcb_generic_event_t* raw = xcb_poll_for_event(m_connection)) {
        const XcbPointer<xcb_generic_event_t> event(raw);
        // The top bit marks an event sent with SendEvent; masking it leaves the type, so 0x96
        // becomes 0x16, a ConfigureNotify.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CONFIGURE_NOTIFY)
            changed = changed || reinterpret_cast<const xcb_configure_notify_event_t*>(raw)->window == m_root;
        else if (m_hasRandr && (type == m_randrEventBase + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                                type == m_randrEventBase + XCB_RANDR_NOTIFY))
            changed = true;
    }
    if (xcb_connection_has_error(m_connection)) {
        // The server is gone: nothing will change any more.
        xcb_disconnect(m_connection);
        // wait() tests this pointer and would otherwise go on using a closed connection.
        m_connection = nullptr;
    }
    return changed;
}

} // namespace kelvra::x11
