#include "SoftShadow.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kelvra {

namespace {

constexpr int boxPasses = 3;

// The odd widths of three box filters whose succession comes closest to a
// Gaussian of `sigma` (the variance of a box of width w is (w² - 1) / 12).
std::array<int, boxPasses> boxWidths(double sigma)
{
    const double variance = sigma * sigma;
    int lower = int(std::floor(std::sqrt(12 * variance / boxPasses + 1)));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const double lowerCount = (12 * variance - boxPasses * lower * lower - 4 * boxPasses * lower - 3 * boxPasses) /
                              (-4.0 * lower - 4);
    const long count = std::lround(lowerCount);
    std::array<int, boxPasses> widths{};
    for (int i = 0; i < boxPasses; ++i)
        widths[std::size_t(i)] = i < count ? lower : lower + 2;
    return widths;
}

// Dividing a box sum by the box width, as a fixed-point multiply.
struct BoxAverage {
    explicit BoxAverage(int width) : factor(std::uint32_t(std::lround(65536.0 / width))) {}
    std::uint8_t operator()(std::uint32_t sum) const { return std::uint8_t(std::min<std::uint32_t>((sum * factor + 32768) >> 16, 255)); }
    std::uint32_t factor;
};

// One box pass along a row; what lies beyond the ends counts as 0.
void boxRow(const std::uint8_t* in, std::uint8_t* out, int length, int radius)
{
    const BoxAverage average(2 * radius + 1);
    std::uint32_t sum = 0;
    for (int x = 0; x < std::min(radius, length); ++x)
        sum += in[x];
    for (int x = 0; x < length; ++x) {
        if (x + radius < length)
            sum += in[x + radius];
        out[x] = average(sum);
        if (x - radius >= 0)
            sum -= in[x - radius];
    }
}

// One box pass down every column at once, row by row, so memory is read in
// its own order.
void boxColumns(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, int width, int height,
                int radius)
{
    const BoxAverage average(2 * radius + 1);
    std::vector<std::uint32_t> sums(std::size_t(width), 0);
    const auto row = [&](int y) { return in.data() + std::size_t(y) * std::size_t(width); };
    for (int y = 0; y < std::min(radius, height); ++y)
        for (int x = 0; x < width; ++x)
            sums[std::size_t(x)] += row(y)[x];
    for (int y = 0; y < height; ++y) {
        if (y + radius < height)
            for (int x = 0; x < width; ++x)
                sums[std::size_t(x)] += row(y + radius)[x];
        std::uint8_t* target = out.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            target[x] = average(sums[std::size_t(x)]);
        if (y - radius >= 0)
            for (int x = 0; x < width; ++x)
                sums[std::size_t(x)] -= row(y - radius)[x];
    }
}

// Device pixels from the painter's current units: its transform and the
// device's pixel ratio (the painter maps logical pixels to device pixels
// itself, after the transform).
QTransform deviceTransform(const QPainter& ctx)
{
    const double ratio = ctx.device()->devicePixelRatio();
    return ctx.combinedTransform() * QTransform::fromScale(ratio, ratio);
}

QImage alphaOf(const QImage& layer, int pad)
{
    QImage mask(layer.width() + 2 * pad, layer.height() + 2 * pad, QImage::Format_Alpha8);
    mask.fill(0);
    for (int y = 0; y < layer.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        std::uint8_t* target = mask.scanLine(y + pad) + pad;
        for (int x = 0; x < layer.width(); ++x)
            target[x] = std::uint8_t(qAlpha(source[x]));
    }
    return mask;
}

// The colour laid over the blurred alpha, premultiplied.
QImage tinted(const QImage& mask, const QColor& color)
{
    QImage shadow(mask.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb premultiplied = qPremultiply(color.rgba());
    const std::uint32_t channels[4] = {std::uint32_t(qRed(premultiplied)), std::uint32_t(qGreen(premultiplied)),
                                       std::uint32_t(qBlue(premultiplied)), std::uint32_t(qAlpha(premultiplied))};
    const auto scaled = [](std::uint32_t channel, std::uint32_t coverage) { return (channel * coverage + 127) / 255; };
    for (int y = 0; y < mask.height(); ++y) {
        const std::uint8_t* coverage = mask.constScanLine(y);
        auto* target = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            const std::uint32_t a = coverage[x];
            target[x] = qRgba(int(scaled(channels[0], a)), int(scaled(channels[1], a)), int(scaled(channels[2], a)),
                              int(scaled(channels[3], a)));
        }
    }
    return shadow;
}

} // namespace

