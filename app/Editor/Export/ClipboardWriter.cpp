#include "app/Editor/Export/ClipboardWriter.h"

namespace kelvra::ClipboardWriter {

namespace {

// The TIFF of an image from its PNG; nothing when the PNG cannot be read.
QByteArray tiffFromPng(const QByteArray& png, double scale)
{
    const QImage image = QImage::fromData(png, "png");
    return image.isNull() ? QByteArray() : ImageExporter::encodeTiff(image, scale).value_or(QByteArray());
}

} // namespace

void write(Pasteboard& pasteboard, const QImage& image, double scale, const EncodePng& encodePng)
{
    QList<PasteboardItem> forms;
    if (std::optional<QByteArray> png = encodePng(image, scale)) {
        forms.append({pngType, *png});
        // Made from the PNG when a program asks for it: most read the PNG,
        // and a TIFF is the picture uncompressed (133 MB at 8K), held for as
        // long as the clipboard is ours.
        forms.append({tiffType, {}, [png = *png, scale] { return tiffFromPng(png, scale); }});
    } else if (std::optional<QByteArray> tiff = ImageExporter::encodeTiff(image, scale)) {
        forms.append({tiffType, *tiff});
    }
    pasteboard.replaceContents(forms);
}

} // namespace kelvra::ClipboardWriter
