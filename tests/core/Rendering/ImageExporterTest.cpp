/*
 * Checks the way from a captured image to the bytes of a file. ImageExporter::compose puts
 * annotations, crop and mask together, with apply and crop also tested on their own; encode and
 * encodeTiff then write the result, which is decoded again through Qt to see what survived. Crops
 * and shapes in a document are in points, while images, masks and PixelRect are in pixels, and the
 * scale converts between them. Input that cannot give an image or a file yields an empty optional,
 * which the tests check beside the good cases.
 */
#include "core/Rendering/ImageExporter.h"
#include "core/Rendering/MosaicRenderer.h"

#include "tests/support/ImageBuilder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra {
namespace {

// A window capture: opaque inside, transparent corners of radius 12.
QImage roundedWindow(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared first; otherwise the corners outside
    // the rounded rectangle would keep whatever was in memory.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(30, 120, 200));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, width, height), 12, 12);
    return image;
}

AnnotationDocument withCrop(std::optional<Rect> crop)
{
    AnnotationDocument document;
    document.crop = crop;
    return document;
}

QImage decode(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

TEST(ImageExporterTest, ComposeCropsToTheOverlapOrNotAtAll)
{
    const QImage base = test::ImageBuilder(200, 100, RGBA8{0, 128, 0, 255}).toQImage();
    struct Case {
        std::optional<Rect> crop;
        QSize size;
    };
    // Scale 2: the image is 100 x 50 points.
    for (const Case& c : {Case{std::nullopt, {200, 100}}, Case{Rect(10, 10, 20, 15), {40, 30}},
                          Case{Rect(120, 0, 10, 10), {200, 100}},  // wholly outside: uncropped
                          Case{Rect(90, 40, 50, 50), {20, 20}}}) { // across the edge: the overlap
        // Rect(10, 10, 20, 15) in points becomes 40 x 30 pixels. Rect(90, 40, 50, 50) shares only
        // 10 x 10 points with the image, hence 20 x 20 pixels.
        const auto composed = ImageExporter::compose(base, 2, withCrop(c.crop));
        ASSERT_TRUE(composed);
        EXPECT_EQ(composed->size(), c.size);
        // Qt::darkGreen is (0, 128, 0), the colour the base was filled with.
        EXPECT_EQ(composed->pixelColor(0, 0), QColor(Qt::darkGreen));
    }
    EXPECT_FALSE(ImageExporter::compose(QImage(), 2, {}));
    EXPECT_FALSE(ImageExporter::compose(base, 0, {}));
}

TEST(ImageExporterTest, ComposeDrawsMosaicsFromTheRenderersPictures)
{
    QImage base(200, 200, QImage::Format_ARGB32_Premultiplied);
    // The pixels vary in both directions, so the mosaic's blocks differ from one another and a
    // picture drawn one pixel off would show at their edges.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            base.setPixel(x, y, qRgb(x, y, (x * y) % 256));
    MosaicRenderer mosaics(base, 2);
    AnnotationDocument document;
    const MosaicShape shape{QUuid::createUuid(), Rect(10, 10, 40, 40), MosaicMode::pixelate, 5};
    document.add(Annotation::mosaic(shape));
    const auto composed = ImageExporter::compose(base, 2, document, mosaics.provider());
    ASSERT_TRUE(composed);
    // Asks the renderer for the same shape that compose drew through the provider. At scale 2 its
    // 40 x 40 points make 80 x 80 pixels, placed at (20, 20) on the canvas.
    const QImage picture = mosaics.image(shape)->image;
    ASSERT_EQ(picture.size(), QSize(80, 80));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(composed->pixel(x + 20, y + 20), picture.pixel(x, y)) << x << "," << y;
    // Pixel (10, 10) is point (5, 5), outside the mosaic, and has to stay as it was.
    EXPECT_EQ(composed->pixel(10, 10), base.pixel(10, 10));
}

TEST(ImageExporterTest, MaskClipsOrFallsBack)
{
    const QImage image = test::ImageBuilder(100, 60, RGBA8{200, 50, 50, 255}).toQImage();
    // One byte of alpha per pixel, row after row, so index 0 is pixel (0, 0) and index 1 is (1,
    // 0).
    QByteArray alpha(100 * 60, char(255));
    alpha[0] = 0;
    alpha[1] = char(128);
    const ShapeMask mask(100, 60, alpha);
    const auto clipped = ImageExporter::apply(mask, image);
    ASSERT_TRUE(clipped);
    EXPECT_EQ(qAlpha(clipped->pixel(0, 0)), 0);
    EXPECT_NEAR(qAlpha(clipped->pixel(1, 0)), 128, 1);
    EXPECT_EQ(clipped->pixelColor(50, 30), QColor(200, 50, 50));
    // A mask of another size is stretched over the image.
    const auto stretched = ImageExporter::apply(ShapeMask(2, 1, QByteArray("\x00\xff", 2)), image);
    ASSERT_TRUE(stretched);
    // The two mask bytes, 0 and 255, cover the left and right half. Columns 5 and 95 stay clear of
    // the middle, where a smooth stretch would mix them. The explicit length of 2 is needed
    // because the first byte is zero and would otherwise end the string.
    EXPECT_EQ(qAlpha(stretched->pixel(5, 30)), 0);
    EXPECT_EQ(qAlpha(stretched->pixel(95, 30)), 255);
    // An empty mask cannot clip; compose then keeps the image unmasked.
    EXPECT_FALSE(ImageExporter::apply(ShapeMask(), image));
    const auto composed = ImageExporter::compose(image, 1, {}, {}, std::nullopt, ShapeMask());
    ASSERT_TRUE(composed);
    EXPECT_EQ(qAlpha(composed->pixel(0, 0)), 255);
    const auto masked = ImageExporter::compose(image, 1, {}, {}, std::nullopt, mask);
    ASSERT_TRUE(masked);
    EXPECT_EQ(qAlpha(masked->pixel(0, 0)), 0);
}

TEST(ImageExporterTest, CropNeedsAPositiveOverlap)
{
    const QImage image = test::ImageBuilder(100, 60, RGBA8{0, 0, 255, 255}).toQImage();
    EXPECT_FALSE(ImageExporter::crop(image, PixelRect{100, 0, 10, 10})); // touches the edge only
    EXPECT_FALSE(ImageExporter::crop(image, PixelRect{10, 10, 0, 5}));
    const auto part = ImageExporter::crop(image, PixelRect{90, 50, 30, 30});
    ASSERT_TRUE(part);
    // The rectangle runs past the 100 x 60 image on both axes, leaving 100 - 90 = 10 columns and
    // 60 - 50 = 10 rows.
    EXPECT_EQ(part->size(), QSize(10, 10));
    // The whole image, or more than it, is the image itself: no copy of a
    // display's pixels.
    for (const PixelRect& whole : {PixelRect{0, 0, 100, 60}, PixelRect{-5, -5, 200, 100}}) {
        const auto all = ImageExporter::crop(image, whole);
        ASSERT_TRUE(all);
        // constBits compares addresses without detaching; bits() would copy the shared pixels, and
        // the addresses would then differ.
        EXPECT_EQ(all->constBits(), image.constBits());
    }
}

TEST(ImageExporterTest, JpegCornersWhitePngKeepsAlpha)
{
    const QImage window = roundedWindow(120, 80);
    const auto jpeg = ImageExporter::encode(window, 2, {ImageFormat::jpeg, 0.9});
    const auto png = ImageExporter::encode(window, 2, {ImageFormat::png, 0.9});
    ASSERT_TRUE(jpeg && png);
    const QImage fromJpeg = decode(*jpeg);
    ASSERT_EQ(fromJpeg.size(), QSize(120, 80));
    EXPECT_FALSE(fromJpeg.hasAlphaChannel());
    for (const QPoint corner : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 79), QPoint(119, 79)}) {
        const QColor c = fromJpeg.pixelColor(corner);
        // JPEG has no alpha, so transparent corners must be laid on white before encoding; their
        // premultiplied colour is zero and would otherwise come out black. The limit is 235 rather
        // than 255 because lossy blocks let some of the window's blue spill into the corner.
        EXPECT_GE(std::min({c.red(), c.green(), c.blue()}), 235) << corner.x() << "," << corner.y();
    }
    EXPECT_NEAR(qBlue(fromJpeg.pixel(60, 40)), 200, 6);
    // PNG stores colours that are not multiplied by alpha, so the decoded image is brought to the
    // window's own format before the exact comparison, which includes the half-transparent pixels
    // along the arcs.
    const QImage fromPng = decode(*png).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(fromPng.pixel(0, 0)), 0);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(fromPng.pixel(x, y), window.pixel(x, y)) << x << "," << y;
    // An opaque image keeps its pixels through JPEG (up to its loss).
    const QImage green = test::ImageBuilder(64, 64, RGBA8{30, 160, 90, 255}).toQImage();
    const auto opaque = ImageExporter::encode(green, 1, {ImageFormat::jpeg, 1.0});
    ASSERT_TRUE(opaque);
    const QColor kept = decode(*opaque).pixelColor(32, 32);
    // Even at the highest quality, the conversion to JPEG's colour space rounds, so each channel
    // may move a little.
    EXPECT_NEAR(kept.red(), 30, 3);
    EXPECT_NEAR(kept.green(), 160, 3);
    EXPECT_NEAR(kept.blue(), 90, 3);
}

