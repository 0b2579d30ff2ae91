#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace kelvra::test {

// The bound of a wait for something that is sure to come: a minute, which a
// busy two-core machine running a sanitized build side by side with other
// tests does not outrun. A wait still ends as soon as its state is reached;
// the bound only limits how long a test that is failing takes to say so.
inline constexpr int generousWait = 60'000;

// Runs the event loop until the condition holds or the time is up; returns
// the condition's last value. For work that comes back through queued calls.
template <class Condition>
bool waitUntil(Condition&& condition, int timeoutMilliseconds = generousWait)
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

// A negative wait: runs the event loop for the whole time and tells whether
// the condition stayed false throughout. It always costs its bound, so keep
// it short; where a later sign shows that the moment has passed (a later log
// line, a later event handled), wait for that sign instead.
template <class Condition>
bool staysFalseFor(int milliseconds, Condition&& condition)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (condition())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return !condition();
}

// Runs the event loop for a fixed time. Only for a time that is itself part
// of what is tested (a pause a user makes, a delay a feature must let pass),
// never in place of a wait for a state.
inline void letTimePass(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

} // namespace kelvra::test
