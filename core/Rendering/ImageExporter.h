#pragma once

#include "core/Annotations/AnnotationDocument.h"
#include "core/Capture/ShapeMask.h"
#include "core/Geometry/PixelRect.h"
#include "core/Rendering/MeasurementRenderer.h"
#include "core/Rendering/MosaicPicture.h"
#include "core/Settings/ImageFormat.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace kelvra {

// Turns a capture and its annotations into the final bitmap, and bitmaps
// into PNG, JPEG or TIFF bytes. Stateless; every operation may run on any
// thread. Images come out premultiplied sRGB.
struct ImageExporter {
    struct Options {
        ImageFormat format = ImageFormat::png;
        // 0 to 1, used only for JPEG.
        double jpegQuality = defaultJpegQuality;
    };

    // The annotations drawn over the capture in document order, then cut to
    // the document's crop (left uncropped when the crop misses the image),
    // then clipped to the window outline (left unclipped when that fails).
    // Mosaics take their pictures from `mosaic`; measure annotations are
    // drawn only with `measurement`, their labels kept inside the crop (or
    // the image). None for a null base or a scale that is not a positive
    // number.
    static std::optional<QImage> compose(const QImage& base, double scale, const AnnotationDocument& document,
                                         const MosaicProvider& mosaic = {},
                                         const std::optional<MeasurementRenderer>& measurement = std::nullopt,
                                         const std::optional<ShapeMask>& mask = std::nullopt);

    // The image clipped to a window outline: each mask byte is the coverage
    // of the pixel under it (a mask of another size is stretched over the
    // image). None for a null image or an empty mask.
    static std::optional<QImage> apply(const ShapeMask& mask, const QImage& image);

    // The part of the image inside a pixel rectangle (origin top left); none
    // when they do not overlap with a positive area. A rectangle over the
    // whole image gives the image itself, its pixels shared.
    static std::optional<QImage> crop(const QImage& image, const PixelRect& rect);

    // PNG or JPEG bytes at 72 × scale dots per inch; JPEG is laid over white
    // first. None for a null image, a scale that is not a positive number or
    // when encoding fails.
    static std::optional<QByteArray> encode(const QImage& image, double scale, const Options& options);
    // The same as PNG: what the history keeps and the clipboard offers first.
    static std::optional<QByteArray> encodePng(const QImage& image, double scale);
    // An uncompressed TIFF at 72 × scale dots per inch with its alpha, the
    // clipboard's second form; none as for encode().
    static std::optional<QByteArray> encodeTiff(const QImage& image, double scale);
};

} // namespace kelvra
