#pragma once

#include "app/Support/Scheduler.h"
#include "app/Support/TimingCurve.h"

#include <functional>

class QObject;

namespace kelvra {

// One running change over time, for views that draw an animated state
// themselves (a hole gliding, a pill fading, a capsule sliding): it keeps
// the start time and curve, and steps its owner at display rate through the
// main scheduler, so a FakeClock drives it in tests. The owner reads
// progress() when it draws and interpolates its own values.
//
// Lives inside its owner (a member); steps stop when the owner goes.
class Transition final {
public:
    // `onStep` runs on every frame while running, and once more when the
    // transition reaches its end (then progress() is 1 and isRunning()
    // false).
    Transition(QObject* owner, std::function<void()> onStep);
    ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    static constexpr double frameInterval = 1.0 / 60;

    // Starts from progress 0 now, replacing a running one. A duration that
    // is not positive ends at once: one step at progress 1.
    void start(double duration, TimingCurve curve);
    // Starts a spring of that response and damping (TimingCurve::spring).
    void startSpring(double response, double damping);
    // Ends without a last step; progress() is 1 from then on.
    void stop();

    bool isRunning() const { return m_running; }
    // The eased progress, 0...1; 1 when not running.
    double progress() const;

private:
    void step();
    void scheduleNextFrame();

    QObject* m_owner;
    std::function<void()> m_onStep;
    TimingCurve m_curve = TimingCurve::linear();
    double m_start = 0;
    double m_duration = 0;
    bool m_running = false;
    Scheduler::Handle m_nextFrame;
};

// a + (b − a) × p.
inline double interpolate(double a, double b, double p) { return a + (b - a) * p; }

} // namespace kelvra
