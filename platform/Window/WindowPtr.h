#pragma once

#include <QObject>

#include <memory>

namespace kelvra {

// Top-level windows live in a WindowPtr: when the owner lets one go, the
// window is deleted from the event loop, never inside one of its own
// handlers (a button of the window that closes it, a key it is handling).
struct DeleteLater {
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};

template <class Window>
using WindowPtr = std::unique_ptr<Window, DeleteLater>;

template <class Window, class... Args>
WindowPtr<Window> makeWindow(Args&&... args)
{
    return WindowPtr<Window>(new Window(std::forward<Args>(args)...));
}

} // namespace kelvra
