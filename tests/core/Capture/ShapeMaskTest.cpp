#include "core/Capture/ShapeMask.h"
#include "tests/support/ImageBuilder.h"

#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace kelvra;

namespace {

ShapeMask filledMask(std::int64_t width, std::int64_t height, std::uint8_t value)
{
    return ShapeMask(width, height, QByteArray(width * height, char(value)));
}

ShapeMask withPixel(ShapeMask mask, std::int64_t x, std::int64_t y, std::uint8_t value)
{
    QByteArray bytes = mask.alpha();
    bytes[qsizetype(x + y * mask.width())] = char(value);
    return ShapeMask(mask.width(), mask.height(), bytes);
}

ShapeMask fromRows(const std::vector<std::vector<int>>& rows)
{
    QByteArray bytes;
    for (const auto& row : rows)
        for (int value : row)
            bytes.append(char(value));
    return ShapeMask(std::int64_t(rows[0].size()), std::int64_t(rows.size()), bytes);
}

// An opaque mask whose top-left corner is cut outside a quarter circle of
// the given radius, each pixel's alpha its covered share (16 x 16 samples).
ShapeMask quarterCircleCorner(std::int64_t side, double radius)
{
    QByteArray bytes(side * side, char(255));
    for (std::int64_t y = 0; y < side; ++y)
        for (std::int64_t x = 0; x < side; ++x) {
            if (x >= radius || y >= radius)
                continue;
            int inside = 0;
            for (int sy = 0; sy < 16; ++sy)
                for (int sx = 0; sx < 16; ++sx) {
                    const double dx = radius - (x + (sx + 0.5) / 16);
                    const double dy = radius - (y + (sy + 0.5) / 16);
                    inside += dx * dx + dy * dy <= radius * radius ? 1 : 0;
                }
            bytes[qsizetype(x + y * side)] = char(std::lround(255.0 * inside / 256));
        }
    return ShapeMask(side, side, bytes);
}

ShapeMask noiseMask(std::int64_t width, std::int64_t height, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(width * height, Qt::Uninitialized);
    for (auto& byte : bytes)
        byte = char(random() % 4 == 0 ? random() % 256 : 255);
    return ShapeMask(width, height, bytes);
}

} // namespace

TEST(ShapeMask, RoundedRectFactory)
{
    const auto square = ShapeMask::roundedRect(40, 30, 0);
    ASSERT_TRUE(square);
    EXPECT_TRUE(square->isOpaque());
    EXPECT_EQ(square->alpha().size(), 40 * 30);

    const auto rounded = ShapeMask::roundedRect(100, 50, 10);
    ASSERT_TRUE(rounded);
    EXPECT_FALSE(rounded->isOpaque());
    EXPECT_EQ(rounded->at(50, 25), 255);
    EXPECT_EQ(rounded->at(0, 0), 0);
    const CornerRadii radii = rounded->cornerRadii();
    for (double r : {radii.topLeft, radii.topRight, radii.bottomLeft, radii.bottomRight})
        EXPECT_NEAR(r, 10, 0.3);

    EXPECT_FALSE(ShapeMask::roundedRect(0, 10, 2));
    EXPECT_FALSE(ShapeMask::roundedRect(10, -1, 2));
    EXPECT_FALSE(ShapeMask::roundedRect(10, 10, std::nan("")));
}

TEST(ShapeMask, RoundedRectClampsTheRadius)
{
    // Beyond half the shorter side the outline would fold; it becomes the
    // stadium of the largest radius. Below 0 it is a plain rectangle.
    EXPECT_EQ(ShapeMask::roundedRect(100, 50, 1000), ShapeMask::roundedRect(100, 50, 25));
    EXPECT_EQ(ShapeMask::roundedRect(100, 50, 25.01), ShapeMask::roundedRect(100, 50, 25));
    EXPECT_EQ(ShapeMask::roundedRect(100, 50, -5), ShapeMask::roundedRect(100, 50, 0));
    const auto stadium = ShapeMask::roundedRect(100, 50, 1000);
    EXPECT_EQ(stadium->at(50, 0), 255); // the straight top edge is still there
    EXPECT_GT(stadium->at(0, 25), 240); // the round end meets the left edge at mid-height
    EXPECT_EQ(stadium->at(0, 0), 0);
}

