/*
 * Checks PixelImage, a value holding premultiplied RGBA bytes with a scale, and its exchange with
 * QImage. Images come in through fromQImage(), which converts layout and colour space and gives
 * nothing for an empty source. They go out either through toQImage() or through wrappedInQImage(),
 * which shares the bytes without copying. The remaining tests cover reading, writing and filling
 * pixels, including positions and rectangles beyond the edges.
 */
#include "core/Capture/PixelImage.h"
#include "tests/support/ImageBuilder.h"

#include <QColorSpace>
#include <QImage>

#include <cstring>

#include <gtest/gtest.h>

using namespace kelvra;

TEST(PixelImage, FromQImageKeepsTopRowFirstAndPremultiplies)
{
    // The marked pixels sit at different places in the two rows, so flipped rows or mirrored
    // columns would show up.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::black);
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(2, 0, QColor(0, 0, 255));
    image.setPixelColor(1, 1, QColor(255, 255, 255, 128));
    const auto pixels = PixelImage::fromQImage(image, 2);
    ASSERT_TRUE(pixels.has_value());
    // Rows are tightly packed: 3 pixels × 4 bytes = 12 per row, and two rows make 24.
    EXPECT_EQ(pixels->data().size(), 24);
    EXPECT_EQ(pixels->width(), 3);
    EXPECT_EQ(pixels->scale(), 2);
    EXPECT_EQ(pixels->rgba(0, 0), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(pixels->rgba(2, 0), (RGBA8{0, 0, 255, 255}));
    const RGBA8 half = pixels->rgba(1, 1);
    EXPECT_EQ(half.a, 128);
    // White at alpha 128 is stored as 255 × 128 / 255 = 128 in each colour channel.
    EXPECT_EQ(half.r, 128); // premultiplied
    // The size in points is the pixel size divided by the scale: 3 / 2 = 1.5 and 2 / 2 = 1.
    EXPECT_EQ(pixels->pointSize(), (Size{1.5, 1}));
    EXPECT_EQ(pixels->bytesPerRow(), 12);
}

TEST(PixelImage, ScreenshotFormatsReadAsQtConvertsThem)
{
    QImage colours(5, 3, QImage::Format_ARGB32);
    // The colours vary along both axes, and the middle row is translucent, with alpha from 100 to
    // 180, so swapped channels or skipped premultiplication would change the bytes.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            colours.setPixelColor(x, y, QColor(40 * x + 10, 70 * y + 5, 200 - 30 * x, y == 1 ? 100 + 20 * x : 255));
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        const QImage screenshot = colours.convertToFormat(format);
        // Qt's own conversion is the reference, and each row is compared as 5 × 4 = 20 bytes.
        const QImage reference = screenshot.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        const auto pixels = PixelImage::fromQImage(screenshot, 1);
        ASSERT_TRUE(pixels.has_value());
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(0, std::memcmp(pixels->bytes() + y * 20, reference.constScanLine(y), 20)) << format << " row " << y;
    }
    // An opaque format is opaque whatever its unused byte holds, as X leaves it.
    QImage unusedByte(1, 1, QImage::Format_RGB32);
    *reinterpret_cast<quint32*>(unusedByte.bits()) = 0x00336699u;
    EXPECT_EQ(PixelImage::fromQImage(unusedByte, 1)->rgba(0, 0), (RGBA8{0x33, 0x66, 0x99, 255}));
}

TEST(PixelImage, NoImageFromEmptyQImage)
{
    EXPECT_FALSE(PixelImage::fromQImage(QImage(), 1).has_value());
    EXPECT_FALSE(PixelImage::fromQImage(QImage(0, 5, QImage::Format_ARGB32), 1).has_value());
}

TEST(PixelImage, ByteRoundTripThroughQImage)
{
    const PixelImage original = test::ImageBuilder(17, 9, RGBA8{10, 20, 30, 255}).noise(40, 7).build();
    const QImage image = original.toQImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    // The sRGB tag tells the import below that the colours need no conversion, so the bytes can
    // come back unchanged.
    EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    const auto back = PixelImage::fromQImage(image, 1);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, original);
}

