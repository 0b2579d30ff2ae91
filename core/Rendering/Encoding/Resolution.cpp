/*
 * Converts a resolution to the whole number that image files store.
 */
#include "core/Rendering/Encoding/Resolution.h"

#include "core/Geometry/Rounding.h"

#include <algorithm>
#include <limits>

namespace kelvra::Resolution {

std::int32_t dotsPerMetre(double dotsPerInch)
{
    const double value = roundHalfAwayFromZero(dotsPerInch / metresPerInch);
    // Clamped while still a double, since an out-of-range cast is undefined.
    return std::int32_t(std::clamp(value, 1.0, double(std::numeric_limits<std::int32_t>::max())));
}

} // namespace kelvra::Resolution
