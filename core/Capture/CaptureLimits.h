#pragma once

#include <cstdint>

namespace kelvra::CaptureLimits {

// The widest display a capture is taken from: an 8K one, 7680 pixels across.
inline constexpr std::int64_t widestDisplayPixels = 7680;
// The most pixel rows a scrolling capture stitches together.
inline constexpr std::int64_t stitchedRowLimit = 40000;
// The most pixels of any picture kelvra makes: a scrolling capture of the
// widest display stitched to the row limit. A whole 8K display (7680 × 4320)
// and two 5K displays side by side (10240 × 2880) are smaller. A file of
// more pixels than this is none of kelvra's.
inline constexpr std::int64_t largestPixelCount = widestDisplayPixels * stitchedRowLimit;

} // namespace kelvra::CaptureLimits
