#include "core/Scroll/RowSummaries.h"

#include <algorithm>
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
#endif

// Reads a row once for two summaries: the brightness sums of its cells and
// whether every pixel has the first pixel's colour. With SSE2, four pixels at
// a time: the r and b bytes, then the g bytes, are added up by the byte-sum
// instruction, and the colours compared in one go.
class RowScanner {
public:
    explicit RowScanner(const std::uint8_t* row) : m_first(colourOf(row))
    {
#if defined(__SSE2__)
        m_expected = _mm_set1_epi32(int(m_first));
        m_vectorSame = _mm_set1_epi32(-1);
#endif
    }

    // The sum of r + 2g + b over `count` pixels, which are also compared.
    std::uint64_t brightness(const std::uint8_t* pixels, std::int64_t count)
    {
        std::uint64_t sum = 0;
        std::int64_t x = 0;
#if defined(__SSE2__)
        const __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
        const __m128i green = _mm_set1_epi32(0x0000FF00);
        const __m128i colour = _mm_set1_epi32(int(colourMask));
        const __m128i zero = _mm_setzero_si128();
        __m128i sumRedBlue = zero;
        __m128i sumGreen = zero;
        for (; x + 4 <= count; x += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * x));
            sumRedBlue = _mm_add_epi64(sumRedBlue, _mm_sad_epu8(_mm_and_si128(four, redBlue), zero));
            sumGreen = _mm_add_epi64(sumGreen, _mm_sad_epu8(_mm_and_si128(four, green), zero));
            m_vectorSame = _mm_and_si128(m_vectorSame, _mm_cmpeq_epi32(_mm_and_si128(four, colour), m_expected));
        }
        sum = horizontalSum(sumRedBlue) + 2 * horizontalSum(sumGreen);
#endif
        for (; x < count; ++x) {
            const std::uint8_t* p = pixels + 4 * x;
            sum += p[0] + 2 * p[1] + p[2];
            m_same = m_same && colourOf(p) == m_first;
        }
        return sum;
    }

    // Compares pixels that belong to no cell.
    void compare(const std::uint8_t* pixels, std::int64_t count)
    {
        for (std::int64_t x = 0; x < count; ++x)
            m_same = m_same && colourOf(pixels + 4 * x) == m_first;
    }

    bool oneColour() const
    {
#if defined(__SSE2__)
        return m_same && _mm_movemask_epi8(m_vectorSame) == 0xFFFF;
#else
        return m_same;
#endif
    }

private:
    std::uint32_t m_first;
    bool m_same = true;
#if defined(__SSE2__)
    __m128i m_expected;
    __m128i m_vectorSame;
#endif
};

// Writes the row's signature cells and returns whether it is plain.
bool scanRow(const std::uint8_t* row, std::int64_t columns, const CellLayout& layout, std::uint8_t* cells)
{
    std::memset(cells, 0, signatureCells);
    if (columns <= 0)
        return true;
    RowScanner scanner(row);
    const auto divisor = std::uint64_t(4 * layout.width);
    for (std::int64_t cell = 0; cell < layout.count; ++cell)
        cells[cell] = std::uint8_t(scanner.brightness(row + 4 * cell * layout.width, layout.width) / divisor);
    const std::int64_t covered = layout.count * layout.width;
    scanner.compare(row + 4 * covered, columns - covered);
    return scanner.oneColour();
}

} // namespace

void summarize(const std::uint8_t* pixels, std::int64_t bytesPerRow, std::int64_t rows, std::int64_t columns,
               std::vector<std::uint64_t>& hashes, std::vector<std::uint8_t>& plain,
               std::vector<std::uint8_t>& signature)
{
    hashes.resize(std::size_t(rows));
    plain.resize(std::size_t(rows));
    signature.resize(std::size_t(rows) * signatureCells);
    // Each block of rows is hashed, then read again for the other summaries
    // while it is still in the cache.
    const CellLayout layout = cellLayout(columns);
    constexpr int lockstep = 4;
    for (std::int64_t block = 0; block < rows; block += lockstep) {
        const std::uint8_t* first = pixels + block * bytesPerRow;
        const std::int64_t count = std::min<std::int64_t>(lockstep, rows - block);
        if (count == lockstep)
            hashRows<lockstep>(first, bytesPerRow, columns, hashes.data() + block);
        else
            for (std::int64_t y = 0; y < count; ++y)
                hashRows<1>(first + y * bytesPerRow, bytesPerRow, columns, hashes.data() + block + y);
        for (std::int64_t y = block; y < block + count; ++y) {
            const std::uint8_t* row = pixels + y * bytesPerRow;
            plain[std::size_t(y)] = scanRow(row, columns, layout, signature.data() + y * signatureCells) ? 1 : 0;
        }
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
