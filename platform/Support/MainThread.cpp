#include "platform/Support/MainThread.h"

#include <QCoreApplication>

namespace kelvra {

QThreadPool& screenReadThreads()
{
    // Kept to the end of the process; the application waits for its reads to
    // end before it goes away, as it does for Qt's global pool.
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(16);
        // A capture is seconds apart from the next at best: its threads
        // need not wait for it.
        threads->setExpiryTimeout(2000);
        qAddPostRoutine([] { screenReadThreads().waitForDone(); });
        return threads;
    }();
    return *pool;
}

void runOnMainThread(QPointer<QObject> receiver, std::function<void()> function)
{
    // Posted to the application object, which outlives every receiver; the
    // receiver is looked at only on the main thread, where it is deleted.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(
        application,
        [receiver = std::move(receiver), function = std::move(function)] {
            if (receiver)
                function();
        },
        Qt::QueuedConnection);
}

} // namespace kelvra
