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
inline std::array<int, gaussianBoxPasses> gaussianBoxRadii(double sigma)
{
    constexpr int passes = gaussianBoxPasses;
    int lower = int(std::floor(std::sqrt(12 * sigma * sigma / passes + 1)));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double lowerPasses = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) /
                               (-4.0 * lower - 4);
    const long count = std::clamp<long>(std::lround(lowerPasses), 0, passes);
    std::array<int, passes> radii{};
    for (int i = 0; i < passes; ++i)
        radii[std::size_t(i)] = ((i < count ? lower : upper) - 1) / 2;
    return radii;
}

} // namespace kelvra
