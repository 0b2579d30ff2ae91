#include "core/Measurement/ColorThreshold.h"

namespace kelvra {

ColorThreshold::ColorThreshold(double threshold)
{
    // Binary search for the last square still within the threshold; written
    // as "not above" so that NaN (never exceeded) keeps every square.
    const auto within = [threshold](int square) { return !(ColorDistance::fromWeightedSquare(square) > threshold); };
    if (!within(0)) {
        m_cutoff = -1;
        return;
    }
    int low = 0;                                     // within
    int high = ColorDistance::maxWeightedSquare + 1; // treated as beyond
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (within(middle))
            low = middle;
        else
            high = middle;
    }
    m_cutoff = low;
}

} // namespace kelvra
