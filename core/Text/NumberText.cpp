/*
 * Turns numbers into text through std::to_chars, which ignores the locale; both floating-point
 * formatters hand NaN and infinities to one shared helper before formatting.
 */
#include "core/Text/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kelvra::NumberText {

namespace {

std::string nonFinite(double value)
{
    // NaN must be tested first: it compares false with 0 and would otherwise come out as "inf".
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

} // namespace

std::string fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    // 309 digits before the point at most, plus sign, point and decimals.
    std::array<char, 400> buffer{};
    // Decimals are clamped to 0..40, so -3 formats as 0 and 50 as 40; sign, 309 digits, point and
    // 40 decimals make 351 characters, which fit the buffer.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      decimals < 0 ? 0 : (decimals > 40 ? 40 : decimals));
    return std::string(buffer.data(), result.ptr);
}

QString fixedQ(double value, int decimals) { return QString::fromStdString(fixed(value, decimals)); }

std::string shortest(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string integer(long long value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

} // namespace kelvra::NumberText
