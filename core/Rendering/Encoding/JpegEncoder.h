#pragma once

#include "core/Rendering/Encoding/ImageEncoder.h"

namespace kelvra {

// Baseline JPEG through libjpeg-turbo. JPEG has no alpha: a pixel that is not
// fully opaque is laid over opaque white first, so transparent window corners
// come out white rather than black.
class JpegEncoder final : public ImageEncoder {
public:
    // quality: 0 (smallest) to 1 (best); values outside are clamped. One that
    // is not a number makes every encode fail.
    explicit JpegEncoder(double quality);

    std::optional<QByteArray> encode(const QImage& image, double dotsPerInch) const override;

private:
    double m_quality;
};

} // namespace kelvra