TEST(ShapeMaskRadii, EstimatesFromTransparentArea)
{
    EXPECT_EQ(filledMask(100, 80, 255).cornerRadii(), CornerRadii::zero());

    const CornerRadii quarter = quarterCircleCorner(100, 10).cornerRadii();
    EXPECT_NEAR(quarter.topLeft, 10, 0.02);
    EXPECT_EQ(quarter.topRight, 0);
    EXPECT_EQ(quarter.bottomLeft, 0);
    EXPECT_EQ(quarter.bottomRight, 0);

    struct Case {
        std::uint8_t alpha;
        double radius;
    };
    for (const Case c : {Case{0, 2.1587}, Case{200, 1.0025}, Case{201, 0}}) {
        const ShapeMask opaque = filledMask(60, 40, 255);
        EXPECT_NEAR(withPixel(opaque, 0, 0, c.alpha).cornerRadii().topLeft, c.radius, 1e-4);
        EXPECT_NEAR(withPixel(opaque, 59, 0, c.alpha).cornerRadii().topRight, c.radius, 1e-4);
        EXPECT_NEAR(withPixel(opaque, 0, 39, c.alpha).cornerRadii().bottomLeft, c.radius, 1e-4);
        EXPECT_NEAR(withPixel(opaque, 59, 39, c.alpha).cornerRadii().bottomRight, c.radius, 1e-4);
    }
}

TEST(ShapeMaskRadii, CornerBoxSize)
{
    // 100 x 50: the box is 25 x 25.
    const ShapeMask wide = filledMask(100, 50, 255);
    EXPECT_GT(withPixel(wide, 24, 24, 0).radius(true, true), 0);
    EXPECT_EQ(withPixel(wide, 25, 0, 0).radius(true, true), 0);
    EXPECT_EQ(withPixel(wide, 0, 25, 0).radius(true, true), 0);
    EXPECT_DOUBLE_EQ(filledMask(100, 50, 0).radius(true, true), 25);

    // 1000 x 1000: 96 x 96, and no radius exceeds it.
    const ShapeMask large = filledMask(1000, 1000, 255);
    EXPECT_GT(withPixel(large, 95, 95, 0).radius(true, true), 0);
    EXPECT_EQ(withPixel(large, 96, 0, 0).radius(true, true), 0);
    EXPECT_EQ(filledMask(1000, 1000, 0).cornerRadii(), (CornerRadii{96, 96, 96, 96}));

    // Odd sizes halve down: 7 x 5 gives a 2 x 2 box, so the bottom-right box
    // covers columns 5-6 and rows 3-4.
    const ShapeMask odd = filledMask(7, 5, 255);
    EXPECT_GT(withPixel(odd, 5, 3, 0).radius(false, false), 0);
    EXPECT_EQ(withPixel(odd, 4, 3, 0).radius(false, false), 0);
    EXPECT_EQ(withPixel(odd, 5, 2, 0).radius(false, false), 0);
    // A mask one pixel wide has no box at all.
    EXPECT_EQ(filledMask(1, 50, 0).cornerRadii(), CornerRadii::zero());
}

