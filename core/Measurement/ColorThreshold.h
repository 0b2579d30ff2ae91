#pragma once

#include "core/Color/ColorDistance.h"
#include "core/Color/RGBA8.h"

namespace kelvra {

// "Differs by more than t" on the ColorDistance scale, decided without a
// square root: the distance grows with the integer weightedSquare(), so the
// squares above one cutoff are exactly the pairs whose distance exceeds t.
// Edge scanning and object snapping make this test for every pixel they
// read on each pointer move.
class ColorThreshold {
public:
    explicit ColorThreshold(double threshold);

    // ColorDistance::distance(a, b) > threshold, exactly.
    bool differs(RGBA8 a, RGBA8 b) const { return ColorDistance::weightedSquare(a, b) > m_cutoff; }
    bool exceeds(int weightedSquare) const { return weightedSquare > m_cutoff; }

private:
    // The largest square whose distance is at most the threshold: -1 when
    // every pair differs (a negative threshold), the maximum square when none
    // does (a threshold of 1 or more, or NaN, which no distance exceeds).
    int m_cutoff = 0;
};

} // namespace kelvra
