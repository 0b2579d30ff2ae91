#pragma once

#include "core/Rendering/Encoding/ImageEncoder.h"

namespace kelvra {

// Uncompressed TIFF for the clipboard's second form. Alpha is kept. A
// premultiplied image (the editor's and the capture's) is written directly,
// in parallel; other formats through Qt's TIFF plugin.
class TiffEncoder final : public ImageEncoder {
public:
    std::optional<QByteArray> encode(const QImage& image, double dotsPerInch) const override;
};

} // namespace kelvra
