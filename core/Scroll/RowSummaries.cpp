#include "RowSummaries.h"

#include <cstring>

namespace kelvra::RowSummaries {

namespace {

constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

inline std::uint32_t colourOf(const std::uint8_t* pixel)
{
    return std::uint32_t(pixel[0]) | std::uint32_t(pixel[1]) << 8 | std::uint32_t(pixel[2]) << 16;
}

void summarizeRow(const std::uint8_t* row, std::int64_t columns, std::uint64_t& hash, std::uint8_t& plain,
                  std::uint8_t* cells)
{
    std::uint64_t h = fnvOffsetBasis;
    bool same = true;
    const std::uint32_t first = columns > 0 ? colourOf(row) : 0;
    for (std::int64_t x = 0; x < columns; ++x) {
        const std::uint32_t v = colourOf(row + 4 * x);
        h = (h ^ v) * fnvPrime;
        same = same && v == first;
    }
    hash = h;
    plain = same ? 1 : 0;

    const std::int64_t cellWidth = columns < signatureCells ? 1 : columns / signatureCells;
    const std::int64_t cellCount = columns < signatureCells ? columns : signatureCells;
    std::memset(cells, 0, signatureCells);
    for (std::int64_t cell = 0; cell < cellCount; ++cell) {
        std::uint64_t sum = 0;
        const std::uint8_t* p = row + 4 * cell * cellWidth;
        for (std::int64_t x = 0; x < cellWidth; ++x, p += 4)
            sum += p[0] + 2 * p[1] + p[2];
        cells[cell] = std::uint8_t(sum / std::uint64_t(4 * cellWidth));
    }
}

} // namespace

void summarize(const std::uint8_t* pixels, std::int64_t bytesPerRow, std::int64_t rows, std::int64_t columns,
               std::vector<std::uint64_t>& hashes, std::vector<std::uint8_t>& plain,
               std::vector<std::uint8_t>& signature)
{
    hashes.resize(std::size_t(rows));
    plain.resize(std::size_t(rows));
    signature.resize(std::size_t(rows) * signatureCells);
    for (std::int64_t y = 0; y < rows; ++y)
        summarizeRow(pixels + y * bytesPerRow, columns, hashes[y], plain[y], signature.data() + y * signatureCells);
}

unsigned cellDifference(const std::uint8_t* a, const std::uint8_t* b)
{
    unsigned sum = 0;
    for (int i = 0; i < signatureCells; ++i)
        sum += unsigned(a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]);
    return sum;
}

} // namespace kelvra::RowSummaries
