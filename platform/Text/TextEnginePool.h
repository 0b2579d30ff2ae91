#pragma once

#include "platform/Text/TextEngine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace kelvra {

// Worker threads that each own one text engine. An engine is slow to start
// and not safe to share, so every worker creates its own on first use and
// keeps it while it has work; a job runs on whichever worker is free, with
// that worker's engine. Jobs start in the order they were queued.
//
// A tray program spends most of its life idle, and each engine holds tens of
// megabytes: no worker exists until there is work (a job, or a warm-up), one
// more starts while jobs wait and the limit allows, and a worker that had
// nothing to do for the idle time ends, its engine with it.
//
// Warming up makes every worker create its engine and read a blank picture
// once, so that the first real reading finds them ready. Warming is the
// lowest priority: a worker warms itself only while no job waits.
class TextEnginePool final {
public:
    // Makes one engine; called on the worker that will own it. The token
    // asks the engine to give up a reading early: the pool is going away.
    using EngineFactory = std::function<std::unique_ptr<TextEngine>(std::stop_token shutdown)>;
    using Job = std::function<void(TextEngine& engine)>;

    // More engines than this only cost memory: the tiles of one display
    // keep eight workers busy at most.
    static constexpr int maximumWorkers = 8;

    // How long a worker waits for work before it ends.
    static constexpr std::chrono::milliseconds defaultIdleTime{60'000};

    // Workers are clamped to 1...maximumWorkers.
    TextEnginePool(EngineFactory factory, int workers, std::chrono::milliseconds idleTime = defaultIdleTime);
    // Drops the jobs not started, asks running readings to give up and waits
    // for the workers to end.
    ~TextEnginePool();
    TextEnginePool(const TextEnginePool&) = delete;
    TextEnginePool& operator=(const TextEnginePool&) = delete;

    // The most workers it runs at once.
    int workerCount() const { return m_workerLimit; }
    // Workers running now, and those whose engine exists and has read at
    // least once.
    int runningWorkers() const;
    int readyEngines() const { return m_readyEngines.load(); }
    // Why the engines read no text (TextEngine::unusable), once one of them
    // was made and said so; empty otherwise. Any thread.
    QString unusable() const;

    // Queues a job. Any thread.
    void run(Job job);
    // Starts every worker, and lets each without an engine create it and
    // read a blank 64 × 64 picture once, when it has nothing else to do.
    // Any thread.
    void warmUp();

    // One worker per hardware thread, within 1...maximumWorkers.
    static int defaultWorkerCount();

private:
    struct Worker {
        bool ended = false;
        std::jthread thread;
    };

    // Under the mutex: starts a worker when work waits that the idle ones
    // cannot take, within the limit; joins the ended ones first.
    void startWorkersFor(std::size_t waiting);
    void work(std::stop_token stop, Worker& self, int index);

    EngineFactory m_factory;
    int m_workerLimit;
    std::chrono::milliseconds m_idleTime;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<Job> m_jobs;
    bool m_warmUpRequested = false;
    int m_idleWorkers = 0;
    int m_nextIndex = 0;
    std::atomic<int> m_readyEngines{0};
    mutable std::mutex m_unusableMutex;
    QString m_unusable; // guarded by m_unusableMutex
    // Last member: the threads end before what they use goes away.
    std::vector<std::unique_ptr<Worker>> m_workers;
};

} // namespace kelvra
