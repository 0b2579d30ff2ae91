#include "core/Rendering/CoverageMask.h"

#include "core/Rendering/AlphaPlane.h"
#include "core/Rendering/DeviceLayer.h"

#include <QPainter>

#include <array>
#include <cstdint>

namespace kelvra {

namespace {

// The colour at every coverage, premultiplied: tinting a block is then one
// look-up per pixel.
std::array<QRgb, 256> tints(const QColor& color)
{
    const QRgb premultiplied = qPremultiply(color.rgba());
    const auto scaled = [](int channel, int coverage) { return (channel * coverage + 127) / 255; };
    std::array<QRgb, 256> table{};
    for (int a = 0; a < 256; ++a)
        table[std::size_t(a)] = qRgba(scaled(qRed(premultiplied), a), scaled(qGreen(premultiplied), a),
                                      scaled(qBlue(premultiplied), a), scaled(qAlpha(premultiplied), a));
    return table;
}

// The colour over one block of the mask's coverage, into the same block of
// `tinted`.
void tint(const AlphaPlane& mask, const QRect& block, const std::array<QRgb, 256>& table, QImage& tinted)
{
    for (int y = 0; y < block.height(); ++y) {
        const std::uint8_t* coverage = mask.row(block.top() + y) + block.left();
        auto* target = reinterpret_cast<QRgb*>(tinted.scanLine(block.top() + y)) + block.left();
        for (int x = 0; x < block.width(); ++x)
            target[x] = table[coverage[x]];
    }
}

// The alpha channel of a premultiplied layer. QImage::convertToFormat hands
// a layer of more than 64k pixels to Qt's thread pool, whose hand-over costs
// more than this loop.
QImage alphaOf(const QImage& layer)
{
    QImage alpha(layer.size(), QImage::Format_Alpha8);
    if (alpha.isNull())
        return alpha;
    for (int y = 0; y < layer.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        std::uint8_t* target = alpha.scanLine(y);
        for (int x = 0; x < layer.width(); ++x)
            target[x] = std::uint8_t(qAlpha(source[x]));
    }
    return alpha;
}

} // namespace

std::optional<CoverageMask> CoverageMask::of(const QPainter& painter, const Rect& extent, int pad, QPoint reach,
                                             const std::function<void(QPainter&)>& content)
{
    // Qt paints into 32-bit pixels many times faster than into 8-bit alpha,
    // so the content goes there and only its alpha is kept.
    const std::optional<DeviceLayer> layer = DeviceLayer::of(painter, extent, pad, reach, content);
    if (!layer)
        return std::nullopt;
    CoverageMask mask{alphaOf(layer->pixels), layer->origin};
    if (mask.alpha.isNull())
        return std::nullopt;
    return mask;
}

void CoverageMask::fill(QPainter& painter, const QColor& color, QPointF offset) const
{
    // Only read: constBits leaves a shared image shared.
    const AlphaPlane mask{const_cast<std::uint8_t*>(alpha.constBits()), std::size_t(alpha.bytesPerLine()),
                          alpha.width(), alpha.height()};
    QImage tinted(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    if (tinted.isNull())
        return;
    const std::array<QRgb, 256> table = tints(color);
    // Empty blocks are neither tinted nor blended: a large frame's shadow
    // has nothing inside it.
    DeviceLayer::blit(painter, tinted, origin + offset.toPoint(), [&](const QRect& block) {
        if (mask.isZero(block.left(), block.top(), block.width(), block.height()))
            return true;
        tint(mask, block, table, tinted);
        return false;
    });
}

} // namespace kelvra
