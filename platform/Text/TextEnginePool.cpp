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

TextEnginePool::TextEnginePool(EngineFactory factory, int workers) : m_factory(std::move(factory))
{
    const int count = std::clamp(workers, 1, maximumWorkers);
    m_workers.reserve(std::size_t(count));
    for (int index = 0; index < count; ++index)
        m_workers.emplace_back([this, index](std::stop_token stop) { work(stop, index); });
}

TextEnginePool::~TextEnginePool()
{
    // All at once, so that running readings give up together rather than
    // one after the other as each thread is joined.
    for (std::jthread& worker : m_workers)
        worker.request_stop();
    m_workers.clear();
}

void TextEnginePool::run(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void TextEnginePool::warmUp()
{
    {
        const std::lock_guard lock(m_mutex);
        m_warmUpRequested = true;
    }
    m_wake.notify_all();
}

int TextEnginePool::defaultWorkerCount()
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, maximumWorkers);
}

QString TextEnginePool::unusable() const
{
    const std::lock_guard guard(m_unusableMutex);
    return m_unusable;
}

void TextEnginePool::work(std::stop_token stop, int index)
{
    const std::string name = "kelvra-text " + std::to_string(index);
    pthread_setname_np(pthread_self(), name.c_str());

    std::unique_ptr<TextEngine> engine;
    bool ready = false;
    while (true) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, stop, [&] { return !m_jobs.empty() || (m_warmUpRequested && !ready); });
            if (stop.stop_requested())
                return;
            if (!m_jobs.empty()) {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
        }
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
    }
}

} // namespace kelvra
