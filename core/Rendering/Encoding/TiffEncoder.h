#pragma once

#include "core/Rendering/Encoding/ImageEncoder.h"

namespace kelvra {

// Uncompressed TIFF through Qt's TIFF plugin, for the clipboard's second
// form. Alpha is kept.
class TiffEncoder final : public ImageEncoder {
public:
    std::optional<QByteArray> encode(const QImage& image, double dotsPerInch) const override;
};

} // namespace kelvra