void SoftShadow::blurAlpha(QImage& alpha, double sigma)
{
    if (alpha.format() != QImage::Format_Alpha8 || alpha.isNull() || !(sigma > 0) || !std::isfinite(sigma))
        return;
    const int width = alpha.width();
    const int height = alpha.height();
    const std::array<int, boxPasses> widths = boxWidths(sigma);

    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height));
    std::vector<std::uint8_t> rowA(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> rowB(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::memcpy(rowA.data(), alpha.constScanLine(y), std::size_t(width));
        for (int boxWidth : widths) {
            boxRow(rowA.data(), rowB.data(), width, boxWidth / 2);
            std::swap(rowA, rowB);
        }
        std::memcpy(pixels.data() + std::size_t(y) * std::size_t(width), rowA.data(), std::size_t(width));
    }
    std::vector<std::uint8_t> scratch(pixels.size());
    for (int boxWidth : widths) {
        boxColumns(pixels, scratch, width, height, boxWidth / 2);
        std::swap(pixels, scratch);
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(alpha.scanLine(y), pixels.data() + std::size_t(y) * std::size_t(width), std::size_t(width));
}

void SoftShadow::paint(QPainter& ctx, const Rect& extent, const std::function<void(QPainter&)>& content) const
{
    if (!content)
        return;
    const bool castsShadow = color.alpha() > 0 && std::isfinite(blur) && blur >= 0 &&
                             std::isfinite(offset.dx) && std::isfinite(offset.dy) && extent.isFinite();
    if (!castsShadow) {
        content(ctx);
        return;
    }

    const QTransform toDevice = deviceTransform(ctx);
    const double unit = std::sqrt(std::abs(toDevice.determinant()));
    const double sigma = blur / 2 * unit;
    const QPointF shift = toDevice.map(QPointF(offset.dx, offset.dy)) - toDevice.map(QPointF(0, 0));
    const int pad = int(std::ceil(3 * sigma)) + 1;

    // Only content whose ink or shadow can land on the device is drawn.
    const double ratio = ctx.device()->devicePixelRatio();
    const int reachX = pad + int(std::ceil(std::abs(shift.x())));
    const int reachY = pad + int(std::ceil(std::abs(shift.y())));
    const QRect device = QRect(0, 0, int(std::ceil(ctx.device()->width() * ratio)),
                               int(std::ceil(ctx.device()->height() * ratio)))
                             .adjusted(-reachX, -reachY, reachX, reachY);
    const QRect area = toDevice.mapRect(extent.standardized().toQRectF()).toAlignedRect().adjusted(-1, -1, 1, 1) &
                       device;
    if (area.isEmpty())
        return;

    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(ctx.renderHints());
        layerPainter.setWorldTransform(toDevice * QTransform::fromTranslate(-area.x(), -area.y()));
        content(layerPainter);
    }

    QImage mask = alphaOf(layer, pad);
    blurAlpha(mask, sigma);
    QImage shadow = tinted(mask, color);

    layer.setDevicePixelRatio(ratio);
    shadow.setDevicePixelRatio(ratio);
    ctx.save();
    ctx.resetTransform();
    ctx.drawImage(QPointF(area.x() - pad + shift.x(), area.y() - pad + shift.y()) / ratio, shadow);
    ctx.drawImage(QPointF(area.topLeft()) / ratio, layer);
    ctx.restore();
}

} // namespace kelvra
