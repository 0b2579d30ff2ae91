#pragma once

#include "core/Color/RGBA8.h"

#include <QImage>
#include <QRegion>

#include <cstdlib>
#include <cstring>

namespace kelvra::test {

// Whether two images hold the same premultiplied RGBA bytes, whatever their
// storage (straight or premultiplied) and colour space tag.
inline bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    const QImage left = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < left.height(); ++y)
        if (std::memcmp(left.constScanLine(y), right.constScanLine(y), std::size_t(left.width()) * 4) != 0)
            return false;
    return true;
}

// How many pixels lie within `tolerance` levels of a colour in each channel.
inline int pixelsNear(const QImage& image, RGBA8 colour, int tolerance = 8)
{
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb pixel = straight.pixel(x, y);
            count += std::abs(qRed(pixel) - colour.r) <= tolerance && std::abs(qGreen(pixel) - colour.g) <= tolerance &&
                     std::abs(qBlue(pixel) - colour.b) <= tolerance;
        }
    return count;
}

// How many pixels of two images of one size are not the same 32-bit value,
// alpha and all; with an area (in points of the first image's pixel ratio),
// only those inside it.
inline int unequalPixels(const QImage& a, const QImage& b, const QRegion& area = {})
{
    const double ratio = a.devicePixelRatio();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += (area.isEmpty() || area.contains(QPoint(int(x / ratio), int(y / ratio)))) &&
                     a.pixel(x, y) != b.pixel(x, y);
    return count;
}

} // namespace kelvra::test
