#pragma once

#include "Settings/ImageFormat.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSizeF>

#include <cmath>
#include <optional>

namespace kelvra::test {

// A PNG / JPEG encoder with the exporter's contract (72 x scale dots per
// inch, JPEG on white, quality 0...1) for tests of the code that takes an
// encoder, written with QImageWriter.
inline std::optional<QByteArray> encodeWithQt(const QImage& image, double scale, ImageFormat format, double quality)
{
    if (image.isNull())
        return std::nullopt;
    QImage out = image;
    if (format == ImageFormat::jpeg) {
        out = QImage(image.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter(&out).drawImage(0, 0, image);
    }
    const int dotsPerMetre = int(std::lround(72 * scale / 0.0254));
    out.setDotsPerMeterX(dotsPerMetre);
    out.setDotsPerMeterY(dotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == ImageFormat::jpeg ? "jpeg" : "png");
    writer.setQuality(format == ImageFormat::jpeg ? int(std::lround(quality * 100)) : -1);
    if (!writer.write(out))
        return std::nullopt;
    return bytes;
}

// The size in points an image file's resolution gives its pixels.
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
