/*
 * Encodes a text as a QR code with ZXing and enlarges its modules into a QImage.
 */
#include "tests/support/QrCodePicture.h"

#define ZX_USE_UTF8
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace kelvra::test {

QImage qrCodePicture(const QString& payload, int moduleSize)
{
    // Width and height 0: one pixel per module, no margin.
    const ZXing::BitMatrix modules =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(0).encode(payload.toStdString(), 0, 0);
    QImage picture(modules.width() * moduleSize, modules.height() * moduleSize, QImage::Format_RGB32);
    // Integer division finds each pixel's module: with moduleSize 4, x 0 to 3 read module 0, x 4
    // module 1.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, modules.get(x / moduleSize, y / moduleSize) ? 0xff000000 : 0xffffffff);
    return picture;
}

} // namespace kelvra::test
