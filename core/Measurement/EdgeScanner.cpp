#include "core/Measurement/EdgeScanner.h"

#include "core/Color/ColorDistance.h"
#include "core/Measurement/ColorThreshold.h"

#include <algorithm>
#include <array>

namespace kelvra {

namespace {

// The last few accepted pixels of a ray, averaged per channel with the sum
// truncated, against which the next pixel is compared.
class ReferenceWindow {
public:
    explicit ReferenceWindow(RGBA8 first) { restart(first); }

    void restart(RGBA8 pixel)
    {
        m_count = 0;
        m_oldest = 0;
        m_sumR = m_sumG = m_sumB = 0;
        m_repeats = 0;
        add(pixel);
    }

    // Whether adding the pixel would leave the window as it is: it is full of
    // that very colour. Screenshots are mostly long runs of one colour, which
    // this lets the walk cross with one comparison per pixel.
    bool isFullOf(RGBA8 pixel) const { return m_repeats >= EdgeScanner::windowSize && pixel == m_last; }

    void add(RGBA8 pixel)
    {
        m_repeats = (m_repeats > 0 && pixel == m_last) ? std::min(m_repeats + 1, EdgeScanner::windowSize) : 1;
        m_last = pixel;
        if (m_count == EdgeScanner::windowSize) {
            const RGBA8 dropped = m_pixels[m_oldest];
            m_sumR -= dropped.r;
            m_sumG -= dropped.g;
            m_sumB -= dropped.b;
            m_pixels[m_oldest] = pixel;
            m_oldest = (m_oldest + 1) % EdgeScanner::windowSize;
        } else {
            m_pixels[(m_oldest + m_count) % EdgeScanner::windowSize] = pixel;
            ++m_count;
        }
        m_sumR += pixel.r;
        m_sumG += pixel.g;
        m_sumB += pixel.b;
    }

    RGBA8 mean() const
    {
        static_assert(EdgeScanner::windowSize == 4, "one case per window fill");
        // Constant divisors: the compiler turns each into a multiply and a
        // shift, where a division by a variable would dominate the walk.
        switch (m_count) {
        case 1:
            return meanOf<1>();
        case 2:
            return meanOf<2>();
        case 3:
            return meanOf<3>();
        default:
            return meanOf<4>();
        }
    }

private:
    template <int count>
    RGBA8 meanOf() const
    {
        return RGBA8{std::uint8_t(m_sumR / count), std::uint8_t(m_sumG / count), std::uint8_t(m_sumB / count), 255};
    }