TEST(ShapeMaskRadii, FromImageMatchesWholeMask)
{
    for (const auto& [width, height] : {std::pair{7, 5}, {301, 199}, {500, 420}, {3, 400}}) {
        const ShapeMask mask = noiseMask(width, height, unsigned(width * 31 + height));
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelColor(x, y, QColor(0, 0, 0, mask.at(x, y)));
        EXPECT_EQ(ShapeMask::cornerRadii(image), mask.cornerRadii()) << width << " x " << height;
    }
    // Alpha-only images count as having alpha.
    QImage alphaOnly(40, 40, QImage::Format_Alpha8);
    alphaOnly.fill(0);
    EXPECT_EQ(ShapeMask::cornerRadii(alphaOnly), (CornerRadii{20, 20, 20, 20}));
    // No alpha, or too small for a box: zero.
    QImage opaque(40, 40, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    EXPECT_EQ(ShapeMask::cornerRadii(opaque), CornerRadii::zero());
    QImage single(1, 1, QImage::Format_ARGB32);
    single.fill(Qt::transparent);
    EXPECT_EQ(ShapeMask::cornerRadii(single), CornerRadii::zero());
    EXPECT_EQ(ShapeMask::cornerRadii(QImage()), CornerRadii::zero());
}

TEST(ShapeMask, FromAlphaOfImage)
{
    const PixelImage pixels = test::ImageBuilder(3, 2, RGBA8{0, 0, 0, 0})
                                  .pixel(1, 0, RGBA8{10, 10, 10, 128})
                                  .pixel(2, 1, RGBA8{255, 255, 255, 255})
                                  .build();
    const auto mask = ShapeMask::fromAlphaOf(pixels.toQImage());
    ASSERT_TRUE(mask);
    EXPECT_EQ(*mask, fromRows({{0, 128, 0}, {0, 0, 255}}));
    EXPECT_FALSE(ShapeMask::fromAlphaOf(QImage()));
    EXPECT_TRUE(ShapeMask().isOpaque());
}

TEST(ShapeMask, Cropped)
{
    const ShapeMask mask = fromRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
    EXPECT_FALSE(mask.cropped(PixelRect{4, 0, 2, 2}));                            // touches the right edge from outside
    EXPECT_FALSE(mask.cropped(PixelRect{-5, -5, 3, 3}));                          // wholly outside
    EXPECT_FALSE(mask.cropped(PixelRect{1, 1, 0, 2}));                            // no width
    EXPECT_EQ(mask.cropped(PixelRect{2, 1, 10, 1}), fromRows({{7, 8}}));          // past the right edge
    EXPECT_EQ(mask.cropped(PixelRect{-1, -1, 3, 3}), fromRows({{1, 2}, {5, 6}})); // before the origin
    EXPECT_EQ(mask.cropped(PixelRect{0, 0, 4, 3}), mask);
}

TEST(ShapeMaskSolidInterior, FillsInsideRowAndColumnExtents)
{
    // A faint ring (100) with a hole (0), one stronger pixel (200) and a notch
    // at the top right that cuts columns 7-8 short.
    const ShapeMask mask = fromRows({
        {200, 100, 100, 100, 100, 100, 100, 0, 0},
        {100, 100, 100, 100, 100, 100, 100, 0, 0},
        {100, 100, 0, 0, 0, 0, 0, 100, 100},
        {100, 100, 0, 0, 0, 0, 0, 100, 100},
        {100, 100, 0, 0, 0, 0, 0, 100, 100},
        {100, 100, 100, 100, 100, 100, 100, 100, 100},
        {100, 100, 100, 100, 100, 100, 100, 100, 100},
    });
    // Peak 200: 100 becomes 127, 200 becomes 255.
    const int f = 127;
    EXPECT_EQ(mask.solidInterior(2), fromRows({
                                         {255, f, f, f, f, f, f, 0, 0},
                                         {f, f, f, f, f, f, f, 0, 0},
                                         {f, f, 255, 255, 255, 255, 255, f, f},
                                         {f, f, 255, 255, 255, 255, 255, f, f},
                                         {f, f, 255, 255, 255, 255, 255, f, f},
                                         {f, f, f, f, f, f, f, f, f},
                                         {f, f, f, f, f, f, f, f, f},
                                     }));
    // Edge 3: rows 3 only (columns 0-6 end at row 6), and columns 3..4 in
    // rows 0-1 (which end at column 6) or 3..5 in rows 2-6; the notched
    // columns 7-8 start at row 2, so nothing below row 5 there.
    const ShapeMask solid = mask.solidInterior(3);
    for (std::int64_t y = 0; y < 7; ++y)
        for (std::int64_t x = 0; x < 9; ++x) {
            const bool filled = y == 3 && x >= 3 && x <= 5;
            if (filled) {
                EXPECT_EQ(solid.at(x, y), 255) << x << "," << y;
            } else if (x != 0 || y != 0) {
                EXPECT_EQ(solid.at(x, y), mask.at(x, y) == 0 ? 0 : f) << x << "," << y;
            }
        }
}

TEST(ShapeMaskSolidInterior, DegenerateMasks)
{
    // All zero: unchanged, whatever the edge (rows and columns without a
    // non-zero byte never fill).
    const ShapeMask empty = filledMask(6, 5, 0);
    for (std::int64_t edge : {0, 3, -4})
        EXPECT_EQ(empty.solidInterior(edge), empty);
    // One row: no pixel lies inside its column's extent, but the bytes are
    // still rescaled.
    EXPECT_EQ(fromRows({{0, 100, 200, 100, 0}}).solidInterior(1), fromRows({{0, 127, 255, 127, 0}}));
    // A full-strength mask is not rescaled.
    EXPECT_EQ(fromRows({{0, 100, 255, 100, 0}}).solidInterior(1), fromRows({{0, 100, 255, 100, 0}}));
    // An empty row between two filled ones stays empty with a negative edge.
    const ShapeMask gap = fromRows({{255, 255, 255}, {0, 0, 0}, {255, 255, 255}});
    EXPECT_EQ(gap.solidInterior(-2).at(1, 1), 0);
    EXPECT_EQ(ShapeMask().solidInterior(3), ShapeMask());
}

namespace {

// The interior fill exactly as defined, pixel by pixel, without any of the
// shortcuts the real one takes.
ShapeMask literalSolidInterior(const ShapeMask& mask, std::int64_t e)
{
    const std::int64_t w = mask.width();
    const std::int64_t h = mask.height();
    std::vector<std::int64_t> rowFirst(std::size_t(h), w), rowLast(std::size_t(h), -1);
    std::vector<std::int64_t> colFirst(std::size_t(w), h), colLast(std::size_t(w), -1);
    int peak = 0;
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) {
            const int a = mask.at(x, y);
            peak = std::max(peak, a);
            if (a == 0)
                continue;
            rowFirst[y] = std::min(rowFirst[y], x);
            rowLast[y] = x;
            colFirst[x] = std::min(colFirst[x], y);
            colLast[x] = y;
        }
    QByteArray bytes = mask.alpha();
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) {
            auto& byte = bytes[qsizetype(y * w + x)];
            if (peak > 0 && peak < 255)
                byte = char(std::uint8_t(byte) * 255 / peak);
            const bool inRow = rowLast[y] >= 0 && rowFirst[y] + e <= x && x <= rowLast[y] - e;
            const bool inColumn = colLast[x] >= 0 && colFirst[x] + e <= y && y <= colLast[x] - e;
            if (inRow && inColumn)
                byte = char(255);
        }
    return ShapeMask(w, h, bytes);
}

} // namespace

