#include "core/Rendering/DeviceLayer.h"

#include "core/Rendering/AlphaPlane.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelvra {

namespace {

// Device pixels from the painter's current units. Qt's combined transform
// already holds the device's pixel ratio (a widget on a scale-2 screen, an
// image with a ratio of 2): it must not be applied twice.
QTransform deviceTransform(const QPainter& painter) { return painter.combinedTransform(); }

// Whether a block of a premultiplied image is wholly transparent: its
// bytes, four to a pixel, are all 0.
bool isClear(const QImage& image, const QRect& block)
{
    // Only read: constBits leaves a shared image shared.
    const AlphaPlane bytes{const_cast<std::uint8_t*>(image.constBits()), std::size_t(image.bytesPerLine()),
                           image.width() * 4, image.height()};
    return bytes.isZero(block.left() * 4, block.top(), block.width() * 4, block.height());
}

} // namespace

std::optional<DeviceLayer> DeviceLayer::of(const QPainter& painter, const Rect& extent, int pad, QPoint reach,
                                           const std::function<void(QPainter&)>& content)
{
    if (!content || !extent.isFinite() || extent.isNull())
        return std::nullopt;
    const QTransform toDevice = deviceTransform(painter);
    const int reachX = pad + std::abs(reach.x());
    const int reachY = pad + std::abs(reach.y());
    // A repaint of a small area (a canvas under a pointer) makes a small
    // layer, however large the shape.
    const QRect device = reachablePixels(painter).adjusted(-reachX, -reachY, reachX, reachY);
    // One pixel more on every side for the antialiased rim.
    const QRect area = toDevice.mapRect(extent.standardized().toQRectF()).toAlignedRect().adjusted(-1, -1, 1, 1) &
                       device;
    if (area.isEmpty())
        return std::nullopt;

    const QPoint origin = area.topLeft() - QPoint(pad, pad);
    QImage layer(area.width() + 2 * pad, area.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return std::nullopt;
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter.renderHints());
        layerPainter.setWorldTransform(toDevice * QTransform::fromTranslate(-origin.x(), -origin.y()));
        content(layerPainter);
    }
    return DeviceLayer{layer, origin};
}

QRect DeviceLayer::reachablePixels(const QPainter& painter)
{
    const double ratio = painter.device()->devicePixelRatio();
    QRect pixels(0, 0, int(std::ceil(painter.device()->width() * ratio)),
                 int(std::ceil(painter.device()->height() * ratio)));
    if (painter.hasClipping())
        pixels &= deviceTransform(painter).mapRect(painter.clipBoundingRect()).toAlignedRect();
    return pixels;
}

void DeviceLayer::paintShape(QPainter& painter, const Rect& extent, const QColor& color,
                             const std::function<void(QPainter&)>& content)
{
    if (!content)
        return;
    if (color.alpha() == 255 && painter.opacity() >= 1) {
        content(painter);
        return;
    }
    // Painted over the layer's transparency in Source mode, the drawing
    // lands there premultiplied, exactly as it would over the picture, and
    // Qt blends opaque and Source spans on this thread.
    const std::optional<DeviceLayer> layer = of(painter, extent, 0, QPoint(), [&](QPainter& layerPainter) {
        layerPainter.setCompositionMode(QPainter::CompositionMode_Source);
        content(layerPainter);
    });
    if (layer)
        layer->draw(painter);
}

void DeviceLayer::draw(QPainter& painter) const
{
    QImage image = pixels;
    blit(painter, image, origin, [&](const QRect& block) { return isClear(image, block); });
}

void DeviceLayer::blit(QPainter& painter, QImage& image, QPoint at, const std::function<bool(const QRect&)>& isEmpty)
{
    // Drawn one image pixel to one device pixel.
    const double ratio = painter.device()->devicePixelRatio();
    image.setDevicePixelRatio(ratio);
    const auto put = [&](const QRect& run) {
        if (!run.isEmpty())
            painter.drawImage(QPointF(at + run.topLeft()) / ratio, image, QRectF(run));
    };
    painter.save();
    painter.resetTransform();
    // Band by band; within a band, neighbouring blocks that are not empty
    // are blended as one run.
    for (int y = 0; y < image.height(); y += bandHeight) {
        const int rows = std::min(bandHeight, image.height() - y);
        QRect run;
        for (int x = 0; x < image.width(); x += blockWidth) {
            const QRect block(x, y, std::min(blockWidth, image.width() - x), rows);
            if (isEmpty && isEmpty(block)) {
                put(run);
                run = QRect();
            } else {
                run = run.isEmpty() ? block : run.united(block);
            }
        }
        put(run);
    }
    painter.restore();
}

} // namespace kelvra
