#pragma once

#include "app/Editor/Export/EncodeImage.h"
#include "core/Rendering/ImageExporter.h"
#include "platform/Pasteboard/Pasteboard.h"

#include <QImage>

namespace kelvra {

// The one way an image reaches the clipboard, so that the capture flow, the
// editor, pins and thumbnails all offer the same forms.
namespace ClipboardWriter {

inline const QString pngType = QStringLiteral("image/png");
inline const QString tiffType = QStringLiteral("image/tiff");

// Replaces the pasteboard's contents with the image as PNG, then as TIFF.
// Both carry the size in points (pixels / scale) through their resolution.
// The TIFF is made from the PNG when a reader asks for it (from the image
// when there is no PNG). A form that cannot be produced is left out; with
// neither, the pasteboard is left empty.
void write(Pasteboard& pasteboard, const QImage& image, double scale,
           const EncodePng& encodePng = ImageExporter::encodePng);

} // namespace ClipboardWriter

} // namespace kelvra
