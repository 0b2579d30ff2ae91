/*
 * Checks that warming up the pool runs the given function exactly once on each thread, the caller
 * included, and that a job split into pieces still runs completely afterwards.
 */
#include "core/Rendering/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

using namespace kelvra;

TEST(WorkerPool, AWarmUpPreparesEveryThreadOfThePoolAndTheCallerOnce)
{
    std::mutex mutex;
    // A multiset keeps repeated ids, so a thread prepared twice makes it larger than the set built
    // from it below.
    std::multiset<std::thread::id> prepared;
    WorkerPool::warmUp([&] {
        const std::lock_guard lock(mutex);
        prepared.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(prepared.size(), std::size_t(WorkerPool::idealThreads()));
    EXPECT_EQ(std::set<std::thread::id>(prepared.begin(), prepared.end()).size(), prepared.size()) << "no thread twice";
    EXPECT_EQ(prepared.count(std::this_thread::get_id()), 1u);

    // Jobs still run on the warm pool, from the caller too.
    std::atomic<int> pieces{0};
    WorkerPool::run(100, WorkerPool::idealThreads(), [&](int) { ++pieces; });
    EXPECT_EQ(pieces.load(), 100);
}
