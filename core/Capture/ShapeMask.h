#pragma once

#include "core/Capture/CornerRadii.h"
#include "core/Capture/PixelImage.h"
#include "core/Geometry/PixelRect.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

class QImage;

namespace kelvra {

// A window's outline: one alpha byte per pixel of the window's image, row 0
// at the top; 0 outside the window, 255 inside, values between on the
// anti-aliased edge. Captures keep it so that rounded corners stay
// transparent and the dimming, pins and exports follow the real shape.
class ShapeMask {
public:
    ShapeMask() = default;
    // Precondition: alpha holds exactly width x height bytes.
    ShapeMask(std::int64_t width, std::int64_t height, QByteArray alpha);

    // The alpha bytes of an image converted the way PixelImage::fromQImage
    // converts it. None when that conversion gives no image.
    static std::optional<ShapeMask> fromAlphaOf(const QImage& image);
    static ShapeMask fromAlphaOf(const PixelImage& image);
    // A filled, anti-aliased rounded rectangle. The radius is clamped to
    // 0...half the shorter side. None for an empty size or a radius that is
    // not a number.
    static std::optional<ShapeMask> roundedRect(std::int64_t width, std::int64_t height, double radius);

    // The four corner radii of an image with transparency, in its pixels.
    // Converts only the corner squares, so large windows cost no more than
    // small ones. Zero for an image without alpha.
    static CornerRadii cornerRadii(const QImage& image);

    std::int64_t width() const { return m_width; }
    std::int64_t height() const { return m_height; }
    const QByteArray& alpha() const { return m_alpha; }
    std::uint8_t at(std::int64_t x, std::int64_t y) const
    {
        return static_cast<std::uint8_t>(m_alpha.constData()[y * m_width + x]);
    }

    // Every byte is 255; an empty mask counts as opaque.
    bool isOpaque() const;
    // The part inside the rectangle; none when the overlap has no area.
    std::optional<ShapeMask> cropped(const PixelRect& rect) const;
    // The outline with its inside made fully opaque: bytes are rescaled so
    // that the largest becomes 255, then every pixel at least edge pixels
    // inside both its row's and its column's non-zero extent is set to 255.
    // Rows and columns without a non-zero byte stay as they are.
    ShapeMask solidInterior(std::int64_t edge) const;

    // An 8-bit grey image of the bytes, for clipping an exported image.
    QImage makeQImage() const;
    // An sRGB premultiplied image whose pixels are (a, a, a, a), for masking
    // a drawn layer.
    QImage makeAlphaImage() const;

    // The four radii in mask pixels (top left, top right, bottom left,
    // bottom right).
    CornerRadii cornerRadii() const;
    // One corner's radius, estimated from the transparent area inside a box
    // of up to 96 x 96 pixels at that corner as the cut-off of a quarter
    // circle. left: the minimum-x side; top: the row-0 side.
    double radius(bool left, bool top) const;

    friend bool operator==(const ShapeMask&, const ShapeMask&) = default;

private:
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    QByteArray m_alpha;
};

} // namespace kelvra
