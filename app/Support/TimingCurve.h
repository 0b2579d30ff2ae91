#pragma once

namespace kelvra {

// How an animation's progress follows time: a function from the elapsed
// fraction t (0...1) to the eased progress (0 at 0, 1 at 1).
class TimingCurve {
public:
    // The cubic Bézier from (0, 0) to (1, 1) through the two control points,
    // as animation timing functions are usually given.
    static constexpr TimingCurve bezier(double x1, double y1, double x2, double y2)
    {
        return TimingCurve(Kind::bezier, x1, y1, x2, y2);
    }
    static constexpr TimingCurve linear() { return TimingCurve(Kind::linear, 0, 0, 1, 1); }
    // Starts fast and settles: (0, 0, 0.58, 1).
    static constexpr TimingCurve easeOut() { return bezier(0, 0, 0.58, 1); }
    // Slow at both ends: (0.42, 0, 0.58, 1).
    static constexpr TimingCurve easeInEaseOut() { return bezier(0.42, 0, 0.58, 1); }
    // 1 − (1 − t)³: settles like a critically damped spring, without the
    // spring's overshoot-free tail that never quite ends.
    static constexpr TimingCurve easeOutCubic() { return TimingCurve(Kind::cubicOut, 0, 0, 1, 1); }
    // A spring let go at 0 towards 1: `response` is the period of its
    // undamped swing in seconds, `damping` its fraction of critical damping
    // (1 settles without overshoot; less overshoots, so the progress passes
    // 1 for a while). The elapsed fraction spans springDuration().
    static constexpr TimingCurve spring(double response, double damping)
    {
        return TimingCurve(Kind::spring, response, damping, 0, 0);
    }
    // How long that spring takes to come within a thousandth of its end.
    static double springDuration(double response, double damping);

    // The progress at t; t is clamped to 0...1.
    double at(double t) const;

private:
    enum class Kind { linear, bezier, cubicOut, spring };
    constexpr TimingCurve(Kind kind, double x1, double y1, double x2, double y2)
        : m_kind(kind), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2)
    {
    }

    Kind m_kind;
    double m_x1, m_y1, m_x2, m_y2;
};

} // namespace kelvra
