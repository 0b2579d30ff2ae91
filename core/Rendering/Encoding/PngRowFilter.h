#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvra {

// PNG's row filters: each row is stored as a filter byte and the row's bytes
// minus a prediction. Per row, the filter among None, Sub and Up whose bytes
// have the smallest sum of absolute (signed) values is used. Average and
// Paeth cost several times more and gained under 1 % on screen content.
struct PngRowFilter {
    // Writes the filter byte and the filtered row (1 + length bytes) to out.
    // previous is the row above, or null for the first row (all zeros).
    // bytesPerPixel is 3 or 4.
    static void apply(const std::uint8_t* row, const std::uint8_t* previous, std::size_t length, int bytesPerPixel,
                      std::uint8_t* out);
};

} // namespace kelvra
