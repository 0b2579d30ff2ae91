/*
 * Checks which part of an image a mosaic picture covers, what colours it gets and when it is
 * served from the cache. Shapes are given in points and the renderer's scale turns them into
 * source pixels, so expectations are mostly worked out in pixels. Cache tests compare
 * QImage::cacheKey, which copies of one picture share and separately rendered pictures do not. The
 * last test goes below the renderer and feeds extreme sigmas straight to the radius calculation
 * and the blur filter.
 */
#include "core/Rendering/GaussianBoxes.h"
#include "core/Rendering/MosaicFilter.h"
#include "core/Rendering/MosaicRenderer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>
#include <set>

namespace kelvra {
namespace {

// Each call makes a new id, so two shapes with equal arguments are still different shapes. The
// cache test relies on this.
MosaicShape mosaic(Rect rect, MosaicMode mode, std::int64_t strength)
{
    return MosaicShape{QUuid::createUuid(), rect, mode, strength};
}

// Red follows x and green follows y, so every block samples its own colour.
QImage ramps(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 90));
    return image;
}

TEST(MosaicRendererTest, PictureCoversTheShapeCutToTheImage)
{
    // At scale 2 the 200 × 100 pixels are 100 × 50 points, so a shape starting at x 120 lies past
    // the right edge.
    MosaicRenderer renderer(ramps(200, 100), 2);
    // Entirely outside: nothing (the annotation renderer then draws grey).
    EXPECT_FALSE(renderer.image(mosaic(Rect(120, 0, 10, 10), MosaicMode::blur, 3)));
    EXPECT_FALSE(renderer.image(mosaic(Rect(-20, -20, 10, 10), MosaicMode::pixelate, 3)));
    // Half outside: the inside half only, in pixels (scale 2).
    for (MosaicMode mode : allMosaicModes) {
        // The shape runs from x 90 to 110 and is cut at 100. The remaining 10 × 10 points make 20
        // × 20 pixels, while the returned rect stays in points.
        const auto picture = renderer.image(mosaic(Rect(90, 20, 20, 10), mode, 3));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image.size(), QSize(20, 20));
        EXPECT_EQ(picture->rect, Rect(90, 20, 10, 10));
    }
}

TEST(MosaicRendererTest, PixelateGridStartsAtTheShapesBottomLeftCorner)
{
    MosaicRenderer renderer(ramps(240, 200), 2);
    // Strength 5 at scale 2: 40-pixel blocks. Shape pixels (20, 20, 100, 60):
    // block columns start at x 20, 60, 100; block rows end at y 80 and 40.
    const auto mosaicPicture = renderer.image(mosaic(Rect(10, 10, 50, 30), MosaicMode::pixelate, 5));
    ASSERT_TRUE(mosaicPicture);
    const QImage* picture = &mosaicPicture->image;
    ASSERT_EQ(picture->size(), QSize(100, 60));
    // Takes coordinates of the source image; the picture's own origin is the shape's corner at
    // pixel (20, 20).
    const auto at = [&](int x, int y) { return picture->pixel(x - 20, y - 20); };
    std::set<QRgb> colours;
    for (int columnStart : {20, 60, 100})
        for (int rowStart : {20, 40}) {
            // The third column would run to 140 but is cut at the shape's right edge, 120.
            const int columnEnd = std::min(columnStart + 40, 120);
            // Rows are counted up from the bottom edge at 80, so the lower block is a full 40
            // pixels and the upper one, 20 to 40, only half.
            const int rowEnd = rowStart == 20 ? 40 : 80;
            const QRgb colour = at(columnStart, rowStart);
            colours.insert(colour);
            // The ramps differ from pixel to pixel, so equal colours in opposite corners show that
            // the block was filled from a single sample.
            EXPECT_EQ(at(columnEnd - 1, rowEnd - 1), colour) << columnStart << "," << rowStart;
        }
    EXPECT_EQ(colours.size(), 6u);
    // The whole block (20..60, 40..80) takes the colour at its centre (40, 60).
    EXPECT_NEAR(qRed(at(20, 40)), 40, 1);
    EXPECT_NEAR(qGreen(at(20, 40)), 60, 1);
}

TEST(MosaicRendererTest, BlurAtTheImageEdgeHasNoFringe)
{
    QImage flat(120, 80, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(200, 30, 40));
    MosaicRenderer renderer(flat, 1);
    // The shape reaches past the image at the left, top and bottom, so three borders are tested at
    // once. If transparent pixels from outside were averaged in, the flat colour would change
    // there.
    const auto mosaicPicture = renderer.image(mosaic(Rect(-10, -10, 60, 120), MosaicMode::blur, 10));
    ASSERT_TRUE(mosaicPicture);
    const QImage* picture = &mosaicPicture->image;
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            ASSERT_EQ(picture->pixel(x, y), qRgb(200, 30, 40)) << x << "," << y;
}

