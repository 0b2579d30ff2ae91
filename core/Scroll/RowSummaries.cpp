#include "RowSummaries.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvra::RowSummaries {

namespace {

constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;
constexpr std::uint32_t colourMask = 0x00FFFFFF; // r, g, b of a little-endian RGBA pixel

inline std::uint32_t colourOf(const std::uint8_t* pixel)
{
    std::uint32_t value;
    std::memcpy(&value, pixel, 4);
    return value & colourMask;
}

inline std::uint64_t fnvStep(std::uint64_t hash, std::uint32_t colour) { return (hash ^ colour) * fnvPrime; }

// FNV-1a is one long chain of dependent multiplies per row. Hashing several
// rows in lockstep lets the processor overlap the chains; alone, each
// multiply waits for the previous one.
template <int Rows>
void hashRows(const std::uint8_t* first, std::int64_t bytesPerRow, std::int64_t columns, std::uint64_t* hashes)
{
    std::uint64_t h[Rows];
    for (int r = 0; r < Rows; ++r)
        h[r] = fnvOffsetBasis;
    for (std::int64_t x = 0; x < columns; ++x)
        for (int r = 0; r < Rows; ++r)
            h[r] = fnvStep(h[r], colourOf(first + r * bytesPerRow + 4 * x));
    for (int r = 0; r < Rows; ++r)
        hashes[r] = h[r];
}

struct CellLayout {
    std::int64_t width; // columns per cell
    std::int64_t count; // cells that hold columns
};

CellLayout cellLayout(std::int64_t columns)
{
    if (columns < signatureCells)
        return {1, columns};
    return {columns / signatureCells, signatureCells};
}

#if defined(__SSE2__)

inline std::uint64_t horizontalSum(__m128i pair)
{
    return std::uint64_t(_mm_cvtsi128_si64(pair)) + std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(pair, pair)));
}

// Sums r + 2g + b over `count` pixels, four at a time: the r and b bytes and
// the g bytes are summed separately by the byte-sum instruction.
std::uint64_t brightnessSum(const std::uint8_t* pixels, std::int64_t count)
{
    const __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
    const __m128i green = _mm_set1_epi32(0x0000FF00);
    const __m128i zero = _mm_setzero_si128();
    __m128i sumRedBlue = zero;
    __m128i sumGreen = zero;
    std::int64_t x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * x));
        sumRedBlue = _mm_add_epi64(sumRedBlue, _mm_sad_epu8(_mm_and_si128(four, redBlue), zero));
        sumGreen = _mm_add_epi64(sumGreen, _mm_sad_epu8(_mm_and_si128(four, green), zero));
    }
    std::uint64_t sum = horizontalSum(sumRedBlue) + 2 * horizontalSum(sumGreen);
    for (; x < count; ++x)
        sum += pixels[4 * x] + 2 * pixels[4 * x + 1] + pixels[4 * x + 2];
    return sum;
}

bool oneColour(const std::uint8_t* pixels, std::int64_t count)
{
    if (count <= 1)
        return true;
    const std::uint32_t first = colourOf(pixels);
    const __m128i mask = _mm_set1_epi32(int(colourMask));
    const __m128i expected = _mm_set1_epi32(int(first));
    __m128i same = _mm_set1_epi32(-1);
    std::int64_t x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i four = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * x)), mask);
        same = _mm_and_si128(same, _mm_cmpeq_epi32(four, expected));
    }
    bool result = _mm_movemask_epi8(same) == 0xFFFF;
    for (; x < count; ++x)
        result = result && colourOf(pixels + 4 * x) == first;
    return result;
}

#else

std::uint64_t brightnessSum(const std::uint8_t* pixels, std::int64_t count)
{
    std::uint64_t sum = 0;
    for (std::int64_t x = 0; x < count; ++x)
        sum += pixels[4 * x] + 2 * pixels[4 * x + 1] + pixels[4 * x + 2];
    return sum;
}

bool oneColour(const std::uint8_t* pixels, std::int64_t count)
{
    const std::uint32_t first = count > 0 ? colourOf(pixels) : 0;
    bool result = true;
    for (std::int64_t x = 1; x < count; ++x)
        result = result && colourOf(pixels + 4 * x) == first;
    return result;
}

#endif

void signatureOf(const std::uint8_t* row, const CellLayout& layout, std::uint8_t* cells)
{
    std::memset(cells, 0, signatureCells);
    const auto divisor = std::uint64_t(4 * layout.width);
    for (std::int64_t cell = 0; cell < layout.count; ++cell)
        cells[cell] = std::uint8_t(brightnessSum(row + 4 * cell * layout.width, layout.width) / divisor);
}

} // namespace

void summarize(const std::uint8_t* pixels, std::int64_t bytesPerRow, std::int64_t rows, std::int64_t columns,
               std::vector<std::uint64_t>& hashes, std::vector<std::uint8_t>& plain,
               std::vector<std::uint8_t>& signature)
{
    hashes.resize(std::size_t(rows));
    plain.resize(std::size_t(rows));
    signature.resize(std::size_t(rows) * signatureCells);
    constexpr int lockstep = 4;
    std::int64_t y = 0;
    for (; y + lockstep <= rows; y += lockstep)
        hashRows<lockstep>(pixels + y * bytesPerRow, bytesPerRow, columns, hashes.data() + y);
    for (; y < rows; ++y)
        hashRows<1>(pixels + y * bytesPerRow, bytesPerRow, columns, hashes.data() + y);

    const CellLayout layout = cellLayout(columns);
    for (y = 0; y < rows; ++y) {
        const std::uint8_t* row = pixels + y * bytesPerRow;
        plain[std::size_t(y)] = oneColour(row, columns) ? 1 : 0;
        signatureOf(row, layout, signature.data() + y * signatureCells);
    }
}

unsigned cellDifference(const std::uint8_t* a, const std::uint8_t* b)
{
#if defined(__SSE2__)
    static_assert(signatureCells == 16, "one 16-byte register per row");
    const __m128i difference = _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    return unsigned(horizontalSum(difference));
#else
    unsigned sum = 0;
    for (int i = 0; i < signatureCells; ++i)
        sum += unsigned(a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]);
    return sum;
#endif
}

} // namespace kelvra::RowSummaries
