#include "app/Support/TimingCurve.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// One coordinate of the Bézier with end points 0 and 1 at parameter s.
double bezierAt(double s, double c1, double c2)
{
    const double u = 1 - s;
    return 3 * u * u * s * c1 + 3 * u * s * s * c2 + s * s * s;
}

double bezierSlope(double s, double c1, double c2)
{
    const double u = 1 - s;
    return 3 * u * u * c1 + 6 * u * s * (c2 - c1) + 3 * s * s * (1 - c2);
}

constexpr double pi = 3.14159265358979323846;

// The displacement left at time s of a spring let go from 1 towards 0, of
// angular frequency omega and damping fraction zeta (at most 1).
double springRemaining(double s, double omega, double zeta)
{
    if (zeta >= 1)
        return std::exp(-omega * s) * (1 + omega * s);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    return std::exp(-zeta * omega * s) * (std::cos(damped * s) + zeta * omega / damped * std::sin(damped * s));
}

} // namespace

double TimingCurve::springDuration(double response, double damping)
{
    const double omega = 2 * pi / response;
    const double zeta = std::clamp(damping, 0.05, 1.0);
    // When the envelope of what is left falls under 1/1000.
    if (zeta >= 1)
        return 9.2335 / omega;
    return (std::log(1000.0) - std::log(std::sqrt(1 - zeta * zeta))) / (zeta * omega);
}

double TimingCurve::at(double t) const
{
    if (!(t > 0))
        return 0;
    if (t >= 1)
        return 1;
    switch (m_kind) {
    case Kind::linear:
        return t;
    case Kind::cubicOut:
        return 1 - std::pow(1 - t, 3);
    case Kind::spring: {
        const double zeta = std::clamp(m_y1, 0.05, 1.0);
        return 1 - springRemaining(t * springDuration(m_x1, zeta), 2 * pi / m_x1, zeta);
    }
    case Kind::bezier:
        break;
    }
    // Find the parameter whose x is t: Newton's method from t, which the
    // usual curves reach in a few steps, then bisection where the slope is
    // too flat for it. x(s) rises monotonically for control x in 0...1.
    double s = t;
    for (int i = 0; i < 8; ++i) {
        const double error = bezierAt(s, m_x1, m_x2) - t;
        if (std::abs(error) < 1e-7)
            return bezierAt(s, m_y1, m_y2);
        const double slope = bezierSlope(s, m_x1, m_x2);
        if (std::abs(slope) < 1e-6)
            break;
        s -= error / slope;
    }
    double low = 0, high = 1;
    s = t;
    for (int i = 0; i < 60; ++i) {
        const double x = bezierAt(s, m_x1, m_x2);
        if (std::abs(x - t) < 1e-7)
            break;
        (x < t ? low : high) = s;
        s = (low + high) / 2;
    }
    return bezierAt(std::clamp(s, 0.0, 1.0), m_y1, m_y2);
}

} // namespace kelvra