    std::array<RGBA8, EdgeScanner::windowSize> m_pixels{};
    RGBA8 m_last;
    std::size_t m_repeats = 0; // how many of the latest additions equal m_last
    std::size_t m_oldest = 0;
    std::size_t m_count = 0;
    int m_sumR = 0;
    int m_sumG = 0;
    int m_sumB = 0;
};

// The four rays' pixels in one buffer, each ray starting with the origin,
// and the colour differences of all neighbouring pixels along them, which
// give the noise floor.
struct RayPixels {
    std::vector<RGBA8> buffer;
    std::array<std::span<const RGBA8>, 4> rays; // left, right, up, down
    std::vector<int> neighbourSquares;
};

RayPixels readRays(const PixelImage& image, PixelPoint o, const PixelRect& area)
{
    const std::int64_t counts[4] = {o.x - area.x + 1, area.maxX() - o.x, o.y - area.y + 1, area.maxY() - o.y};
    const auto total = std::size_t(counts[0] + counts[1] + counts[2] + counts[3]);
    RayPixels result;
    result.buffer.reserve(total);
    result.neighbourSquares.reserve(total - 4);
    const auto take = [&](std::int64_t dx, std::int64_t dy, std::int64_t count) {
        RGBA8 previous = image.rgba(o);
        result.buffer.push_back(previous);
        for (std::int64_t i = 1; i < count; ++i) {
            const RGBA8 pixel = image.rgba(o.x + dx * i, o.y + dy * i);
            result.buffer.push_back(pixel);
            result.neighbourSquares.push_back(ColorDistance::weightedSquare(previous, pixel));
            previous = pixel;
        }
    };
    take(-1, 0, counts[0]);
    take(1, 0, counts[1]);
    take(0, -1, counts[2]);
    take(0, 1, counts[3]);
    std::size_t start = 0;
    for (std::size_t ray = 0; ray < 4; ++ray) {
        result.rays[ray] = std::span<const RGBA8>(result.buffer).subspan(start, std::size_t(counts[ray]));
        start += std::size_t(counts[ray]);
    }
    return result;
}

} // namespace

EdgeScanner::EdgeScanner(std::int64_t confirmation) : m_confirmation(std::max<std::int64_t>(1, confirmation)) {}

std::optional<EdgeProfile> EdgeScanner::profile(const PixelImage& image, PixelPoint origin,
                                                std::optional<PixelRect> limit) const
{
    PixelRect area = image.pixelBounds();
    if (limit)
        area = area.intersection(*limit);
    const bool inside = origin.x >= area.x && origin.x < area.maxX() && origin.y >= area.y && origin.y < area.maxY();
    if (!image.contains(origin) || !inside)
        return std::nullopt;

    RayPixels pixels = readRays(image, origin, area);
    const double noiseFloor = AutoThreshold::noiseFloor(pixels.neighbourSquares);

    EdgeProfile profile;
    profile.origin = origin;
    profile.left = edges(pixels.rays[0], noiseFloor);
    profile.right = edges(pixels.rays[1], noiseFloor);
    profile.up = edges(pixels.rays[2], noiseFloor);
    profile.down = edges(pixels.rays[3], noiseFloor);
    profile.maxLeft = origin.x - area.x;
    profile.maxRight = area.maxX() - origin.x - 1;
    profile.maxUp = origin.y - area.y;
    profile.maxDown = area.maxY() - origin.y - 1;
    profile.autoThreshold = AutoThreshold::fromNoiseFloor(noiseFloor);
    return profile;
}

std::optional<EdgeRays> EdgeScanner::scan(const PixelImage& image, PixelPoint origin) const
{
    const std::optional<EdgeProfile> found = profile(image, origin);
    if (!found)
        return std::nullopt;
    return found->rays();
}

std::vector<RayEdge> EdgeScanner::edges(std::span<const RGBA8> ray, double noiseFloor) const
{
    std::vector<RayEdge> found;
    if (ray.size() < 2)
        return found;
    const ColorThreshold differs(noiseFloor);
    const bool sameColourJoins = !differs.exceeds(0);
    ReferenceWindow window(ray[0]);
    std::int64_t run = 0;
    std::int64_t runStart = 0;
    double runFirstStrength = 0;
    for (std::size_t i = 1; i < ray.size(); ++i) {
        if (sameColourJoins && window.isFullOf(ray[i])) {
            run = 0; // the same as joining the window
            continue;
        }
        const int square = ColorDistance::weightedSquare(window.mean(), ray[i]);
        if (!differs.exceeds(square)) {
            window.add(ray[i]);
            run = 0;
            continue;
        }
        const double strength = ColorDistance::fromWeightedSquare(square);
        if (run == 0) {
            runStart = std::int64_t(i);
            runFirstStrength = strength;
        }
        if (++run < m_confirmation)
            continue; // differing pixels stay out of the window until confirmed
        // A run that began with a faint step (anti-aliasing, a soft shadow) is
        // placed where the difference became strong.
        const std::int64_t position = runFirstStrength >= strength / 3 ? runStart : std::int64_t(i);
        found.push_back(RayEdge{position - 1, strength});
        window.restart(ray[i]);
        run = 0;
    }
    return found;
}

} // namespace kelvra
