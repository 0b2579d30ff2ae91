#include "app/Editor/Export/ClipboardWriter.h"

#include <future>

namespace kelvra::ClipboardWriter {

void write(Pasteboard& pasteboard, const QImage& image, double scale, const EncodePng& encodePng)
{
    // The TIFF is written beside the PNG rather than after it: for a large
    // capture it is tens of milliseconds of plain copying that would
    // otherwise be added to every copy. Both only read the shared image.
    std::future<std::optional<QByteArray>> tiff =
        std::async(std::launch::async, [image, scale] { return ImageExporter::encodeTiff(image, scale); });
    QList<PasteboardItem> forms;
    if (std::optional<QByteArray> png = encodePng(image, scale))
        forms.append({pngType, *png});
    if (std::optional<QByteArray> tiffData = tiff.get())
        forms.append({tiffType, *tiffData});
    pasteboard.replaceContents(forms);
}

} // namespace kelvra::ClipboardWriter
