#pragma once

#include <QImage>
#include <QString>

namespace kelvra::test {

// A QR code of the payload as ZXing writes it, black modules on white, each
// module `moduleSize` pixels, with no quiet zone around it (draw it on a
// light background).
QImage qrCodePicture(const QString& payload, int moduleSize);

} // namespace kelvra::test
