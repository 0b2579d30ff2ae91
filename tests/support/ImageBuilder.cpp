/*
 * Draws small test pictures by changing one held PixelImage step by step. Steps and lines are all
 * reduced to rect, while pixel and noise set pixels directly. Each call returns the builder
 * itself, so calls chain, and later ones paint over earlier ones.
 */
#include "tests/support/ImageBuilder.h"

#include <algorithm>
#include <random>

namespace kelvra::test {

ImageBuilder::ImageBuilder(std::int64_t width, std::int64_t height, RGBA8 background, double scale)
    : m_image(PixelImage::filled(width, height, scale, background))
{
}

ImageBuilder& ImageBuilder::rect(const PixelRect& r, RGBA8 color)
{
    // filling hands back the changed picture, which has to be stored for the next call to build
    // on.
    m_image = m_image.filling(r, color);
    return *this;
}

ImageBuilder& ImageBuilder::stepAtColumn(std::int64_t x, RGBA8 color)
{
    // The width is what remains to the right: x = 3 in a picture 10 wide fills 7 columns.
    return rect(PixelRect{x, 0, m_image.width() - x, m_image.height()}, color);
}

ImageBuilder& ImageBuilder::stepAtRow(std::int64_t y, RGBA8 color)
{
    return rect(PixelRect{0, y, m_image.width(), m_image.height() - y}, color);
}

ImageBuilder& ImageBuilder::verticalLine(std::int64_t x, RGBA8 color)
{
    return rect(PixelRect{x, 0, 1, m_image.height()}, color);
}

ImageBuilder& ImageBuilder::horizontalLine(std::int64_t y, RGBA8 color)
{
    return rect(PixelRect{0, y, m_image.width(), 1}, color);
}

ImageBuilder& ImageBuilder::pixel(std::int64_t x, std::int64_t y, RGBA8 color)
{
    m_image.setRGBA(PixelPoint{x, y}, color);
    return *this;
}

ImageBuilder& ImageBuilder::noise(int amplitude, std::uint32_t seed)
{
    std::mt19937 random(seed);
    // The amplitude must not be negative, or the range would be reversed.
    std::uniform_int_distribution<int> offset(-amplitude, amplitude);
    const auto jitter = [&](std::uint8_t v) { return std::uint8_t(std::clamp(int(v) + offset(random), 0, 255)); };
    for (std::int64_t y = 0; y < m_image.height(); ++y)
        for (std::int64_t x = 0; x < m_image.width(); ++x) {
            RGBA8 c = m_image.rgba(x, y);
            // Braces evaluate the three draws from left to right, so a seed gives red, green and
            // blue the same offsets on every run.
            c = RGBA8{jitter(c.r), jitter(c.g), jitter(c.b), c.a};
            m_image.setRGBA(PixelPoint{x, y}, c);
        }
    return *this;
}

} // namespace kelvra::test
