#pragma once

#include "core/Color/RGBA8.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelvra {

// One colour read from a picture, with the derived forms the colour texts
// are written from. Components are the stored 0-255 values; no gamma is
// undone anywhere.
struct SampledColor {
    RGBA8 rgba;

    struct HSL {
        double h = 0; // degrees, 0 <= h < 360
        double s = 0; // 0 ... 1
        double l = 0; // 0 ... 1
    };
    struct HSB {
        double h = 0;
        double s = 0;
        double b = 0;
    };

    SampledColor() = default;
    explicit SampledColor(RGBA8 color) : rgba(color) {}
    SampledColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) : rgba{r, g, b, a} {}

    double red() const { return rgba.r / 255.0; }
    double green() const { return rgba.g / 255.0; }
    double blue() const { return rgba.b / 255.0; }
    double alpha() const { return rgba.a / 255.0; }

    // "#" and r, g, b as two hexadecimal digits each; alpha is left out.
    QString hex() const;
    QString hexLower() const;

    HSL hsl() const;
    HSB hsb() const;
    // A quick lightness for choosing a readable text colour over the swatch,
    // on the stored values as they are.
    double luminance() const { return 0.2126 * red() + 0.7152 * green() + 0.0722 * blue(); }

    friend bool operator==(const SampledColor&, const SampledColor&) = default;
};

} // namespace kelvra

template <>
struct std::hash<kelvra::SampledColor> {
    std::size_t operator()(const kelvra::SampledColor& c) const noexcept { return std::hash<kelvra::RGBA8>()(c.rgba); }
};
