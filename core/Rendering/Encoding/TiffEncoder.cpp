#include "core/Rendering/Encoding/TiffEncoder.h"

#include "core/Rendering/Encoding/Resolution.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <cmath>

namespace kelvra {

std::optional<QByteArray> TiffEncoder::encode(const QImage& image, double dotsPerInch) const
{
    if (image.isNull() || !std::isfinite(dotsPerInch) || dotsPerInch <= 0)
        return std::nullopt;
    // Qt keeps the resolution in whole dots per metre and writes it back as
    // whole dots per inch, so 72 x scale survives exactly for the usual
    // scales.
    QImage sized = image;
    const std::int32_t dotsPerMetre = Resolution::dotsPerMetre(dotsPerInch);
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

} // namespace kelvra
