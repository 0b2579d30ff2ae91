#include "app/Support/Scheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace kelvra {

namespace {

class SystemSteadyClock final : public SteadyClock {
public:
    double now() const override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace

void Scheduler::Handle::cancel()
{
    if (const std::shared_ptr<Entry> entry = m_entry.lock()) {
        entry->cancelled = true;
        // What the action holds is let go now, not when it falls due.
        entry->action = nullptr;
    }
}

bool Scheduler::Handle::isPending() const
{
    const std::shared_ptr<Entry> entry = m_entry.lock();
    return entry && !entry->cancelled && !entry->done;
}

Scheduler& Scheduler::main()
{
    // Created on the main thread by its first user and kept for the life of
    // the process.
    static Scheduler* const scheduler = new Scheduler;
    return *scheduler;
}

Scheduler::Scheduler()
    : m_systemClock(std::make_unique<SystemSteadyClock>()), m_clock(m_systemClock.get()),
      m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { runDue(); });
}

Scheduler::~Scheduler() = default;

double Scheduler::now() const { return m_clock->now(); }

Scheduler::Handle Scheduler::after(double seconds, QObject* owner, Action action)
{
    auto entry = std::make_shared<Entry>();
    entry->owner = owner;
    entry->hasOwner = owner != nullptr;
    entry->action = std::move(action);
    // A delay that is not a number runs as soon as possible rather than never.
    const double delay = std::isfinite(seconds) ? std::max(seconds, 0.0) : (seconds > 0 ? seconds : 0.0);
    m_entries.emplace(Key{now() + delay, m_sequence++}, entry);
    armTimer();
    return Handle(entry);
}

void Scheduler::nextTurn(QObject* owner, Action action)
{
    // A queued call is dropped by Qt when its context object is destroyed
    // before it runs.
    QObject* context = owner ? owner : QCoreApplication::instance();
    QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

void Scheduler::useClock(SteadyClock* clock)
{
    m_entries.clear();
    m_timer->stop();
    m_manualClock = clock != nullptr;
    m_clock = clock ? clock : m_systemClock.get();
}

void Scheduler::run(Entry& entry)
{
    entry.done = true;
    if (entry.cancelled || (entry.hasOwner && !entry.owner))
        return;
    // The action may schedule, cancel or drop other actions (even this
    // entry's handle): run it from a copy of its own.
    const Action action = std::move(entry.action);
    entry.action = nullptr;
    if (action)
        action();
}

void Scheduler::runDue()
{
    // Only what is due now: actions scheduled while these run wait for the
    // next timer turn, so an action that schedules itself again without delay
    // cannot starve the event loop.
    const double current = now();
    std::vector<std::shared_ptr<Entry>> due;
    while (!m_entries.empty() && m_entries.begin()->first.first <= current) {
        due.push_back(std::move(m_entries.begin()->second));
        m_entries.erase(m_entries.begin());
    }
    for (const std::shared_ptr<Entry>& entry : due)
        run(*entry);
    armTimer();
}

void Scheduler::runDueUntil(double until, const std::function<void(double)>& setTime)
{
    while (!m_entries.empty() && m_entries.begin()->first.first <= until) {
        const double due = m_entries.begin()->first.first;
        const std::shared_ptr<Entry> entry = std::move(m_entries.begin()->second);
        m_entries.erase(m_entries.begin());
        setTime(due);
        run(*entry);
    }
}

void Scheduler::armTimer()
{
    if (m_manualClock)
        return;
    // Cancelled actions at the front are dropped, so they wake nobody.
    while (!m_entries.empty() && m_entries.begin()->second->cancelled)
        m_entries.erase(m_entries.begin());
    if (m_entries.empty()) {
        m_timer->stop();
        return;
    }
    const double wait = m_entries.begin()->first.first - now();
    const double milliseconds = std::ceil(std::clamp(wait, 0.0, 86400.0) * 1000);
    m_timer->start(int(milliseconds));
}

FakeClock::FakeClock(Scheduler& scheduler) : m_scheduler(scheduler) { m_scheduler.useClock(this); }

FakeClock::~FakeClock() { m_scheduler.useClock(nullptr); }

void FakeClock::advance(double seconds)
{
    const double until = m_now + std::max(seconds, 0.0);
    m_scheduler.runDueUntil(until, [this](double time) { m_now = std::max(m_now, time); });
    m_now = until;
}

} // namespace kelvra
