/*
 * Encodes patterned images and compares them with what Qt's TIFF plugin writes for the same image.
 * Both results are decoded by the same reader, so its own conversions affect both sides alike and
 * a difference points to the encoder. Besides the pixels, the alpha channel, resolution and colour
 * space must agree.
 */
#include "core/Rendering/Encoding/TiffEncoder.h"
#include "tests/support/ImageChecks.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace kelvra {
namespace {

using test::samePixels;

QImage decode(const QByteArray& tiff)
{
    QImage image;
    image.loadFromData(tiff, "TIFF");
    return image;
}

// What Qt's own TIFF plugin writes for the image.
QByteArray writtenByPlugin(QImage image, int dotsPerMetre)
{
    // The image is taken by value, so setting the resolution here does not alter the caller's
    // copy.
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "tiff").write(image);
    return bytes;
}

// Each channel changes at its own rate along x and y, so shifted or swapped rows do not go
// unnoticed. The pixel at (0, 0) has alpha 0 in translucent patterns, which makes the one-pixel
// case fully transparent.
QImage pattern(QSize size, QImage::Format format, bool translucent)
{
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y,
                                QColor((x * 37 + y) % 256, (y * 11) % 256, (x ^ y) % 256,
                                       translucent ? (x * 7 + y * 3) % 256 : 255));
    return image;
}

TEST(TiffEncoderTest, ReadsBackAsWhatQtsPluginWrites)
{
    struct Case {
        const char* name;
        QSize size;
        QImage::Format format;
        bool translucent;
        bool srgb;
    };
    // At 4 bytes a pixel, 30 × 20 pixels take 2400 bytes and fit one strip of 8192. A row of 2100
    // pixels takes 8400 and exceeds it. A row of 701 takes 2804, so two fit, and 301 rows make 150
    // full strips and one of a single row.
    const Case cases[] = {
        {"one pixel", {1, 1}, QImage::Format_ARGB32_Premultiplied, true, true},
        {"one strip", {30, 20}, QImage::Format_ARGB32_Premultiplied, true, false},
        // Rows wider than a strip's 8 KB: a strip a row.
        {"a strip a row", {2100, 7}, QImage::Format_ARGB32_Premultiplied, true, true},
        // Two rows a strip, the last strip one row.
        {"short last strip", {701, 301}, QImage::Format_ARGB32_Premultiplied, false, true},
        // Other formats go through the plugin.
        {"straight alpha", {40, 30}, QImage::Format_ARGB32, true, true},
        {"opaque", {40, 30}, QImage::Format_RGB32, false, false},
    };
    for (const Case& c : cases) {
        QImage image = pattern(c.size, c.format, c.translucent);
        if (c.srgb)
            image.setColorSpace(QColorSpace::SRgb);
        const std::optional<QByteArray> tiff = TiffEncoder().encode(image, 144);
        ASSERT_TRUE(tiff) << c.name;
        // The two byte orders TIFF allows, little-endian and big-endian.
        EXPECT_TRUE(tiff->startsWith("II*") || tiff->startsWith("MM")) << c.name;
        const QImage decoded = decode(*tiff);
        // 144 dots per inch divided by 0.0254 is 5669.3 per metre, and QImage holds whole numbers.
        const QImage fromPlugin = decode(writtenByPlugin(image, 5669));
        ASSERT_FALSE(decoded.isNull()) << c.name;
        EXPECT_TRUE(samePixels(decoded, fromPlugin)) << c.name;
        // Premultiplied images must also match the source itself; for the other formats agreement
        // with the plugin is enough.
        if (c.format == QImage::Format_ARGB32_Premultiplied) {
            EXPECT_TRUE(samePixels(decoded, image)) << c.name;
        }
        EXPECT_EQ(decoded.hasAlphaChannel(), fromPlugin.hasAlphaChannel()) << c.name;
        EXPECT_EQ(decoded.dotsPerMeterX(), fromPlugin.dotsPerMeterX()) << c.name;
        EXPECT_EQ(decoded.dotsPerMeterY(), 5669) << c.name;
        EXPECT_EQ(decoded.colorSpace(), fromPlugin.colorSpace()) << c.name;
    }
}

TEST(TiffEncoderTest, ResolutionInWholeHundredsOfDotsPerMetreComesBackExactly)
{
    // 127 dots per inch are 5000 per metre: written per centimetre.
    const QImage image = pattern({8, 8}, QImage::Format_ARGB32_Premultiplied, false);
    const std::optional<QByteArray> tiff = TiffEncoder().encode(image, 127);
    ASSERT_TRUE(tiff);
    // 5000 per metre is 50 per centimetre, a whole number, so no rounding is accepted here.
    EXPECT_EQ(decode(*tiff).dotsPerMeterX(), 5000);
}

} // namespace
} // namespace kelvra