TEST(PixelImage, WrappedQImageSharesTheBytesAndKeepsThemAlive)
{
    // Both are declared outside the inner block so that they outlive the pixel image. The pointer
    // is kept for comparing addresses and is never read through.
    QImage image;
    const std::uint8_t* bytes = nullptr;
    {
        const PixelImage original = test::ImageBuilder(17, 9, RGBA8{10, 20, 30, 255}).noise(40, 7).build();
        bytes = original.bytes();
        image = original.wrappedInQImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
        EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
        // constBits() is used because bits() could detach the image and make the very copy this
        // check rules out.
        EXPECT_EQ(image.constBits(), bytes) << "no copy, also after the colour space is set";
        EXPECT_EQ(PixelImage::fromQImage(image, 1), original);
    }
    // The pixel image is gone; the QImage still holds the bytes.
    EXPECT_EQ(image.constBits(), bytes);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 255);

    // A write copies first, leaving the shared bytes as they were.
    QImage written = image;
    // Both QImages refer to the same bytes until this write, which gives the written one its own
    // copy.
    written.setPixelColor(0, 0, Qt::red);
    EXPECT_NE(written.constBits(), bytes);
    EXPECT_NE(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(PixelImage().wrappedInQImage().isNull());
}

TEST(PixelImage, ConvertsOtherColourSpacesToSRGB)
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(QColor(200, 50, 50));
    // Setting the colour space only labels the image; the stored values stay (200, 50, 50) and are
    // now understood as Display P3.
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const auto pixels = PixelImage::fromQImage(image, 1);
    ASSERT_TRUE(pixels.has_value());
    // A saturated Display P3 red lies outside sRGB: its red grows.
    EXPECT_GT(pixels->rgba(0, 0).r, 200);
}

TEST(PixelImage, ClampedReadsAndFilling)
{
    PixelImage image = PixelImage::filled(10, 10, 1, RGBA8::black());
    image.setRGBA({0, 9}, RGBA8{1, 2, 3, 255});
    // Each coordinate is clamped on its own: -5 becomes 0 and 1000 becomes 9, which is the pixel
    // set above.
    EXPECT_EQ(image.rgbaClamped({-5, 1000}), (RGBA8{1, 2, 3, 255}));
    EXPECT_TRUE(image.contains({9, 9}));
    // Valid coordinates run from 0 to 9, so the width itself is already outside.
    EXPECT_FALSE(image.contains({10, 0}));
    EXPECT_FALSE(image.contains({0, -1}));

    // The rectangle reaches from 8 to 12 but is cut off at the image edge, so columns and rows 8
    // and 9 are painted.
    const PixelImage painted = image.filling(PixelRect{8, 8, 5, 5}, RGBA8::white());
    EXPECT_EQ(painted.rgba(9, 9), RGBA8::white());
    EXPECT_EQ(painted.rgba(8, 8), RGBA8::white());
    EXPECT_EQ(painted.rgba(7, 7), RGBA8::black());
    EXPECT_EQ(image.rgba(9, 9), RGBA8::black()); // the original is a separate value
    // A rectangle wholly outside the image, or one with a negative width, paints nothing and gives
    // an equal image.
    EXPECT_EQ(image.filling(PixelRect{20, 20, 5, 5}, RGBA8::white()), image);
    EXPECT_EQ(image.filling(PixelRect{0, 0, -5, 5}, RGBA8::white()), image);
}

TEST(PixelImage, FilledKeepsColourBytesAsGiven)
{
    // The colour values exceed the alpha of 6, which premultiplied data would not allow, so any
    // premultiplying or limiting in filled() would show here.
    const PixelImage image = PixelImage::filled(2, 1, 3, RGBA8{9, 8, 7, 6});
    EXPECT_EQ(image.rgba(1, 0), (RGBA8{9, 8, 7, 6}));
    EXPECT_EQ(image.pixelBounds(), (PixelRect{0, 0, 2, 1}));
    EXPECT_EQ(image.scale(), 3);
}
