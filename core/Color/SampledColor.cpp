/*
 * Derives hexadecimal, HSL and HSB forms from the stored components. Both cylindrical forms share
 * spread() and hueDegrees(), and handle greys themselves, since a grey has no hue.
 */
#include "core/Color/SampledColor.h"

#include <algorithm>

namespace kelvra {

namespace {

struct Spread {
    double max = 0;
    double min = 0;
    double delta = 0;
};

Spread spread(double r, double g, double b)
{
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    return {max, min, max - min};
}

// Degrees in 0 ..< 360. Ties for the maximum go to red, then green, so
// the same colour always lands on the same side of the wheel.
double hueDegrees(double r, double g, double b, const Spread& s)
{
    // Requires a non-zero delta, which both callers ensure. Adding 6 keeps reds that lean to blue
    // positive: (255, 0, 128) gives about 5.498, or 329.9 degrees.
    double hue = 0;
    if (s.max == r)
        hue = (g - b) / s.delta + (g < b ? 6 : 0);
    else if (s.max == g)
        hue = (b - r) / s.delta + 2;
    else
        hue = (r - g) / s.delta + 4;
    return hue * 60;
}

} // namespace

QString SampledColor::hex() const
{
    // Padding to two digits keeps the length fixed: (255, 5, 0) gives "#FF0500".
    return QStringLiteral("#%1%2%3")
        .arg(rgba.r, 2, 16, QLatin1Char('0'))
        .arg(rgba.g, 2, 16, QLatin1Char('0'))
        .arg(rgba.b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString SampledColor::hexLower() const { return hex().toLower(); }

SampledColor::HSL SampledColor::hsl() const
{
    const double r = red(), g = green(), b = blue();
    const Spread s = spread(r, g, b);
    const double lightness = (s.max + s.min) / 2;
    if (s.delta == 0)
        return {0, 0, lightness};
    // Neither divisor can be zero here, because black and white have already returned as greys.
    const double saturation = lightness > 0.5 ? s.delta / (2 - s.max - s.min) : s.delta / (s.max + s.min);
    return {hueDegrees(r, g, b, s), saturation, lightness};
}

SampledColor::HSB SampledColor::hsb() const
{
    const double r = red(), g = green(), b = blue();
    const Spread s = spread(r, g, b);
    const double hue = s.delta == 0 ? 0 : hueDegrees(r, g, b, s);
    // Black has a maximum of 0 and would otherwise divide by zero.
    const double saturation = s.max == 0 ? 0 : s.delta / s.max;
    return {hue, saturation, s.max};
}

} // namespace kelvra
