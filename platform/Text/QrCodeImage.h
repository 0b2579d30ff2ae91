#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace kelvra {

// A QR code of the text's UTF-8 bytes: one pixel per module, black on white,
// with a quiet zone of `margin` modules around it. Scale it up without
// smoothing. None when the text does not fit in a QR code.
std::optional<QImage> qrCodeImage(const QString& text, int margin);

} // namespace kelvra
