#include "core/Measurement/AutoThreshold.h"

#include "core/Color/ColorDistance.h"

#include <algorithm>

namespace kelvra::AutoThreshold {

double noiseFloor(std::vector<int>& weightedSquares)
{
    if (weightedSquares.empty())
        return minimumNoiseFloor;
    // Only the median is needed, and the distance grows with its square, so
    // a partial selection of the squares gives the same value as sorting the
    // distances.
    const auto middle = weightedSquares.begin() + std::ptrdiff_t(weightedSquares.size() / 2);
    std::nth_element(weightedSquares.begin(), middle, weightedSquares.end());
    return std::max(3 * ColorDistance::fromWeightedSquare(*middle), minimumNoiseFloor);
}

} // namespace kelvra::AutoThreshold
