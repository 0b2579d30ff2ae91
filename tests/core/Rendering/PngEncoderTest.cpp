/*
 * Encodes generated images and reads them back with Qt's PNG reader, so an independent decoder
 * decides whether the pixels survived. colourType looks into the header as well, because decoded
 * pixels alone do not show whether an alpha channel was written. Another test compares whole files
 * byte for byte, to prove that neither the number of threads nor buffers kept between calls
 * influence the output. encode returns an empty optional for input it refuses, so results are
 * asserted before they are read.
 */
#include "core/Rendering/Encoding/PngEncoder.h"
#include "tests/support/ImageChecks.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstdint>
#include <cmath>
#include <random>

namespace kelvra {
namespace {

using test::samePixels;

// Noise with some flat runs, so that both filters and both kinds of deflate
// match show up; tall enough to span several bands.
QImage noisyImage(int width, int height, QImage::Format format, bool translucent)
{
    QImage image(width, height, format);
    // The fixed seed makes the same arguments give the same image on every run, so a failure can
    // be repeated.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Cells of 16 × 16 pixels, flat along every third diagonal. In the top row x 0 to 15
            // is flat, 16 to 47 is noise and 48 to 63 is flat again. In translucent images the
            // alpha stays random even in flat cells.
            const bool flat = (x / 16 + y / 16) % 3 == 0;
            const int alpha = translucent ? int(random() % 256) : 255;
            const QColor colour = flat ? QColor(40, 90, 200, alpha)
                                       : QColor(int(random() % 256), int(random() % 256), int(random() % 256), alpha);
            image.setPixelColor(x, y, colour);
        }
    return image;
}

QImage decode(const QByteArray& png)
{
    // Stays null if the bytes cannot be read as PNG.
    QImage image;
    image.loadFromData(png, "PNG");
    return image;
}

// The colour type byte of the IHDR chunk: 2 for RGB, 6 for RGBA.
int colourType(const QByteArray& png) { return png.size() > 25 ? std::uint8_t(png[25]) : -1; }

TEST(PngEncoderTest, DecodesToTheSamePixelsWithAndWithoutAlpha)
{
    struct Case {
        QImage::Format format;
        bool translucent;
        int expectedColourType;
    };
    // The pixels decide the colour type, not the format: ARGB32_Premultiplied is expected as 2
    // when every pixel is opaque and as 6 when some are not.
    for (const Case& c :
         {Case{QImage::Format_RGB32, false, 2}, Case{QImage::Format_ARGB32_Premultiplied, false, 2},
          Case{QImage::Format_RGBA8888_Premultiplied, false, 2}, Case{QImage::Format_ARGB32_Premultiplied, true, 6},
          Case{QImage::Format_RGBA8888_Premultiplied, true, 6}, Case{QImage::Format_ARGB32, true, 6},
          Case{QImage::Format_RGBA8888, true, 6}, Case{QImage::Format_RGB16, false, 2}}) {
        SCOPED_TRACE(int(c.format));
        const QImage source = noisyImage(301, 1700, c.format, c.translucent);
        const auto png = PngEncoder(4).encode(source, 72);
        ASSERT_TRUE(png);
        EXPECT_EQ(colourType(*png), c.expectedColourType);
        EXPECT_TRUE(samePixels(decode(*png), source));
    }
}

TEST(PngEncoderTest, OneTranslucentPixelInTheLastRowSwitchesToAlpha)
{
    QImage source = noisyImage(500, 2500, QImage::Format_ARGB32_Premultiplied, false);
    // The last pixel of the last row is the only one with alpha. The header comes first in the
    // file, so the encoder cannot settle the colour type from the rows it meets early on.
    source.setPixelColor(499, 2499, QColor(10, 20, 30, 128));
    const auto png = PngEncoder(4).encode(source, 72);
    ASSERT_TRUE(png);
    EXPECT_EQ(colourType(*png), 6);
    EXPECT_TRUE(samePixels(decode(*png), source));
}

TEST(PngEncoderTest, BytesDoNotDependOnTheThreadCountNorOnBuffersKeptOrLetGo)
{
    const QImage source = noisyImage(640, 2000, QImage::Format_RGB32, false);
    // The single-threaded result is the reference for every later comparison.
    const auto one = PngEncoder(1).encode(source, 144);
    const auto many = PngEncoder(8).encode(source, 144);
    ASSERT_TRUE(one && many);
    EXPECT_EQ(*one, *many);
    // The buffers and compressors a warm-up leaves on every thread carry
    // nothing into the next encode.
    PngEncoder::warmUp();
    const auto warmed = PngEncoder(8).encode(source, 144);
    ASSERT_TRUE(warmed);
    EXPECT_EQ(*warmed, *one);
    // Buffers kept from a wider image, then none at all.
    ASSERT_TRUE(PngEncoder(8).encode(noisyImage(3000, 900, QImage::Format_RGB32, false), 144));
    // Each encode uses a new PngEncoder, but warmUp and releaseBuffers are static, so what they
    // manage outlives a single encoder. The order matters: this call follows the 3000-pixel-wide
    // image to catch leftovers of longer rows, and the next one starts after the release.
    const auto afterWider = PngEncoder(8).encode(source, 144);
    PngEncoder::releaseBuffers();
    const auto afterRelease = PngEncoder(8).encode(source, 144);
    ASSERT_TRUE(afterWider && afterRelease);
    EXPECT_EQ(*afterWider, *one);
    EXPECT_EQ(*afterRelease, *one);
}

TEST(PngEncoderTest, TinyAndFlatImagesRoundTrip)
{
    // Extremes of shape: a single pixel, one column with many rows and one long row.
    for (const QSize size : {QSize(1, 1), QSize(1, 3000), QSize(5000, 1), QSize(3, 2)}) {
        QImage source(size, QImage::Format_ARGB32_Premultiplied);
        source.fill(QColor(250, 240, 10));
        const auto png = PngEncoder().encode(source, 72);
        ASSERT_TRUE(png);
        EXPECT_TRUE(samePixels(decode(*png), source)) << size.width() << "x" << size.height();
    }
}

TEST(PngEncoderTest, RefusesWhatCannotBeWritten)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_FALSE(PngEncoder().encode(QImage(), 72));
    // NaN is listed separately because every ordered comparison with it is false, so a test such
    // as dpi <= 0 alone would let it through.
    for (double dpi : {0.0, -72.0, std::nan(""), double(INFINITY)})
        EXPECT_FALSE(PngEncoder().encode(image, dpi)) << dpi;
}

} // namespace
} // namespace kelvra
