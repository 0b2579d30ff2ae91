#pragma once

#include <QByteArray>

#include <optional>

class QImage;

namespace kelvra {

// Turns an image into the bytes of one file format. The exporter chooses the
// encoder; which compression library sits behind one is the encoder's own
// business and can change with measurement.
class ImageEncoder {
public:
    virtual ~ImageEncoder() = default;

    // The file's bytes, with the resolution written in dots per inch. None
    // for a null image, a resolution that is not a positive number, or when
    // encoding fails (memory). Safe to call from several threads at once.
    virtual std::optional<QByteArray> encode(const QImage& image, double dotsPerInch) const = 0;
};

} // namespace kelvra
