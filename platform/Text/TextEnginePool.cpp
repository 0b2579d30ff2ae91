#include "platform/Text/TextEnginePool.h"

#include <QImage>

#include <algorithm>
#include <string>

#include <pthread.h>

namespace kelvra {

namespace {

// What a warming engine reads: 64 × 64 transparent pixels.
QImage blankPicture()
{
    QImage blank(64, 64, QImage::Format_RGBA8888_Premultiplied);
    blank.fill(Qt::transparent);
    return blank;
}

} // namespace

TextEnginePool::TextEnginePool(EngineFactory factory, int workers, std::chrono::milliseconds idleTime)
    : m_factory(std::move(factory)), m_workerLimit(std::clamp(workers, 1, maximumWorkers)), m_idleTime(idleTime)
{
}

TextEnginePool::~TextEnginePool()
{
    // All at once, so that running readings give up together rather than
    // one after the other as each thread is joined.
    {
        const std::lock_guard lock(m_mutex);
        for (const std::unique_ptr<Worker>& worker : m_workers)
            worker->thread.request_stop();
    }
    std::vector<std::unique_ptr<Worker>> workers;
    {
        const std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    workers.clear();
}

void TextEnginePool::run(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        startWorkersFor(m_jobs.size());
    }
    m_wake.notify_one();
}

void TextEnginePool::warmUp()
{
    {
        const std::lock_guard lock(m_mutex);
        m_warmUpRequested = true;
        startWorkersFor(std::size_t(m_workerLimit));
    }
    m_wake.notify_all();
}

int TextEnginePool::runningWorkers() const
{
    const std::lock_guard lock(m_mutex);
    return int(std::count_if(m_workers.begin(), m_workers.end(),
                             [](const std::unique_ptr<Worker>& worker) { return !worker->ended; }));
}

int TextEnginePool::defaultWorkerCount()
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, maximumWorkers);
}

void TextEnginePool::startWorkersFor(std::size_t waiting)
{
    // An ended worker only returns after it let go of the mutex: the join
    // is immediate.
    std::erase_if(m_workers, [](const std::unique_ptr<Worker>& worker) { return worker->ended; });
    while (std::size_t(m_idleWorkers) < waiting && int(m_workers.size()) < m_workerLimit) {
        auto worker = std::make_unique<Worker>();
        Worker& self = *worker;
        const int index = m_nextIndex++ % maximumWorkers;
        ++m_idleWorkers;
        // The thread waits for the mutex held here before it reads `self`.
        worker->thread = std::jthread([this, &self, index](std::stop_token stop) { work(stop, self, index); });
        m_workers.push_back(std::move(worker));
    }
}

QString TextEnginePool::unusable() const
{
    const std::lock_guard guard(m_unusableMutex);
    return m_unusable;
}

void TextEnginePool::work(std::stop_token stop, Worker& self, int index)
{
    const std::string name = "kelvra-text " + std::to_string(index);
    pthread_setname_np(pthread_self(), name.c_str());

    std::unique_ptr<TextEngine> engine;
    bool ready = false;
    std::unique_lock lock(m_mutex);
    while (true) {
        const bool hasWork = m_wake.wait_for(lock, stop, m_idleTime,
                                             [&] { return !m_jobs.empty() || (m_warmUpRequested && !ready); });
        --m_idleWorkers;
        if (stop.stop_requested())
            return;
        if (!hasWork) {
            // Nothing to do for the idle time: the engine's memory goes back
            // now, and a new worker starts when work comes again.
            lock.unlock();
            engine.reset();
            if (ready)
                --m_readyEngines;
            lock.lock();
            self.ended = true;
            return;
        }
        Job job;
        if (!m_jobs.empty()) {
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        lock.unlock();
        // Created here, so that the engine lives and dies on this thread.
        if (!engine) {
            engine = m_factory(stop);
            if (QString unusable = engine->unusable(); !unusable.isEmpty()) {
                const std::lock_guard guard(m_unusableMutex);
                m_unusable = std::move(unusable);
            }
        }
        if (job)
            job(*engine);
        else
            (void)engine->readText(blankPicture(), 1);
        if (!ready) {
            ready = true;
            ++m_readyEngines;
        }
        // The job's captures go before the worker counts as idle again.
        job = nullptr;
        lock.lock();
        ++m_idleWorkers;
    }
}

} // namespace kelvra
