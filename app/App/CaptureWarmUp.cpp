#include "app/App/CaptureWarmUp.h"

#include "core/Rendering/Encoding/PngEncoder.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace kelvra {

namespace {

// Below the user's work, as a background task: the niceness of the calling
// thread only (Linux keeps one per thread).
void lowerThisThreadsPriority()
{
    constexpr int backgroundNiceness = 10;
    setpriority(PRIO_PROCESS, id_t(gettid()), backgroundNiceness);
}

} // namespace

CaptureWarmUp::CaptureWarmUp(std::shared_ptr<ScreenCapturer> capturer)
    : m_capturer(std::move(capturer)), m_thread([this](std::stop_token stop) { run(stop); })
{
}

CaptureWarmUp::~CaptureWarmUp()
{
    m_thread.request_stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool CaptureWarmUp::waitUntilWarm(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_warmed.wait_for(lock, timeout, [this] { return m_warm; });
}

void CaptureWarmUp::run(std::stop_token stop)
{
    pthread_setname_np(pthread_self(), "kelvra-warm-up");
    // First, at normal priority: it starts the encoder's threads, and a
    // thread starts with the priority of the one that started it, for good.
    // It takes a few hundredths of a second.
    PngEncoder::warmUp();
    lowerThisThreadsPriority();
    if (stop.stop_requested())
        return;
    m_capturer->keepWarm(stop, [this] { markWarm(); });
}

void CaptureWarmUp::markWarm()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_warm)
            return;
        m_warm = true;
    }
    m_warmed.notify_all();
}

} // namespace kelvra
