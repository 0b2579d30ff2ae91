#pragma once

#include "core/Geometry/PixelPoint.h"
#include "core/Geometry/PixelRect.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace kelvra {

// The two ways a mosaic hides what is under it, as filters over one
// rectangle of a picture. The picture counts as repeating its edge pixels
// outwards without end, so a filtered area at the picture's edge has no dark
// or transparent fringe.
//
// Input: a 32-bit premultiplied or opaque picture (ARGB32_Premultiplied,
// RGBA8888_Premultiplied, RGB32 or RGBX8888; the four bytes of a pixel are
// treated alike). Output: a picture of the rectangle's size in the same
// format. The rectangle must lie inside the picture and not be empty.
struct MosaicFilter {
    // Squares of blockSize pixels, each one colour: the average of the
    // picture's pixels under the square. The grid is anchored at `anchor` (a
    // grid corner, in pixels); a pixel belongs to the square its centre lies
    // in. A block size below 1 counts as 1.
    static QImage pixelate(const QImage& picture, const PixelRect& rect, double blockSize, PixelPoint anchor);

    // A Gaussian blur of standard deviation sigma pixels, approximated by
    // three box blurs per axis: the cost does not grow with sigma. Sigma at
    // or below 0 copies the rectangle. Rows and columns are spread over the
    // machine's threads; scratch holds the blurred rows between the two axes
    // (a caller keeping it spares the page faults of a fresh buffer).
    static QImage blur(const QImage& picture, const PixelRect& rect, double sigma, std::vector<std::uint8_t>& scratch);

    // Whether a picture's format can be filtered as it is.
    static bool readsFormat(QImage::Format format);
};

} // namespace kelvra
