#pragma once

#include "core/Capture/PixelImage.h"
#include "core/Color/RGBA8.h"
#include "core/Geometry/PixelRect.h"

#include <QImage>

#include <cstdint>

namespace kelvra::test {

// Builds small pixel fixtures: fills, steps, hairlines and noise.
class ImageBuilder {
public:
    ImageBuilder(std::int64_t width, std::int64_t height, RGBA8 background, double scale = 1);

    ImageBuilder& rect(const PixelRect& rect, RGBA8 color);
    // Columns from x to the right edge take the colour: a vertical step edge.
    ImageBuilder& stepAtColumn(std::int64_t x, RGBA8 color);
    // Rows from y to the bottom take the colour: a horizontal step edge.
    ImageBuilder& stepAtRow(std::int64_t y, RGBA8 color);
    ImageBuilder& verticalLine(std::int64_t x, RGBA8 color);
    ImageBuilder& horizontalLine(std::int64_t y, RGBA8 color);
    ImageBuilder& pixel(std::int64_t x, std::int64_t y, RGBA8 color);
    // Adds a deterministic offset in [-amplitude, amplitude] to every channel
    // but alpha, clamped to 0-255.
    ImageBuilder& noise(int amplitude, std::uint32_t seed = 1);

    PixelImage build() const { return m_image; }
    QImage toQImage() const { return m_image.toQImage(); }

private:
    PixelImage m_image;
};

// A grey with all three channels at v.
constexpr RGBA8 grey(std::uint8_t v) { return RGBA8{v, v, v, 255}; }

} // namespace kelvra::test
