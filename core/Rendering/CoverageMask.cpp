#include "CoverageMask.h"

#include "Rendering/AlphaPlane.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <cstdint>

namespace kelvra {

namespace {

// Device pixels from the painter's current units: its transform and the
// device's pixel ratio (the painter maps logical pixels to device pixels
// itself, after the transform).
QTransform deviceTransform(const QPainter& ctx)
{
    const double ratio = ctx.device()->devicePixelRatio();
    return ctx.combinedTransform() * QTransform::fromScale(ratio, ratio);
}

// The colour over one block of the mask's coverage, premultiplied, into the
// top-left corner of `tile`.
void tint(const AlphaPlane& mask, const QRect& block, const QColor& color, QImage& tile)
{
    const QRgb premultiplied = qPremultiply(color.rgba());
    const std::uint32_t channels[4] = {std::uint32_t(qRed(premultiplied)), std::uint32_t(qGreen(premultiplied)),
                                       std::uint32_t(qBlue(premultiplied)), std::uint32_t(qAlpha(premultiplied))};
    const auto scaled = [](std::uint32_t channel, std::uint32_t coverage) {
        return int((channel * coverage + 127) / 255);
    };
    for (int y = 0; y < block.height(); ++y) {
        const std::uint8_t* coverage = mask.row(block.top() + y) + block.left();
        auto* target = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < block.width(); ++x) {
            const std::uint32_t a = coverage[x];
            target[x] = qRgba(scaled(channels[0], a), scaled(channels[1], a), scaled(channels[2], a),
                              scaled(channels[3], a));
        }
    }
}

} // namespace

std::optional<CoverageMask> CoverageMask::of(const QPainter& ctx, const Rect& extent, int pad, QPoint reach,
                                             const std::function<void(QPainter&)>& content)
{
    if (!content || !extent.isFinite() || extent.isNull())
        return std::nullopt;
    const QTransform toDevice = deviceTransform(ctx);
    const double ratio = ctx.device()->devicePixelRatio();
    const int reachX = pad + std::abs(reach.x());
    const int reachY = pad + std::abs(reach.y());
    const QRect device = QRect(0, 0, int(std::ceil(ctx.device()->width() * ratio)),
                               int(std::ceil(ctx.device()->height() * ratio)))
                             .adjusted(-reachX, -reachY, reachX, reachY);
    // One pixel more on every side for the antialiased rim.
    const QRect area = toDevice.mapRect(extent.standardized().toQRectF()).toAlignedRect().adjusted(-1, -1, 1, 1) &
                       device;
    if (area.isEmpty())
        return std::nullopt;

    // Qt paints into 32-bit pixels many times faster than into 8-bit alpha,
    // so the content goes there and only its alpha is kept.
    const QPoint origin = area.topLeft() - QPoint(pad, pad);
    QImage layer(area.width() + 2 * pad, area.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return std::nullopt;
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHints(ctx.renderHints());
        painter.setWorldTransform(toDevice * QTransform::fromTranslate(-origin.x(), -origin.y()));
        content(painter);
    }
    CoverageMask mask{layer.convertToFormat(QImage::Format_Alpha8), origin};
    if (mask.alpha.isNull())
        return std::nullopt;
    return mask;
}

void CoverageMask::fill(QPainter& ctx, const QColor& color, QPointF offset) const
{
    // Block by block, leaving out empty ones: a large frame's shadow has
    // nothing inside it, and small tiles stay in the cache.
    constexpr int tileSize = 64;
    // Only read: constBits leaves a shared image shared.
    const AlphaPlane mask{const_cast<std::uint8_t*>(alpha.constBits()), std::size_t(alpha.bytesPerLine()),
                          alpha.width(), alpha.height()};
    const double ratio = ctx.device()->devicePixelRatio();
    const QPoint shift = origin + offset.toPoint();
    QImage tile(tileSize, tileSize, QImage::Format_ARGB32_Premultiplied);
    tile.setDevicePixelRatio(ratio);
    ctx.save();
    ctx.resetTransform();
    for (int y = 0; y < mask.height; y += tileSize) {
        for (int x = 0; x < mask.width; x += tileSize) {
            const QRect block(x, y, std::min(tileSize, mask.width - x), std::min(tileSize, mask.height - y));
            if (mask.isZero(block.left(), block.top(), block.width(), block.height()))
                continue;
            tint(mask, block, color, tile);
            ctx.drawImage(QPointF(shift + block.topLeft()) / ratio, tile, QRectF(QPointF(0, 0), block.size()));
        }
    }
    ctx.restore();
}

} // namespace kelvra
