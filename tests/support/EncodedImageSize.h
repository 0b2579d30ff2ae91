#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSizeF>

namespace kelvra::test {

// The size in points that an image file's resolution gives its pixels
// (72 dots per inch make one point per pixel); empty when the bytes are no
// image or carry no resolution.
inline QSizeF pointSizeOfEncodedImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull() || image.dotsPerMeterX() <= 0 || image.dotsPerMeterY() <= 0)
        return {};
    return QSizeF(image.width() * 72.0 / (image.dotsPerMeterX() * 0.0254),
                  image.height() * 72.0 / (image.dotsPerMeterY() * 0.0254));
}

} // namespace kelvra::test