TEST(MosaicRendererTest, BlurSpreadsAnEdgeAndStrengthZeroCopies)
{
    QImage step(100, 40, QImage::Format_RGB32);
    step.fill(Qt::black);
    for (int y = 0; y < 40; ++y)
        for (int x = 50; x < 100; ++x)
            step.setPixel(x, y, qRgb(255, 255, 255));
    MosaicRenderer renderer(step, 1);
    const auto blurredPicture = renderer.image(mosaic(Rect(0, 0, 100, 40), MosaicMode::blur, 2)); // sigma 6 px
    ASSERT_TRUE(blurredPicture);
    const QImage* blurred = &blurredPicture->image;
    // Columns 49 and 50 lie mirrored about the edge, so what one loses the other gains and their
    // sum stays near 255.
    EXPECT_NEAR(qRed(blurred->pixel(49, 20)) + qRed(blurred->pixel(50, 20)), 255, 8);
    EXPECT_LT(qRed(blurred->pixel(44, 20)), qRed(blurred->pixel(48, 20)));
    // Columns 20 and 80 are about 30 pixels from the edge, five sigma, where the blur must leave
    // no trace.
    EXPECT_EQ(qRed(blurred->pixel(20, 20)), 0);
    EXPECT_EQ(qRed(blurred->pixel(80, 20)), 255);
    const auto copy = renderer.image(mosaic(Rect(40, 0, 20, 40), MosaicMode::blur, 0));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->image, step.copy(40, 0, 20, 40));
}

TEST(MosaicRendererTest, CacheServesRepeatsAndEmptiesAfter65Pictures)
{
    MosaicRenderer renderer(ramps(300, 300), 1);
    const MosaicShape first = mosaic(Rect(0, 0, 30, 30), MosaicMode::pixelate, 2);
    // The key is a plain number, so it can be kept for comparison after the returned picture is
    // gone.
    const qint64 firstKey = renderer.image(first)->image.cacheKey();
    // Same pixels, mode and strength: the same picture, whatever the shape.
    EXPECT_EQ(renderer.image(first)->image.cacheKey(), firstKey);
    EXPECT_EQ(renderer.image(mosaic(Rect(0, 0, 30, 30), MosaicMode::pixelate, 2))->image.cacheKey(), firstKey);
    // Another strength renders anew.
    EXPECT_NE(renderer.image(mosaic(Rect(0, 0, 30, 30), MosaicMode::pixelate, 3))->image.cacheKey(), firstKey);

    // Up to 65 entries stay; the 66th new one empties the cache first.
    for (int i = 2; i < 65; ++i)
        renderer.image(mosaic(Rect(i, 0, 30, 30), MosaicMode::blur, 1));
    EXPECT_EQ(renderer.image(first)->image.cacheKey(), firstKey);
    // A rectangle not used before, so it is a miss and the 66th entry. The first shape then has to
    // be rendered again and gets a new key.
    renderer.image(mosaic(Rect(0, 100, 30, 30), MosaicMode::blur, 1));
    EXPECT_NE(renderer.image(first)->image.cacheKey(), firstKey);
}

} // namespace
} // namespace kelvra

TEST(MosaicFilter, ALongStripWithAnAbsurdStrengthBlursPromptlyWithoutOverflow)
{
    // Box widths come out as doubles: lower² of a huge sigma overflowed an int.
    for (double sigma : {1e6, 1e12, 1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
        for (int radius : kelvra::gaussianBoxRadii(sigma)) {
            EXPECT_GE(radius, 0) << sigma;
            // With a radius of at most 16,777,216 the box width 2r + 1 still fits easily into an
            // int.
            EXPECT_LE(radius, 1 << 24) << sigma;
        }
    }
    QImage strip(20000, 4, QImage::Format_ARGB32_Premultiplied);
    strip.fill(QColor(10, 200, 30));
    std::vector<std::uint8_t> scratch;
    // The sigma is far larger than either side of the strip, so the boxes reach past both ends
    // from every pixel.
    const QImage blurred = kelvra::MosaicFilter::blur(strip, kelvra::PixelRect{0, 0, 20000, 4}, 1e9, scratch);
    ASSERT_EQ(blurred.size(), strip.size());
    EXPECT_EQ(blurred.pixelColor(10000, 2), QColor(10, 200, 30)) << "a flat picture stays flat";
}
