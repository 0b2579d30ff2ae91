#pragma once

#include "app/Editor/Export/EncodeImage.h"
#include "platform/Pasteboard/Pasteboard.h"

#include <QImage>

#include <optional>

namespace kelvra {

// The one way an image reaches the clipboard, so that the capture flow, the
// editor, pins and thumbnails all offer the same forms.
namespace ClipboardWriter {

inline const QString pngType = QStringLiteral("image/png");
inline const QString tiffType = QStringLiteral("image/tiff");

// Replaces the pasteboard's contents with the image as PNG, then as TIFF.
// Both carry the size in points (pixels / scale) through their resolution.
// A form that cannot be produced is left out; with neither, the pasteboard
// is left empty.
void write(Pasteboard& pasteboard, const QImage& image, double scale,
           const EncodeImage& encode = encodeForExport);

// The image as an uncompressed TIFF at 72 x scale dots per inch. None when
// it cannot be encoded or the scale is not a positive finite number.
std::optional<QByteArray> tiffData(const QImage& image, double scale);

} // namespace ClipboardWriter

} // namespace kelvra
