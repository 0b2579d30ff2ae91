#include "core/Rendering/WorkerPool.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace kelvra {

namespace {

// Shared by the caller and its helpers. A helper that starts after all pieces
// were taken finds nothing to do and only drops its reference, so the state
// lives as long as its last user.
struct Job {
    Job(int count, const std::function<void(int)>& piece) : count(count), piece(piece) {}

    // Takes pieces until none is left.
    void work()
    {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            piece(i);
            if (finished.fetch_add(1) + 1 == count) {
                std::lock_guard lock(mutex);
                allFinished.notify_all();
            }
        }
    }

    void waitUntilFinished()
    {
        std::unique_lock lock(mutex);
        allFinished.wait(lock, [this] { return finished.load() == count; });
    }

    const int count;
    // Only called for a piece taken before the caller returned: the caller
    // waits for every piece, so the reference stays valid while in use.
    const std::function<void(int)>& piece;
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::mutex mutex;
    std::condition_variable allFinished;
};

// A pool of its own: the application's global pool runs long tasks (text
// recognition) that must not delay an encode.
QThreadPool& pool()
{
    static QThreadPool instance;
    static const bool configured = [] {
        instance.setMaxThreadCount(WorkerPool::idealThreads());
        // Never let go: a thread started again costs little, but what it
        // had set up for encoding (buffers, compressor state) is made anew
        // and its memory faulted in again, which made a save after a minute
        // idle about half again as slow.
        instance.setExpiryTimeout(-1);
        return true;
    }();
    Q_UNUSED(configured);
    return instance;
}

} // namespace

int WorkerPool::idealThreads() { return std::max(1, QThread::idealThreadCount()); }

void WorkerPool::run(int count, int threads, const std::function<void(int)>& piece)
{
    if (count <= 0)
        return;
    const int helpers = std::min(count, std::max(1, threads)) - 1;
    if (helpers == 0) {
        for (int i = 0; i < count; ++i)
            piece(i);
        return;
    }
    auto job = std::make_shared<Job>(count, piece);
    for (int i = 0; i < helpers; ++i)
        pool().start([job] { job->work(); });
    job->work();
    job->waitUntilFinished();
}

void WorkerPool::warmUp(const std::function<void()>& prepare)
{
    // Each piece waits until all have arrived, so no thread takes two and
    // every one of the pool's threads is started. Two warm-ups at once could
    // hold the threads each other waits for: they take turns.
    static std::mutex oneAtATime;
    const std::lock_guard turn(oneAtATime);
    const int threads = idealThreads();
    std::mutex mutex;
    std::condition_variable allArrived;
    int arrived = 0;
    run(threads, threads, [&](int) {
        prepare();
        std::unique_lock lock(mutex);
        if (++arrived == threads)
            allArrived.notify_all();
        else
            allArrived.wait(lock, [&] { return arrived == threads; });
    });
}

} // namespace kelvra
