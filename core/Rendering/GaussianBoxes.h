#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace kelvra {

// Three box filters in succession come close to a Gaussian and cost the same
// at any radius: the shadow and the mosaic blur both use them.
inline constexpr int gaussianBoxPasses = 3;

// The radii of the three boxes whose succession comes closest to a Gaussian
// of sigma. Their widths (2r + 1) are odd; a box of width w has variance
// (w² − 1) / 12.
// A sigma beyond what any image needs (or not a number) is held to a box
// wider than any image, so that no width overflows.
inline std::array<int, gaussianBoxPasses> gaussianBoxRadii(double sigma)
{
    constexpr int passes = gaussianBoxPasses;
    constexpr double widest = 1 << 24;
    if (std::isnan(sigma))
        sigma = 0;
    const double root = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = std::isfinite(root) ? int(std::min(std::floor(root), widest)) : int(widest);
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    // In doubles: lower² overflows an int long before sigma is absurd.
    const double l = lower;
    const double lowerPasses =
        (12 * std::min(sigma * sigma, widest * widest) - passes * l * l - 4 * passes * l - 3 * passes) / (-4.0 * l - 4);
    const long count = std::clamp<long>(std::lround(lowerPasses), 0, passes);
    std::array<int, passes> radii{};
    for (int i = 0; i < passes; ++i)
        radii[std::size_t(i)] = ((i < count ? lower : upper) - 1) / 2;
    return radii;
}

} // namespace kelvra
