#pragma once

#include <QColor>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace kelvra {

// One 8-bit sRGB colour. In memory the bytes lie r, g, b, a: the order of one
// pixel in a PixelImage, so a pixel is read or written as one 4-byte unit.
struct RGBA8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    static constexpr RGBA8 black() { return {0, 0, 0, 255}; }
    static constexpr RGBA8 white() { return {255, 255, 255, 255}; }

    // The stored form {"r":..,"g":..,"b":..,"a":..}, each an integer 0-255.
    QJsonObject toJson() const;
    // No value when a member is missing, not an integer, or outside 0-255.
    static std::optional<RGBA8> fromJson(const QJsonValue& value);

    friend bool operator==(const RGBA8&, const RGBA8&) = default;
};

static_assert(sizeof(RGBA8) == 4);

// The sRGB colour of an RGBA8 (each component divided by 255).
QColor cgColor(RGBA8 color);
// The same red, green and blue with the given alpha (0-1, clamped).
QColor cgColor(RGBA8 color, double alpha);

} // namespace kelvra

template <>
struct std::hash<kelvra::RGBA8> {
    std::size_t operator()(const kelvra::RGBA8& c) const noexcept
    {
        return std::hash<std::uint32_t>()(std::uint32_t(c.r) << 24 | std::uint32_t(c.g) << 16 |
                                          std::uint32_t(c.b) << 8 | c.a);
    }
};
