/*
 * Holds RowSummaries::summarize to a plain per-pixel reference, and cellDifference to a sum of
 * absolute differences written out in a loop. For each width and column count, a five-row image is
 * summarised in one call, then each row's hash, plain flag and cells are compared with what
 * definition() computes for that row. The outputs are indexed by row, and the signature holds
 * sixteen bytes for each.
 */
#include "tests/support/ImageBuilder.h"
#include "core/Scroll/RowSummaries.h"

#include <gtest/gtest.h>

#include <array>

using namespace kelvra;

namespace {

// The summaries of one row written straight from their definition, one
// pixel at a time, to hold the vectorised version to.
struct Expected {
    std::uint64_t hash = 14695981039346656037ull;
    bool plain = true;
    std::array<std::uint8_t, 16> cells{};
};

Expected definition(const PixelImage& image, std::int64_t y, std::int64_t columns)
{
    Expected e;
    const auto colour = [&](std::int64_t x) {
        const RGBA8 p = image.rgba(x, y);
        // Packs red into the low byte with green and blue above it and leaves alpha out: {7, 8, 9}
        // gives 7 + 2048 + 589824 = 591879.
        return std::uint64_t(p.r) + 256 * std::uint64_t(p.g) + 65536 * std::uint64_t(p.b);
    };
    for (std::int64_t x = 0; x < columns; ++x) {
        e.hash = (e.hash ^ colour(x)) * 1099511628211ull;
        e.plain = e.plain && colour(x) == colour(0);
    }
    // Below 16 columns each column has a cell to itself and the unused cells stay 0. From 16 on,
    // the remainder is left out: 33 columns give w = 2, so column 32 enters the hash but no cell.
    const std::int64_t w = columns < 16 ? 1 : columns / 16;
    for (std::int64_t k = 0; k < std::min<std::int64_t>(16, columns); ++k) {
        std::uint64_t sum = 0;
        for (std::int64_t x = k * w; x < k * w + w; ++x) {
            const RGBA8 p = image.rgba(x, y);
            sum += p.r + 2 * p.g + p.b;
        }
        // The weights 1, 2, 1 add up to 4 per pixel, so the quotient stays within 0..255: {7, 8,
        // 9} gives 32 / 4 = 8.
        e.cells[std::size_t(k)] = std::uint8_t(sum / std::uint64_t(4 * w));
    }
    return e;
}

} // namespace

TEST(RowSummaries, MatchTheirDefinitionAtEveryWidth)
{
    for (const std::int64_t width : {1, 3, 4, 5, 15, 16, 17, 33, 67, 2001}) {
        // Rows: noise, one colour, one colour with differing alpha, one colour
        // but a single pixel off at the far end, and 5 rows (not a multiple of
        // the hashing lockstep).
        PixelImage image = test::ImageBuilder(width, 5, RGBA8{200, 100, 50, 255}).noise(90, 5).build();
        for (std::int64_t x = 0; x < width; ++x) {
            image.setRGBA({x, 1}, RGBA8{7, 8, 9, 255});
            image.setRGBA({x, 2}, RGBA8{7, 8, 9, std::uint8_t(x * 37)});
            image.setRGBA({x, 3}, RGBA8{7, 8, 9, 255});
        }
        image.setRGBA({width - 1, 3}, RGBA8{7, 8, 10, 255});
        // From width 3 on, the second count stops short of the last pixel, so the odd pixel in row
        // 3 no longer counts and that row is plain.
        for (const std::int64_t columns : {width, std::max<std::int64_t>(1, width - 2)}) {
            std::vector<std::uint64_t> hashes;
            std::vector<std::uint8_t> plain, signature;
            RowSummaries::summarize(image.bytes(), image.bytesPerRow(), 5, columns, hashes, plain, signature);
            ASSERT_EQ(hashes.size(), 5u);
            for (std::int64_t y = 0; y < 5; ++y) {
                SCOPED_TRACE(testing::Message() << "width " << width << " columns " << columns << " row " << y);
                const Expected e = definition(image, y, columns);
                EXPECT_EQ(hashes[y], e.hash);
                EXPECT_EQ(plain[y] != 0, e.plain);
                EXPECT_TRUE(std::equal(e.cells.begin(), e.cells.end(), signature.begin() + y * 16));
            }
            // Alpha is no part of a row's colour.
            EXPECT_EQ(hashes[1], hashes[2]);
            EXPECT_TRUE(plain[2]);
        }
    }
}

TEST(RowSummaries, CellDifference)
{
    std::array<std::uint8_t, 16> a{}, b{};
    for (int i = 0; i < 16; ++i) {
        a[std::size_t(i)] = std::uint8_t(i * 16);
        // The signed difference is 32 * i - 255, which goes from -31 at i = 7 to 1 at i = 8, so
        // both signs are covered.
        b[std::size_t(i)] = std::uint8_t(255 - i * 16);
    }
    unsigned expected = 0;
    for (int i = 0; i < 16; ++i)
        expected += unsigned(std::abs(int(a[std::size_t(i)]) - int(b[std::size_t(i)])));
    EXPECT_EQ(RowSummaries::cellDifference(a.data(), b.data()), expected);
    EXPECT_EQ(RowSummaries::cellDifference(a.data(), a.data()), 0u);
}
