#pragma once

#include "core/Color/RGBA8.h"
#include "core/Geometry/PixelPoint.h"
#include "core/Geometry/PixelRect.h"
#include "core/Geometry/Size.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <optional>

class QImage;

namespace kelvra {

// The plain pixel buffer every analysis of a captured picture reads:
// premultiplied sRGB RGBA, 4 bytes per pixel, rows from the top, no padding.
// A value: copies are independent (the bytes are shared until one copy
// writes). Pixel reads neither allocate nor copy.
class PixelImage {
public:
    PixelImage() = default;
    // Precondition: data holds exactly width x height x 4 bytes.
    PixelImage(std::int64_t width, std::int64_t height, double scale, QByteArray data);

    // Any QImage converted to premultiplied sRGB RGBA with its top row first.
    // No image when it is null or either side is 0.
    static std::optional<PixelImage> fromQImage(const QImage& image, double scale);
    // Every pixel holds the colour's four bytes as given.
    static PixelImage filled(std::int64_t width, std::int64_t height, double scale, RGBA8 color);

    std::int64_t width() const { return m_width; }
    std::int64_t height() const { return m_height; }
    double scale() const { return m_scale; }
    const QByteArray& data() const { return m_data; }
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(m_data.constData()); }
    std::int64_t bytesPerRow() const { return m_width * 4; }
    Size pointSize() const { return Size{double(m_width) / m_scale, double(m_height) / m_scale}; }
    PixelRect pixelBounds() const { return PixelRect{0, 0, m_width, m_height}; }
    bool isEmpty() const { return m_width <= 0 || m_height <= 0; }

    bool contains(PixelPoint p) const { return p.x >= 0 && p.x < m_width && p.y >= 0 && p.y < m_height; }

    // Precondition: contains(p).
    RGBA8 rgba(PixelPoint p) const
    {
        RGBA8 color;
        std::memcpy(&color, bytes() + (p.y * m_width + p.x) * 4, 4);
        return color;
    }
    RGBA8 rgba(std::int64_t x, std::int64_t y) const { return rgba(PixelPoint{x, y}); }
    // The pixel at p with its column and row clamped into the image.
    // Precondition: the image is not empty.
    RGBA8 rgbaClamped(PixelPoint p) const;

    // A copy with the part of the rectangle inside the image painted.
    PixelImage filling(const PixelRect& rect, RGBA8 color) const;
    // Writes one pixel in place. Precondition: contains(p).
    void setRGBA(PixelPoint p, RGBA8 color);

    // A QImage over a copy of the bytes (premultiplied RGBA, sRGB).
    QImage toQImage() const;
    // A read-only QImage over these very bytes (premultiplied RGBA, sRGB),
    // which it keeps alive: no copy, however tall the image. Painting into
    // it, or any other write, makes the QImage copy them first.
    QImage wrappedInQImage() const;

    friend bool operator==(const PixelImage& a, const PixelImage& b)
    {
        return a.m_width == b.m_width && a.m_height == b.m_height && a.m_scale == b.m_scale && a.m_data == b.m_data;
    }

private:
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    double m_scale = 1;
    QByteArray m_data;
};

} // namespace kelvra
