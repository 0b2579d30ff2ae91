/*
 * Encodes text with ZXing as a QR matrix, copies it pixel by pixel into a 32-bit image and turns
 * the encoder's exceptions into an empty result.
 */
#include "platform/Text/QrCodeImage.h"

#define ZX_USE_UTF8
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <exception>

namespace kelvra {

std::optional<QImage> qrCodeImage(const QString& text, int margin)
{
    try {
        // Width and height 0: one pixel per module.
        const ZXing::BitMatrix modules = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                             .setMargin(margin)
                                             .encode(text.toStdString(), 0, 0);
        // The matrix already includes the margin on every side: 21 modules with a margin of 4 give
        // 29 by 29 pixels.
        QImage image(modules.width(), modules.height(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, modules.get(x, y) ? 0xff000000 : 0xffffffff);
        return image;
    } catch (const std::exception&) {
        // Too long for any version of the code.
        return std::nullopt;
    }
}

} // namespace kelvra
