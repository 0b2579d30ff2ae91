/*
 * Checks when and whether scheduled actions run. Most tests create a FakeClock and step it by
 * hand, which moves the time of the main scheduler and runs what falls due without waiting. The
 * next-turn test delivers posted events instead, and the last one uses its own scheduler with a
 * real event loop. Owners and handles decide whether a waiting action survives until its time.
 */
#include "app/Support/Scheduler.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <memory>
#include <vector>

using namespace kelvra;

TEST(Scheduler, ActionsRunInTimeOrderEachAtItsOwnTime)
{
    FakeClock clock;
    Scheduler& scheduler = Scheduler::main();
    QObject owner;
    std::vector<std::pair<QString, double>> ran;
    const double start = scheduler.now();
    // The name is captured by value because the parameter is gone by the time the action runs.
    const auto record = [&](QString name) { return [&, name] { ran.emplace_back(name, scheduler.now() - start); }; };
    scheduler.after(0.5, &owner, record("b"));
    scheduler.after(0.06, &owner, record("a"));
    scheduler.after(0.5, &owner, record("c")); // same time: in the order given
    scheduler.after(2, &owner, [&] {
        ran.emplace_back("d", scheduler.now() - start);
        // Scheduled by an action, due within the same advance.
        scheduler.after(0.25, &owner, record("e"));
    });
    // Still waiting when the test ends, since the clock stops at 2.4. It refers to locals, so it
    // must be dropped along with its owner.
    scheduler.after(9, &owner, record("late"));

    clock.advance(0.4);
    ASSERT_EQ(ran.size(), 1u);
    // Moves from 0.4 to 2.4 in one step, across b and c at 0.5, d at 2 and e at 2.25.
    clock.advance(2);
    const std::vector<std::pair<QString, double>> expected = {
        {"a", 0.06}, {"b", 0.5}, {"c", 0.5}, {"d", 2}, {"e", 2.25}};
    ASSERT_EQ(ran.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ran[i].first, expected[i].first);
        // While an action runs, now() has to give its due time and not the end of the step: a
        // reads 0.06 although the clock was advanced to 0.4.
        EXPECT_NEAR(ran[i].second, expected[i].second, 1e-9) << ran[i].first.toStdString();
    }
    EXPECT_NEAR(scheduler.now() - start, 2.4, 1e-9);
}

TEST(Scheduler, CancelledActionsAndThoseOfDeletedOwnersNeverRun)
{
    FakeClock clock;
    Scheduler& scheduler = Scheduler::main();
    auto owner = std::make_unique<QObject>();
    int runs = 0;
    auto shared = std::make_shared<int>(0);
    Scheduler::Handle cancelled = scheduler.after(0.1, owner.get(), [&runs, shared] { ++runs; });
    Scheduler::Handle orphaned = scheduler.after(0.1, owner.get(), [&] { ++runs; });
    Scheduler::Handle kept = scheduler.after(0.1, nullptr, [&] { runs += 10; });
    EXPECT_TRUE(cancelled.isPending());
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isPending());
    // A cancelled action lets go of what it holds at once.
    EXPECT_EQ(shared.use_count(), 1);
    owner.reset();
    clock.advance(1);
    // Only the action without an owner adds its 10. Either of the other two would have made it 11.
    EXPECT_EQ(runs, 10);
    EXPECT_FALSE(orphaned.isPending());
    EXPECT_FALSE(kept.isPending());
    kept.cancel(); // after it ran: nothing happens
    Scheduler::Handle empty;
    empty.cancel();
    EXPECT_FALSE(empty.isPending());
}

TEST(Scheduler, AnActionCanCancelAnotherDueAtTheSameTime)
{
    FakeClock clock;
    Scheduler& scheduler = Scheduler::main();
    QObject owner;
    // Declared before the first action so that its lambda can refer to it; the handle is assigned
    // before the clock moves.
    Scheduler::Handle second;
    bool secondRan = false;
    scheduler.after(0.1, &owner, [&] { second.cancel(); });
    second = scheduler.after(0.1, &owner, [&] { secondRan = true; });
    // Both actions are due in this step and run in the order given, so the second has to be
    // checked for cancellation just before it would run.
    clock.advance(0.1);
    EXPECT_FALSE(secondRan);
}

TEST(Scheduler, NextTurnRunsAfterTheCurrentTurn)
{
    Scheduler& scheduler = Scheduler::main();
    QObject owner;
    std::vector<int> order;
    scheduler.nextTurn(&owner, [&] { order.push_back(2); });
    order.push_back(1);
    EXPECT_EQ(order, std::vector<int>{1});
    // Delivers the posted events by hand, standing in for the next turn of the event loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    auto gone = std::make_unique<QObject>();
    bool ran = false;
    scheduler.nextTurn(gone.get(), [&] { ran = true; });
    gone.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ran);
}

TEST(Scheduler, OnTheSystemClockActionsRunFromTheEventLoop)
{
    Scheduler scheduler;
    QObject owner;
    bool ran = false;
    const double start = scheduler.now();
    scheduler.after(0.02, &owner, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(test::waitUntil([&] { return ran; }));
    // There is no upper bound, because a busy machine may run the action late but it must not run
    // early.
    EXPECT_GE(scheduler.now() - start, 0.02);
}
