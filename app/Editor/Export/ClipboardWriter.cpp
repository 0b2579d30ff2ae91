#include "app/Editor/Export/ClipboardWriter.h"

namespace kelvra::ClipboardWriter {

void write(Pasteboard& pasteboard, const QImage& image, double scale, const EncodePng& encodePng)
{
    QList<PasteboardItem> forms;
    if (std::optional<QByteArray> png = encodePng(image, scale))
        forms.append({pngType, *png});
    if (std::optional<QByteArray> tiff = ImageExporter::encodeTiff(image, scale))
        forms.append({tiffType, *tiff});
    pasteboard.replaceContents(forms);
}

} // namespace kelvra::ClipboardWriter
