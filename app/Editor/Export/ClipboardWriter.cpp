#include "app/Editor/Export/ClipboardWriter.h"

#include <QBuffer>
#include <QImageWriter>

#include <cmath>

namespace kelvra::ClipboardWriter {

namespace {

// The PNG form is encoded as every export is; PNG ignores the quality.
constexpr double pngQuality = 0.9;
constexpr double pointsPerInch = 72;
constexpr double metresPerInch = 0.0254;

} // namespace

std::optional<QByteArray> tiffData(const QImage& image, double scale)
{
    if (image.isNull() || !std::isfinite(scale) || scale <= 0)
        return std::nullopt;
    // A TIFF's size in points is its pixel size at its resolution. Qt keeps
    // the resolution in whole dots per metre and writes it back as whole dots
    // per inch, so 72 x scale survives exactly for the usual scales.
    QImage sized = image;
    const int dotsPerMetre = int(std::lround(pointsPerInch * scale / metresPerInch));
    sized.setDotsPerMeterX(dotsPerMetre);
    sized.setDotsPerMeterY(dotsPerMetre);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    if (!writer.write(sized))
        return std::nullopt;
    return bytes;
}

void write(Pasteboard& pasteboard, const QImage& image, double scale, const EncodeImage& encode)
{
    QList<PasteboardItem> forms;
    if (std::optional<QByteArray> png = encode(image, scale, ImageFormat::png, pngQuality))
        forms.append({pngType, *png});
    if (std::optional<QByteArray> tiff = tiffData(image, scale))
        forms.append({tiffType, *tiff});
    pasteboard.replaceContents(forms);
}

} // namespace kelvra::ClipboardWriter
