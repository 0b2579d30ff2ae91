#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>

namespace kelvra {

// The threads that read the screen. A pool of its own, so that the requests
// of one capture run side by side however few cores the machine has and
// whatever else the global pool is busy with.
QThreadPool& screenReadThreads();

// Runs the function on the main thread from the event loop, unless the
// receiver is gone by then. Callable from any thread.
void runOnMainThread(QPointer<QObject> receiver, std::function<void()> function);

} // namespace kelvra
