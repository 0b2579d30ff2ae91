#include "core/Rendering/BackdropRenderer.h"

#include "core/Geometry/Rounding.h"
#include "core/Rendering/SoftShadow.h"

#include <QColorSpace>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra {

namespace {

QColor color(RGBA8 c) { return QColor(c.r, c.g, c.b, c.a); }

// The canvas side for an image side and a padding in pixels; none when it
// is empty or does not fit a QImage.
std::optional<int> canvasSide(int imageSide, std::int64_t padding)
{
    const std::int64_t side = saturatingAdd(imageSide, saturatingAdd(padding, padding));
    if (side <= 0 || side > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(side);
}

} // namespace

void BackdropRenderer::draw(BackdropFill fill, const Rect& rect, QPainter& painter)
{
    const std::vector<RGBA8> stops = colors(fill);
    if (stops.empty())
        return;
    if (stops.size() == 1) {
        painter.fillRect(rect.toQRectF(), color(stops.front()));
        return;
    }
    QLinearGradient gradient(QPointF(rect.minX(), rect.minY()), QPointF(rect.maxX(), rect.maxY()));
    for (std::size_t i = 0; i < stops.size(); ++i)
        gradient.setColorAt(double(i) / double(stops.size() - 1), color(stops[i]));
    // Not extended beyond its ends: the fill covers exactly the rectangle.
    painter.fillRect(rect.toQRectF(), gradient);
}

std::optional<QImage> BackdropRenderer::render(const QImage& image, double scale, const BackdropStyle& style,
                                               bool rounds)
{
    // The style comes from stored settings any tool can write: a padding or
    // scale that is not a number, or a canvas that cannot exist, is refused
    // rather than clamped.
    if (image.isNull() || !std::isfinite(scale) || !(scale > 0) || !std::isfinite(style.padding))
        return std::nullopt;
    const double paddingPixels = roundHalfAwayFromZero(style.padding * scale);
    if (!std::isfinite(paddingPixels))
        return std::nullopt;
    const std::int64_t padding = saturatingInt64(paddingPixels);
    const auto width = canvasSide(image.width(), padding);
    const auto height = canvasSide(image.height(), padding);
    if (!width || !height)
        return std::nullopt;
    QImage canvas(*width, *height, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    canvas.setColorSpace(QColorSpace(QColorSpace::SRgb));

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(style.fill, Rect(0, 0, *width, *height), painter);

    const Rect imageRect{double(padding), double(padding), double(image.width()), double(image.height())};
    const double halfShorterSide = std::min(image.width(), image.height()) / 2.0;
    const double cornerPixels = std::isfinite(style.cornerRadius) ? style.cornerRadius * scale : 0;
    const double radius = rounds ? std::min(halfShorterSide, cornerPixels) : 0;
    QPainterPath outline;
    if (radius > 0)
        outline.addRoundedRect(imageRect.toQRectF(), radius, radius);
    // The image as it lands: clipped to its rounded outline, one canvas pixel
    // per image pixel.
    const auto drawImage = [&](QPainter& imagePainter) {
        imagePainter.save();
        if (radius > 0)
            imagePainter.setClipPath(outline, Qt::IntersectClip);
        imagePainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        imagePainter.drawImage(QPointF(imageRect.minX(), imageRect.minY()), image);
        imagePainter.restore();
    };
    if (style.shadow) {
        // The clipped image casts its shadow as a whole, 12 points below.
        const SoftShadow shadow{Vector{0, BackdropStyle::shadowOffset * scale}, BackdropStyle::shadowBlur * scale,
                                QColor::fromRgbF(0, 0, 0, float(BackdropStyle::shadowOpacity))};
        shadow.cast(painter, imageRect, drawImage);
    }
    drawImage(painter);
    painter.end();
    return canvas;
}

} // namespace kelvra
