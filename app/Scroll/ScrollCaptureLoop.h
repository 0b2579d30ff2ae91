#pragma once

#include "app/Scroll/ScrollStitching.h"
#include "app/Support/Scheduler.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace kelvra {

class ScrollFrameSource;

// The capture loop of a scrolling capture, a small state machine on the main
// thread: each pass grabs one frame on the screen-reading threads, converts
// and stitches it on the stitching worker, reports back on the main thread,
// and the next pass starts a pause after this one ended. Passes never
// overlap. A frame that is missing or unreadable still costs one pass.
//
// Stopping drops what is in flight: a grab or a stitch already running
// completes (its source and stitching stay alive for it) and its report is
// dropped, also when the loop itself is gone by then.
class ScrollCaptureLoop final : public QObject {
    Q_OBJECT

public:
    struct Pacing {
        // Seconds between the end of one pass and the start of the next.
        double pause = 0.030;
        // When set, the loop ends by itself after this many stitched frames
        // and calls onEnough.
        std::optional<int> stopAfter;
    };

    ScrollCaptureLoop(std::shared_ptr<ScrollFrameSource> source, std::shared_ptr<ScrollStitching> stitching,
                      double scale, Pacing pacing, QObject* parent = nullptr);
    ~ScrollCaptureLoop() override;

    // Starts the first pass at once. Once only.
    void start();
    // Ends the loop; nothing it had in flight reports any more.
    void stop();
    bool isRunning() const { return m_started && !m_stopped->load(); }

    // Each stitched frame: the step and the stitched height in pixels.
    std::function<void(const ScrollStitching::Progress&)> onReport;
    // The frame count of Pacing::stopAfter was reached; the loop has ended.
    std::function<void()> onEnough;

private:
    void pass();
    void passEnded(const std::optional<ScrollStitching::Progress>& progress);

    std::shared_ptr<ScrollFrameSource> m_source;
    std::shared_ptr<ScrollStitching> m_stitching;
    double m_scale;
    Pacing m_pacing;
    // Shared with the work in flight, which looks at it before each step.
    std::shared_ptr<std::atomic<bool>> m_stopped = std::make_shared<std::atomic<bool>>(false);
    bool m_started = false;
    int m_stitchedFrames = 0;
    Scheduler::Handle m_nextPass;
};

} // namespace kelvra
