/*
 * Picks and applies a filter for one row at a time. The candidates are first only measured, by
 * sums that write nothing, and then the winner alone is written out. No state is kept between
 * calls, so rows may go in any order or thread, as long as previous holds the unfiltered row
 * above.
 */
#include "core/Rendering/Encoding/PngRowFilter.h"

#include <cstring>

namespace kelvra {

namespace {

enum FilterType : std::uint8_t { filterNone = 0, filterSub = 1, filterUp = 2 };

// |(int8)d| computed on bytes: min(d, -d) read unsigned. Loops over it
// vectorise to byte subtract, minimum and a sum of absolute differences.
inline std::uint32_t magnitude(std::uint8_t d) { return std::uint8_t(d) < std::uint8_t(-d) ? d : std::uint8_t(-d); }

__attribute__((target_clones("avx2", "default"))) std::uint64_t sumNone(const std::uint8_t* row, std::size_t length)
{
    // Each byte adds at most 128, so 32 bits hold any row shorter than 33,554,432 bytes.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += magnitude(row[i]);
    return sum;
}

__attribute__((target_clones("avx2", "default"))) std::uint64_t sumDifference(const std::uint8_t* row,
                                                                              const std::uint8_t* reference,
                                                                              std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += magnitude(std::uint8_t(row[i] - reference[i]));
    return sum;
}

__attribute__((target_clones("avx2", "default"))) void subtract(const std::uint8_t* row, const std::uint8_t* reference,
                                                                std::size_t length, std::uint8_t* out)
{
    // Differences wrap modulo 256, as 3 - 5 gives 254, and a decoder's addition wraps back.
    for (std::size_t i = 0; i < length; ++i)
        out[i] = std::uint8_t(row[i] - reference[i]);
}

} // namespace

void PngRowFilter::apply(const std::uint8_t* row, const std::uint8_t* previous, std::size_t length, int bytesPerPixel,
                         std::uint8_t* out)
{
    const std::size_t bpp = std::size_t(bytesPerPixel);
    FilterType type = filterNone;
    // A row of one pixel or less stays None, which also keeps length - bpp from wrapping below
    // zero.
    if (length > bpp) {
        // Sub's first pixel has no left neighbour and is stored as it is.
        const std::uint64_t none = sumNone(row, length);
        // With 3 bytes per pixel, 10 20 30 12 21 29 sums to 122 unfiltered and to 60 + 4 = 64
        // here.
        const std::uint64_t sub = sumNone(row, bpp) + sumDifference(row + bpp, row, length - bpp);
        // Without a row above, up equals none and cannot win, so the filterUp case never reads a
        // null previous.
        const std::uint64_t up = previous ? sumDifference(row, previous, length) : none;
        if (sub < none && sub <= up)
            type = filterSub;
        else if (up < none)
            type = filterUp;
    }
    out[0] = type;
    switch (type) {
    case filterNone:
        std::memcpy(out + 1, row, length);
        break;
    case filterSub:
        std::memcpy(out + 1, row, bpp);
        subtract(row + bpp, row, length - bpp, out + 1 + bpp);
        break;
    case filterUp:
        subtract(row, previous, length, out + 1);
        break;
    }
}

} // namespace kelvra
