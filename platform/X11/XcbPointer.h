#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <type_traits>

namespace kelvra::x11 {

// xcb hands out replies, errors and cursor images allocated with malloc, and
// the caller frees them. Each is held by one of these the moment it arrives,
// so no early return can leak it.
struct FreeDeleter {
    void operator()(void* pointer) const noexcept { std::free(pointer); }
};

template <class T>
using XcbPointer = std::unique_ptr<T, FreeDeleter>;

using XcbError = XcbPointer<xcb_generic_error_t>;

// Waits for the reply of a request made with its default (reply-checked)
// function: `reply(connection, cookie, &error)`. A failed request gives no
// reply and, when the X server answered with an error, that error.
template <class ReplyFunction, class Connection, class Cookie>
auto takeReply(ReplyFunction replyFunction, Connection* connection, Cookie cookie, XcbError* error = nullptr)
{
    xcb_generic_error_t* rawError = nullptr;
    auto* raw = replyFunction(connection, cookie, &rawError);
    XcbError ownedError(rawError);
    if (error)
        *error = std::move(ownedError);
    return XcbPointer<std::remove_pointer_t<decltype(raw)>>(raw);
}

} // namespace kelvra::x11