TEST(ImageExporterTest, ResolutionFollowsTheScale)
{
    const QImage image = test::ImageBuilder(16, 16, RGBA8{160, 160, 164, 255}).toQImage();
    // One point is 1/72 inch, so scale 1 means 72 pixels per inch and scale 1.5 means 108.
    for (ImageFormat format : allImageFormats)
        for (const auto& [scale, dpi] : {std::pair{1.0, 72.0}, std::pair{1.5, 108.0}, std::pair{2.0, 144.0}}) {
            const auto bytes = ImageExporter::encode(image, scale, {format, 0.9});
            ASSERT_TRUE(bytes);
            const QImage decoded = decode(*bytes);
            // Qt keeps whole dots per metre and an inch is 0.0254 m: 144 dpi becomes 5669, which
            // reads back as 143.99. The tolerance of half a dot covers that rounding.
            EXPECT_NEAR(decoded.dotsPerMeterX() * 0.0254, dpi, 0.5) << rawValue(format).toStdString() << scale;
            EXPECT_NEAR(decoded.dotsPerMeterY() * 0.0254, dpi, 0.5);
        }
    for (const auto& [scale, dpi] : {std::pair{1.0, 72.0}, std::pair{2.0, 144.0}}) {
        const auto tiff = ImageExporter::encodeTiff(image, scale);
        ASSERT_TRUE(tiff);
        // A TIFF opens with its byte order, II for little endian or MM for big endian; the star is
        // the number 42 that follows.
        EXPECT_TRUE(tiff->startsWith("II*") || tiff->startsWith("MM"));
        EXPECT_NEAR(decode(*tiff).dotsPerMeterX() * 0.0254, dpi, 0.5) << "tiff " << scale;
    }
    // NaN is false in every ordered comparison, so a test for scale <= 0 alone would let it
    // through, and infinity as well.
    for (double scale : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(ImageExporter::encode(image, scale, {})) << scale;
        EXPECT_FALSE(ImageExporter::encodeTiff(image, scale)) << scale;
    }
    EXPECT_FALSE(ImageExporter::encode(image, 1, {ImageFormat::jpeg, std::nan("")}));
    EXPECT_FALSE(ImageExporter::encode(QImage(), 1, {}));
    EXPECT_FALSE(ImageExporter::encodeTiff(QImage(), 1));
}

} // namespace
} // namespace kelvra
