#pragma once

#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class QObject;
class QTimer;

namespace kelvra {

// A monotonic clock in seconds. Its zero is arbitrary.
class SteadyClock {
public:
    virtual ~SteadyClock() = default;
    virtual double now() const = 0;
};

// Delayed actions on the main thread: the tooltip and toast delays, the wait
// for a window's outline, flashes and the delayed start-up actions. Each
// action has an owner, held weakly: once the owner is gone the action never
// runs, so an action may use its owner freely.
//
// Time comes from a steady clock. Tests put a FakeClock on the scheduler:
// then nothing runs by itself and advancing the clock runs what falls due,
// in time order, so no test sleeps.
class Scheduler final {
    struct Entry;

public:
    using Action = std::function<void()>;

    // A scheduled action, to cancel it or ask whether it is still to run.
    // Copies refer to the same action; dropping a handle cancels nothing.
    class Handle {
    public:
        Handle() = default;
        // The action will not run (nothing happens when it already ran).
        void cancel();
        // Scheduled, not cancelled, and not run yet.
        bool isPending() const;

    private:
        friend class Scheduler;
        explicit Handle(std::weak_ptr<Entry> entry) : m_entry(std::move(entry)) {}
        std::weak_ptr<Entry> m_entry;
    };

    // The scheduler of the main thread, on the system's steady clock.
    static Scheduler& main();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the action `seconds` from now (at once on the next timer turn
    // when the delay is not positive), unless it is cancelled or the owner
    // is gone by then. A null owner means the action has none and always
    // runs. Actions due at the same time run in the order they were given.
    Handle after(double seconds, QObject* owner, Action action);
    // Runs the action from the event loop once the current turn is over
    // (after the event being handled and what is already queued), unless
    // the owner is gone by then.
    void nextTurn(QObject* owner, Action action);
    // The scheduler's clock now, in seconds.
    double now() const;

    // Puts the scheduler on another clock, or back on the system's steady
    // clock with null. Pending actions are dropped: they were timed on the
    // clock being left. FakeClock does this.
    void useClock(SteadyClock* clock);
    // Runs, in time order, each pending action due at or before `until`
    // (one scheduled by an earlier action included), setting the fake
    // clock to each action's time before running it. For FakeClock.
    void runDueUntil(double until, const std::function<void(double)>& setTime);

private:
    struct Entry {
        QPointer<QObject> owner;
        bool hasOwner = false;
        Action action;
        bool cancelled = false;
        bool done = false;
    };
    using Key = std::pair<double, std::uint64_t>;

    void runDue();
    void armTimer();
    static void run(Entry& entry);

    std::unique_ptr<SteadyClock> m_systemClock;
    SteadyClock* m_clock;
    bool m_manualClock = false;
    std::unique_ptr<QTimer> m_timer;
    std::map<Key, std::shared_ptr<Entry>> m_entries;
    std::uint64_t m_sequence = 0;
};

// A clock that stands still until the test moves it. While it lives, the
// scheduler it was given (the main one by default) runs on it.
class FakeClock final : public SteadyClock {
public:
    explicit FakeClock(Scheduler& scheduler = Scheduler::main());
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    double now() const override { return m_now; }
    // Moves the clock forward, running what falls due on the way, each
    // action at its own time.
    void advance(double seconds);

private:
    Scheduler& m_scheduler;
    double m_now = 1000; // not zero, so that "0 = never" sentinels stay apart
};

} // namespace kelvra