TEST(ShapeMaskSolidInterior, MatchesTheDefinitionOnRandomShapes)
{
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        const std::int64_t width = 1 + random() % 200;
        const std::int64_t height = 1 + random() % 90;
        // Blobs of varying strength on a transparent ground leave empty rows,
        // empty columns and notches; some rounds keep the peak below 255.
        const int strength = round % 3 == 0 ? 180 : 255;
        QByteArray bytes(width * height, 0);
        for (int blob = 0; blob < 4; ++blob) {
            const std::int64_t x0 = random() % width, y0 = random() % height;
            const std::int64_t x1 = std::min(width, x0 + 1 + std::int64_t(random() % width));
            const std::int64_t y1 = std::min(height, y0 + 1 + std::int64_t(random() % height));
            for (std::int64_t y = y0; y < y1; ++y)
                for (std::int64_t x = x0; x < x1; ++x)
                    bytes[qsizetype(y * width + x)] = char(random() % 8 == 0 ? random() % strength : strength);
        }
        const ShapeMask mask(width, height, bytes);
        for (std::int64_t edge : {-2, 0, 1, 3, 7})
            ASSERT_EQ(mask.solidInterior(edge), literalSolidInterior(mask, edge))
                << width << " x " << height << ", edge " << edge << ", round " << round;
    }
}

TEST(ShapeMask, Images)
{
    const ShapeMask mask = fromRows({{0, 64, 255}, {128, 1, 2}});
    const QImage grey = mask.makeQImage();
    ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(grey.size(), QSize(3, 2));
    EXPECT_EQ(qGray(grey.pixel(1, 0)), 64);
    EXPECT_EQ(qGray(grey.pixel(0, 1)), 128);

    const QImage alpha = mask.makeAlphaImage();
    ASSERT_EQ(alpha.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(alpha.colorSpace(), QColorSpace(QColorSpace::SRgb));
    const auto pixels = PixelImage::fromQImage(alpha, 1);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->rgba(1, 0), (RGBA8{64, 64, 64, 64}));
    EXPECT_EQ(pixels->rgba(2, 0), (RGBA8{255, 255, 255, 255}));
    EXPECT_EQ(ShapeMask::fromAlphaOf(alpha), mask);

    EXPECT_TRUE(ShapeMask().makeQImage().isNull());
    EXPECT_TRUE(ShapeMask().makeAlphaImage().isNull());
}
