#pragma once

#include "platform/Capture/ScreenCapturer.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace kelvra {

// Makes the first capture and the first save of a launch as quick as the
// tenth: started once at launch, it prepares off the main thread, at low
// priority, what they would otherwise set up while the user waits (a warm
// shared-memory segment for each display, the encoder's threads and
// buffers), and keeps it so while the program runs, renewing the segments
// when the displays change. Destroying it stops it; what it prepared stays.
class CaptureWarmUp final {
public:
    explicit CaptureWarmUp(std::shared_ptr<ScreenCapturer> capturer);
    ~CaptureWarmUp();
    CaptureWarmUp(const CaptureWarmUp&) = delete;
    CaptureWarmUp& operator=(const CaptureWarmUp&) = delete;

    // Waits until the first round of preparing is done; false when the time
    // ran out first. Start-up never waits: a capture made before is only as
    // slow as without the warm-up.
    bool waitUntilWarm(std::chrono::milliseconds timeout) const;

private:
    void run(std::stop_token stop);
    void markWarm();

    std::shared_ptr<ScreenCapturer> m_capturer;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_warmed;
    bool m_warm = false;
    // Last, so it stops before the members it uses go away.
    std::jthread m_thread;
};

} // namespace kelvra
