#pragma once

#include "app/Support/Scheduler.h"
#include "core/Geometry/Rect.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace kelvra {

class LaunchArguments;

// Moves a rectangle from where a measuring drag was released to the one edge
// snapping found, easing out, and reports the target when it lands; the
// owner pins the measurement then. Owners call finish() wherever a pending
// snap must land before something else happens (a new press, a tool or mode
// change), so an interrupted animation still pins.
//
// Frames tick on a precise 8 ms timer (which also fires inside menus and
// drags); the time comes from the scheduler's clock, and the landing is
// scheduled on it too, so tests move a fake clock instead of waiting.
class SnapAnimator final : public QObject {
    Q_OBJECT

public:
    // Called on every frame before the end, to redraw.
    std::function<void()> onStep;
    // Called with the target once the animation has ended; the animator is
    // already idle then, so the callback may start another.
    std::function<void(const Rect&)> onFinish;

    explicit SnapAnimator(Scheduler& scheduler = Scheduler::main(), QObject* parent = nullptr);
    ~SnapAnimator() override;

    // 0.22 s, or 3 s when the process was started with "--debug-slow";
    // decided once.
    static double duration();
    static double duration(const LaunchArguments& arguments);

    // Ends a running animation first (reporting its target), then starts.
    void start(const Rect& from, const Rect& to);
    // Ends the running animation now and reports its target; nothing when
    // idle.
    void finish();
    bool isRunning() const { return m_run.has_value(); }
    // The rectangle at this instant (eased by 1 − (1 − t)³ from the clock now,
    // not from the last frame); none when idle.
    std::optional<Rect> current() const;

private:
    struct Run {
        Rect from;
        Rect to;
        double start = 0;
        Scheduler::Handle landing;
    };

    void tick();

    Scheduler& m_scheduler;
    std::unique_ptr<QTimer> m_timer;
    std::optional<Run> m_run;
};

} // namespace kelvra
