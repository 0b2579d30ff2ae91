#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvra {

// PNG's row filters: each row is stored as a filter byte and the row's bytes
// minus a prediction. Only None, Sub and Up are used: Average and Paeth cost
// several times more and gain little on screen content.
struct PngRowFilter {
    enum class Choice {
        // Every row stored as it is: best for flat colours and text, where
        // deflate finds long repeats in the raw bytes.
        none,
        // Per row, the filter whose bytes have the smallest sum of absolute
        // (signed) values: best for gradients and photos.
        heuristic,
    };

    // Writes the filter byte and the filtered row (1 + length bytes) to out.
    // previous is the row above, or null for the first row (all zeros).
    // bytesPerPixel is 3 or 4.
    static void apply(Choice choice, const std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
                      int bytesPerPixel, std::uint8_t* out);
};

} // namespace kelvra
