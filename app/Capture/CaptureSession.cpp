#include "app/Capture/CaptureSession.h"

namespace kelvra {

void CaptureSession::notify() const
{
    // By index and on a copy of each observer: an observer may add another
    // (a view made while the session notifies), which must not invalidate
    // the one running.
    for (std::size_t i = 0; i < observers.size(); ++i) {
        const Observer observer = observers[i];
        if (observer)
            observer();
    }
}

} // namespace kelvra
