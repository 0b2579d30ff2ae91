#pragma once

#include <QImage>

#include <cstdint>
#include <optional>

namespace kelvra {

// Reads the rows of a 32-bit QImage as the samples image files store: RGB
// (3 bytes a pixel), or RGBA with straight alpha (4 bytes a pixel), colours
// in that order whatever the image's byte order. Reading neither allocates nor copies the
// image, so a large capture is packed row by row into small buffers.
class PixelRows {
public:
    // Reads the six 32-bit formats of (A)RGB32 and RGB(A/X)8888, straight or
    // premultiplied, in place; other formats and colour spaces are converted
    // to sRGB (A)RGB32 first. None for a null image or a failed conversion.
    static std::optional<PixelRows> of(const QImage& image);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    // False when the format itself guarantees opaque pixels.
    bool mayHaveAlpha() const { return m_alpha >= 0; }

    // Writes row y as RGB. False when one of its pixels is not fully opaque:
    // the row then needs the alpha channel (what was written is unusable).
    bool packOpaque(int y, std::uint8_t* out) const;
    // Writes row y as RGBA with straight alpha.
    void packWithAlpha(int y, std::uint8_t* out) const;

private:
    static std::optional<PixelRows> inPlace(const QImage& image);
    explicit PixelRows(const QImage& image, int red, int green, int blue, int alpha, bool premultiplied);

    QImage m_image;
    // Byte offsets of the channels in a pixel; alpha -1 for opaque formats.
    int m_red = 0;
    int m_green = 1;
    int m_blue = 2;
    int m_alpha = 3;
    bool m_premultiplied = false;
};

} // namespace kelvra
