#include "core/Rendering/ImageExporter.h"

#include "core/Geometry/ImageSpace.h"
#include "core/Rendering/AnnotationRenderer.h"
#include "core/Rendering/Encoding/JpegEncoder.h"
#include "core/Rendering/Encoding/PngEncoder.h"
#include "core/Rendering/Encoding/Resolution.h"
#include "core/Rendering/Encoding/TiffEncoder.h"

#include <QColorSpace>
#include <QPainter>

namespace kelvra {

namespace {

// A premultiplied sRGB copy of an image, to draw on. Null when it cannot be
// made.
QImage canvasOf(const QImage& image)
{
    QImage canvas = image;
    const QColorSpace srgb(QColorSpace::SRgb);
    if (canvas.colorSpace().isValid() && canvas.colorSpace() != srgb)
        canvas.convertToColorSpace(srgb);
    canvas.convertTo(QImage::Format_ARGB32_Premultiplied);
    canvas.setColorSpace(srgb);
    // Detach now: painting on a copy that still shares the caller's pixels
    // would copy them mid-paint anyway, and a failed copy shows up here.
    canvas.bits();
    return canvas;
}

} // namespace

std::optional<QImage> ImageExporter::compose(const QImage& base, double scale, const AnnotationDocument& document,
                                             const MosaicProvider& mosaic,
                                             const std::optional<MeasurementRenderer>& measurement,
                                             const std::optional<ShapeMask>& mask)
{
    const ImageSpace space{scale, base.width(), base.height()};
    if (base.isNull() || !space.hasValidScale())
        return std::nullopt;
    QImage canvas = canvasOf(base);
    if (canvas.isNull() || !canvas.constBits())
        return std::nullopt;
    {
        QPainter painter(&canvas);
        if (!painter.isActive())
            return std::nullopt;
        // Annotations live in image points, origin top left, y down.
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::Antialiasing);
        AnnotationRenderer renderer;
        renderer.measurement = measurement;
        renderer.measurementBounds = document.crop ? *document.crop : space.pointBounds();
        renderer.draw(document, painter, mosaic);
    }

    QImage composed = canvas;
    if (document.crop) {
        const PixelRect bounds{0, 0, base.width(), base.height()};
        const PixelRect cut = space.pixelRect(*document.crop).intersection(bounds);
        if (!cut.isEmpty())
            if (auto cropped = crop(composed, cut))
                composed = *cropped;
    }
    if (mask)
        if (auto clipped = apply(*mask, composed))
            return clipped;
    return composed;
}

std::optional<QImage> ImageExporter::apply(const ShapeMask& mask, const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage coverage = mask.makeAlphaImage();
    if (coverage.isNull())
        return std::nullopt;
    QImage clipped = canvasOf(image);
    if (clipped.isNull() || !clipped.constBits())
        return std::nullopt;
    QPainter painter(&clipped);
    if (!painter.isActive())
        return std::nullopt;
    // Keeps each pixel in proportion to the mask's coverage over it.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, image.width(), image.height()), coverage);
    painter.end();
    return clipped;
}

std::optional<QImage> ImageExporter::crop(const QImage& image, const PixelRect& rect)
{
    const PixelRect whole{0, 0, image.width(), image.height()};
    const PixelRect inside = rect.intersection(whole);
    if (image.isNull() || inside.isEmpty())
        return std::nullopt;
    // The whole picture (a display captured whole) shares its pixels: a copy
    // of a 5K display is 59 MB more at the peak of the capture.
    if (inside == whole)
        return image;
    QImage part = image.copy(int(inside.x), int(inside.y), int(inside.width), int(inside.height));
    if (part.isNull())
        return std::nullopt;
    return part;
}

std::optional<QByteArray> ImageExporter::encode(const QImage& image, double scale, const Options& options)
{
    if (!ImageSpace{scale, 0, 0}.hasValidScale())
        return std::nullopt;
    const double dotsPerInch = Resolution::dotsPerInch(scale);
    switch (options.format) {
    case ImageFormat::png:
        return PngEncoder().encode(image, dotsPerInch);
    case ImageFormat::jpeg:
        return JpegEncoder(options.jpegQuality).encode(image, dotsPerInch);
    }
    return std::nullopt;
}

std::optional<QByteArray> ImageExporter::encodePng(const QImage& image, double scale)
{
    return encode(image, scale, Options{ImageFormat::png});
}

std::optional<QByteArray> ImageExporter::encodeTiff(const QImage& image, double scale)
{
    if (!ImageSpace{scale, 0, 0}.hasValidScale())
        return std::nullopt;
    return TiffEncoder().encode(image, Resolution::dotsPerInch(scale));
}

} // namespace kelvra
