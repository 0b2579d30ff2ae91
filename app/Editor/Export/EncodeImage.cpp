/*
 * Passes its arguments on to ImageExporter::encode, with format and quality packed into its
 * Options, as a plain function.
 */
#include "app/Editor/Export/EncodeImage.h"

#include "core/Rendering/ImageExporter.h"

namespace kelvra {

std::optional<QByteArray> encodeForExport(const QImage& image, double scale, ImageFormat format, double jpegQuality)
{
    return ImageExporter::encode(image, scale, ImageExporter::Options{format, jpegQuality});
}

} // namespace kelvra
