#pragma once

#include <cstdint>

// A picture's size in points travels in its resolution: at 72 dots per inch
// one pixel is one point, so an image of scale s (pixels per point) is
// written at 72 x s dots per inch, and an application that opens it shows it
// at its size in points. Every encoder and the clipboard use these numbers.
namespace kelvra::Resolution {

inline constexpr double pointsPerInch = 72;
inline constexpr double metresPerInch = 0.0254;

// The dots per inch of an image of the scale.
constexpr double dotsPerInch(double scale) { return pointsPerInch * scale; }

// Dots per inch as whole dots per metre (PNG's pHYs, Qt's resolution),
// rounded half away from zero and kept within 1...2^31-1.
std::int32_t dotsPerMetre(double dotsPerInch);

} // namespace kelvra::Resolution
