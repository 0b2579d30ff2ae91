#include "app/Support/Transition.h"

#include <algorithm>

namespace kelvra {

Transition::Transition(QObject* owner, std::function<void()> onStep) : m_owner(owner), m_onStep(std::move(onStep)) {}

Transition::~Transition() { m_nextFrame.cancel(); }

void Transition::start(double duration, TimingCurve curve)
{
    m_nextFrame.cancel();
    m_curve = curve;
    m_start = Scheduler::main().now();
    m_duration = duration;
    m_running = true;
    if (!(duration > 0)) {
        m_running = false;
        if (m_onStep)
            m_onStep();
        return;
    }
    scheduleNextFrame();
}

void Transition::startSpring(double response, double damping)
{
    start(TimingCurve::springDuration(response, damping), TimingCurve::spring(response, damping));
}

void Transition::scheduleNextFrame()
{
    // The last frame falls on the end itself, so the transition ends on time.
    const double remaining = m_start + m_duration - Scheduler::main().now();
    m_nextFrame = Scheduler::main().after(std::min(frameInterval, remaining), m_owner, [this] { step(); });
}

void Transition::stop()
{
    m_nextFrame.cancel();
    m_running = false;
}

double Transition::progress() const
{
    if (!m_running)
        return 1;
    const double elapsed = (Scheduler::main().now() - m_start) / m_duration;
    return m_curve.at(std::clamp(elapsed, 0.0, 1.0));
}

void Transition::step()
{
    if (!m_running)
        return;
    // Within a nanosecond of the end counts as the end: the clock's sums
    // may fall a rounding error short of it.
    if (Scheduler::main().now() - m_start >= m_duration - 1e-9)
        m_running = false;
    else
        scheduleNextFrame();
    // A copy: the step may start this transition again or replace onStep.
    const auto onStep = m_onStep;
    if (onStep)
        onStep();
}

} // namespace kelvra
