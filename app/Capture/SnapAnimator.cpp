#include "app/Capture/SnapAnimator.h"

#include "app/Support/Transition.h"
#include "support/LaunchArguments.h"

#include <QTimer>

#include <algorithm>

namespace kelvra {

namespace {

// Twice the usual frame rate, so the short animation still looks smooth on
// fast displays.
constexpr int frameMilliseconds = 8;

} // namespace

SnapAnimator::SnapAnimator(Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_timer(std::make_unique<QTimer>())
{
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(frameMilliseconds);
    connect(m_timer.get(), &QTimer::timeout, this, [this] { tick(); });
}

SnapAnimator::~SnapAnimator() = default;

double SnapAnimator::duration(const LaunchArguments& arguments)
{
    return arguments.has(QStringLiteral("--debug-slow")) ? 3.0 : 0.22;
}

double SnapAnimator::duration()
{
    static const double seconds = duration(LaunchArguments::process());
    return seconds;
}

void SnapAnimator::start(const Rect& from, const Rect& to)
{
    finish();
    const double startTime = m_scheduler.now();
    // The landing is timed on the scheduler's clock as well as checked by the
    // frames, so that it comes even when no frame falls after the end.
    Scheduler::Handle landing = m_scheduler.after(duration(), this, [this] { finish(); });
    m_run = Run{from, to, startTime, landing};
    m_timer->start();
}

void SnapAnimator::finish()
{
    if (!m_run)
        return;
    m_timer->stop();
    m_run->landing.cancel();
    const Rect target = m_run->to;
    m_run.reset();
    if (onFinish)
        onFinish(target);
}

std::optional<Rect> SnapAnimator::current() const
{
    if (!m_run)
        return std::nullopt;
    const double progress = (m_scheduler.now() - m_run->start) / duration();
    const double rest = 1 - std::min(progress, 1.0);
    const double e = progress <= 0 ? 0 : 1 - rest * rest * rest;
    const Rect from = m_run->from.standardized();
    const Rect to = m_run->to.standardized();
    return Rect(interpolate(from.minX(), to.minX(), e), interpolate(from.minY(), to.minY(), e),
                interpolate(from.width(), to.width(), e), interpolate(from.height(), to.height(), e));
}

void SnapAnimator::tick()
{
    if (!m_run)
        return;
    if (m_scheduler.now() - m_run->start >= duration())
        finish();
    else if (onStep)
        onStep();
}

} // namespace kelvra
