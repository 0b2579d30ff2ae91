/*
 * Drives the capture one pass at a time: pass() grabs a frame on a reading thread and hands it to
 * the stitching worker, and passEnded() reports on the main thread. Only passEnded() schedules a
 * further pass, which keeps passes from overlapping. Work in the background shares the stop flag
 * and owns what it uses, and it reaches the loop only through a guarded pointer.
 */
#include "app/Scroll/ScrollCaptureLoop.h"

#include "app/Scroll/ScrollFrameSource.h"
#include "platform/Support/MainThread.h"

#include <QPointer>

namespace kelvra {

ScrollCaptureLoop::ScrollCaptureLoop(std::shared_ptr<ScrollFrameSource> source,
                                     std::shared_ptr<ScrollStitching> stitching, double scale, Pacing pacing,
                                     QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_stitching(std::move(stitching)), m_scale(scale),
      m_pacing(pacing)
{
}

ScrollCaptureLoop::~ScrollCaptureLoop() { stop(); }

void ScrollCaptureLoop::start()
{
    if (m_started)
        return;
    m_started = true;
    pass();
}

void ScrollCaptureLoop::stop()
{
    // The flag reaches work already on other threads, while cancelling the handle drops a pass
    // still waiting for its pause. The flag is never cleared, so a stopped loop cannot run again.
    m_stopped->store(true);
    m_nextPass.cancel();
}

void ScrollCaptureLoop::pass()
{
    if (m_stopped->load())
        return;
    const QPointer<QObject> self(this);
    screenReadThreads().start([self, stopped = m_stopped, source = m_source, stitching = m_stitching,
                               scale = m_scale] {
        const auto ended = [self](std::optional<ScrollStitching::Progress> progress) {
            runOnMainThread(self, [self, progress] { static_cast<ScrollCaptureLoop*>(self.data())->passEnded(progress); });
        };
        if (stopped->load())
            return;
        std::optional<QImage> frame = source->frame();
        if (!frame || stopped->load()) {
            // A missing frame must still end the pass, or no next one would be scheduled.
            ended(std::nullopt);
            return;
        }
        ScrollStitching::worker().start([ended, stopped, stitching, scale, frame = std::move(*frame)] {
            ended(stopped->load() ? std::nullopt : stitching->add(frame, scale));
        });
    });
}

void ScrollCaptureLoop::passEnded(const std::optional<ScrollStitching::Progress>& progress)
{
    if (m_stopped->load())
        return;
    const QPointer<ScrollCaptureLoop> self(this);
    if (progress) {
        ++m_stitchedFrames;
        if (onReport)
            onReport(*progress);
        // The handler may have stopped or deleted the loop, so `self` is tested before any member
        // is read.
        if (!self || m_stopped->load())
            return;
        if (m_pacing.stopAfter && m_stitchedFrames >= *m_pacing.stopAfter) {
            // Stopping first makes isRunning() false by the time onEnough runs.
            stop();
            if (onEnough)
                onEnough();
            return;
        }
    }
    m_nextPass = Scheduler::main().after(m_pacing.pause, this, [this] { pass(); });
}

} // namespace kelvra
