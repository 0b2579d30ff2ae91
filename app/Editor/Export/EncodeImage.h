#pragma once

#include "core/Settings/ImageFormat.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <optional>

namespace kelvra {

// Turns an image into the bytes of a PNG or JPEG file whose resolution says
// how large it is in points (72 x scale dots per inch). jpegQuality (0...1)
// is used only for JPEG. No bytes when the image cannot be encoded.
//
// Export, the clipboard and the history take the encoder as a parameter
// (tests pass one that fails or records its calls); they all default to
// ImageExporter's, so that they write the same files.
using EncodeImage =
    std::function<std::optional<QByteArray>(const QImage& image, double scale, ImageFormat format, double jpegQuality)>;

// The same for PNG alone, which the history and the clipboard write. Their
// default is ImageExporter::encodePng.
using EncodePng = std::function<std::optional<QByteArray>(const QImage& image, double scale)>;

// The program's encoder: ImageExporter's PNG and JPEG (JPEG laid over white).
// Safe to call from any thread.
std::optional<QByteArray> encodeForExport(const QImage& image, double scale, ImageFormat format, double jpegQuality);

} // namespace kelvra
