#pragma once

#include "core/Color/RGBA8.h"

#include <cmath>

// The one colour metric of all pixel analysis: a weighted Euclidean distance
// over the stored (premultiplied) 0-255 components, alpha ignored, scaled so
// that black against white is exactly 1. Every threshold of edge scanning,
// object snapping and the measure tools lies on this scale.
namespace kelvra::ColorDistance {

// The squared distance before the square root and scaling, in whole units:
// 2 dR^2 + 4 dG^2 + 3 dB^2. Hot loops compare against a squared threshold.
inline int weightedSquare(RGBA8 a, RGBA8 b)
{
    const int dr = int(a.r) - int(b.r);
    const int dg = int(a.g) - int(b.g);
    const int db = int(a.b) - int(b.b);
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

// The distance that a weightedSquare() stands for.
inline double fromWeightedSquare(int square) { return std::sqrt(double(square)) / 765.0; }

inline double distance(RGBA8 a, RGBA8 b) { return fromWeightedSquare(weightedSquare(a, b)); }

// The largest weightedSquare(): black against white.
inline constexpr int maxWeightedSquare = 9 * 255 * 255;

} // namespace kelvra::ColorDistance
