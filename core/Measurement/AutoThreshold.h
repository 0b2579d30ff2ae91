#pragma once

#include <vector>

// The automatic colour threshold of edge scanning and object snapping, one
// rule for both: twice the noise floor, where the noise floor is three times
// the median colour distance of neighbouring pixels, but never below 0.015.
// A clean screen capture, whose neighbours are mostly identical, gets 0.03.
namespace kelvra::AutoThreshold {

inline constexpr double minimumNoiseFloor = 0.015;

// max(3 x median, 0.015) of the distances given as ColorDistance weighted
// squares; the median is the element at index n / 2 of the sorted list (the
// upper middle one when n is even). An empty list gives 0.015. Reorders the
// list.
double noiseFloor(std::vector<int>& weightedSquares);

inline double fromNoiseFloor(double noiseFloor) { return 2 * noiseFloor; }

} // namespace kelvra::AutoThreshold
