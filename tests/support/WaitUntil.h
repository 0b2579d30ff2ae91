#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace kelvra::test {

// Runs the event loop until the condition holds or the time is up; returns
// the condition's last value. For work that comes back through queued calls.
template <class Condition>
bool waitUntil(Condition&& condition, int timeoutMilliseconds = 10'000)
{
    const QDeadlineTimer deadline(timeoutMilliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace kelvra::test
