#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kelvra {

// Rounds to the nearest integer value, halves away from zero (0.5 -> 1,
// -2.5 -> -3). std::round already does exactly this; the name says so at the
// call site, where banker's rounding would be a silent fault.
inline double roundHalfAwayFromZero(double value) { return std::round(value); }

// Converts a double to int64 without undefined behaviour: NaN gives 0 and
// values beyond the range saturate at its ends. Fractions are truncated.
inline std::int64_t saturatingInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

inline std::int64_t saturatingFloor(double value) { return saturatingInt64(std::floor(value)); }
inline std::int64_t saturatingRound(double value) { return saturatingInt64(roundHalfAwayFromZero(value)); }

// Same rules for the 32-bit integers Qt's pixel APIs take.
inline int saturatingInt(double value)
{
    const std::int64_t wide = saturatingInt64(value);
    if (wide > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (wide < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(wide);
}

// a + b and a - b on int64 that saturate instead of overflowing.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return result;
}

inline std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (__builtin_sub_overflow(a, b, &result))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return result;
}

} // namespace kelvra
