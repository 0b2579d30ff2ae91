#include "core/Rendering/ChromeShadows.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <cmath>
#include <compare>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace kelvra {

namespace {

// Sprites as long as shadows of this reach fit them; beyond it (a blur of
// hundreds of pixels) the caller casts the shadow itself.
constexpr int largestMargin = 256;
// Kept at most; a zoom gesture makes a new size at each step, so past this
// the cache starts over rather than grow.
constexpr std::size_t keptSprites = 64;

struct Key {
    int kind = 0; // 0: a frame's shadow, 1: a handle
    long size = 0; // line width or radius, 64ths of a device pixel
    long sigma = 0; // 64ths of a device pixel
    QRgb shadowColor = 0;
    int strokeAlpha = 0;
    int phases = 0; // eighths of a device pixel, four bits each
    auto operator<=>(const Key&) const = default;
};

struct Cache {
    std::mutex mutex;
    std::map<Key, QImage> sprites;
    int blurs = 0;
};

Cache& cache()
{
    static Cache shared;
    return shared;
}

QImage spriteFor(const Key& key, const std::function<QImage()>& render)
{
    Cache& kept = cache();
    {
        const std::lock_guard lock(kept.mutex);
        if (const auto found = kept.sprites.find(key); found != kept.sprites.end())
            return found->second;
    }
    // Blurred outside the lock: two threads may both make the same sprite,
    // which costs time once and is never wrong.
    QImage sprite = render();
    const std::lock_guard lock(kept.mutex);
    ++kept.blurs;
    if (kept.sprites.size() >= keptSprites)
        kept.sprites.clear();
    kept.sprites.emplace(key, sprite);
    return sprite;
}

// The device scale of a transform that only scales (the same both ways)
// and translates; none for anything else.
std::optional<double> uniformScale(const QTransform& transform)
{
    if (transform.type() > QTransform::TxScale || transform.m11() != transform.m22() || !(transform.m11() > 0) ||
        !std::isfinite(transform.m11()))
        return std::nullopt;
    return transform.m11();
}

// A device coordinate as a whole pixel and the eighths beyond it.
struct Split {
    long pixel;
    int eighths;
};

Split split(double coordinate)
{
    const double whole = std::floor(coordinate);
    long pixel = long(whole);
    int eighths = int(std::lround((coordinate - whole) * 8));
    if (eighths == 8) {
        ++pixel;
        eighths = 0;
    }
    return {pixel, eighths};
}

bool usable(const SoftShadow& shadow)
{
    return shadow.offset.dx == 0 && shadow.offset.dy == 0 && shadow.blur > 0 && std::isfinite(shadow.blur);
}

// Draws a piece of a sprite onto whole device pixels, one sprite pixel to
// one device pixel (or one column or row stretched along an edge).
void put(QPainter& painter, const QTransform& toPainter, const QImage& sprite, const QRect& device, const QRect& source)
{
    if (device.width() <= 0 || device.height() <= 0)
        return;
    painter.drawImage(toPainter.mapRect(QRectF(device)), sprite, QRectF(source));
}

} // namespace

bool ChromeShadows::paintFrameShadow(QPainter& painter, const Rect& box, double lineWidth, const QColor& stroke,
                                     const SoftShadow& shadow)
{
    const QTransform toDevice = painter.combinedTransform();
    const std::optional<double> scale = uniformScale(toDevice);
    if (!scale || !usable(shadow) || !(lineWidth > 0) || !std::isfinite(lineWidth))
        return false;
    if (shadow.color.alpha() == 0 || stroke.alpha() == 0)
        return true;
    const double sigma = shadow.blur / 2 * *scale;
    const double width = lineWidth * *scale;
    const QRectF device = toDevice.mapRect(box.standardized().toQRectF());
    if (!std::isfinite(device.left()) || !std::isfinite(device.right()) || !std::isfinite(device.top()) ||
        !std::isfinite(device.bottom()) || std::abs(device.left()) > 1e9 || std::abs(device.right()) > 1e9 ||
        std::abs(device.top()) > 1e9 || std::abs(device.bottom()) > 1e9)
        return false;
    // How far the stroke and its blur reach from the frame's line.
    const double reach = std::ceil(3 * sigma) + 1 + std::ceil(width / 2) + 2;
    if (reach > largestMargin)
        return false;
    const int margin = int(reach);
    const Split left = split(device.left()), top = split(device.top());
    const Split right = split(device.right()), bottom = split(device.bottom());
    // Room for the edges' middle pieces between the corners.
    if (right.pixel - margin < left.pixel + margin + 1 || bottom.pixel - margin < top.pixel + margin + 1)
        return false;

    const Key key{0,
                  std::lround(width * 64),
                  std::lround(sigma * 64),
                  shadow.color.rgba(),
                  stroke.alpha(),
                  left.eighths | top.eighths << 4 | right.eighths << 8 | bottom.eighths << 12};
    // A frame whose sides lie `margin` pixels and more from each other's
    // reach, each side on the same eighth of a pixel as the real one's.
    const int side = 4 * margin + 3;
    const QImage sprite = spriteFor(key, [&] {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter spritePainter(&image);
        spritePainter.setRenderHint(QPainter::Antialiasing);
        const double x0 = margin + left.eighths / 8.0, y0 = margin + top.eighths / 8.0;
        const double x1 = 3 * margin + 2 + right.eighths / 8.0, y1 = 3 * margin + 2 + bottom.eighths / 8.0;
        QPainterPath frame;
        frame.addRect(QRectF(x0, y0, x1 - x0, y1 - y0));
        QPen pen(stroke, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        const SoftShadow onDevice{Vector{}, 2 * sigma, shadow.color};
        onDevice.cast(spritePainter, Rect(x0 - width, y0 - width, x1 - x0 + 2 * width, y1 - y0 + 2 * width),
                      [&](QPainter& shadowPainter) { shadowPainter.strokePath(frame, pen); });
        return image;
    });

    const QTransform toPainter = toDevice.inverted();
    const int corner = 2 * margin + 1;
    const int far = 2 * margin + 2; // the sprite's right and bottom corners
    const int middle = 2 * margin + 1;
    const int across = int(right.pixel - margin - (left.pixel + margin + 1));
    const int down = int(bottom.pixel - margin - (top.pixel + margin + 1));
    const int l = int(left.pixel), t = int(top.pixel), r = int(right.pixel), b = int(bottom.pixel);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    put(painter, toPainter, sprite, QRect(l - margin, t - margin, corner, corner), QRect(0, 0, corner, corner));
    put(painter, toPainter, sprite, QRect(r - margin, t - margin, corner, corner), QRect(far, 0, corner, corner));
    put(painter, toPainter, sprite, QRect(l - margin, b - margin, corner, corner), QRect(0, far, corner, corner));
    put(painter, toPainter, sprite, QRect(r - margin, b - margin, corner, corner), QRect(far, far, corner, corner));
    put(painter, toPainter, sprite, QRect(l + margin + 1, t - margin, across, corner), QRect(middle, 0, 1, corner));
    put(painter, toPainter, sprite, QRect(l + margin + 1, b - margin, across, corner), QRect(middle, far, 1, corner));
    put(painter, toPainter, sprite, QRect(l - margin, t + margin + 1, corner, down), QRect(0, middle, corner, 1));
    put(painter, toPainter, sprite, QRect(r - margin, t + margin + 1, corner, down), QRect(far, middle, corner, 1));
    painter.restore();
    return true;
}

bool ChromeShadows::paintHandle(QPainter& painter, Point centre, double radius, const SoftShadow& shadow)
{
    const QTransform toDevice = painter.combinedTransform();
    const std::optional<double> scale = uniformScale(toDevice);
    if (!scale || !usable(shadow) || !(radius > 0) || !std::isfinite(radius))
        return false;
    const double sigma = shadow.blur / 2 * *scale;
    const double deviceRadius = radius * *scale;
    const QPointF at = toDevice.map(QPointF(centre.x, centre.y));
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || std::abs(at.x()) > 1e9 || std::abs(at.y()) > 1e9)
        return false;
    const double reach = std::ceil(deviceRadius) + std::ceil(3 * sigma) + 2;
    if (reach > largestMargin)
        return false;
    const int margin = int(reach);
    const Split x = split(at.x()), y = split(at.y());
    const Key key{1, std::lround(deviceRadius * 64), std::lround(sigma * 64), shadow.color.rgba(), 255,
                  x.eighths | y.eighths << 4};
    const int side = 2 * margin + 2;
    const QImage sprite = spriteFor(key, [&] {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter spritePainter(&image);
        spritePainter.setRenderHint(QPainter::Antialiasing);
        const QPointF middle(margin + x.eighths / 8.0, margin + y.eighths / 8.0);
        const SoftShadow onDevice{Vector{}, 2 * sigma, shadow.color};
        onDevice.paint(spritePainter,
                       Rect(middle.x() - deviceRadius, middle.y() - deviceRadius, 2 * deviceRadius, 2 * deviceRadius),
                       [&](QPainter& discPainter) {
                           QPainterPath disc;
                           disc.addEllipse(middle, deviceRadius, deviceRadius);
                           discPainter.fillPath(disc, Qt::white);
                       });
        return image;
    });
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    put(painter, toDevice.inverted(), sprite, QRect(int(x.pixel) - margin, int(y.pixel) - margin, side, side),
        QRect(0, 0, side, side));
    painter.restore();
    return true;
}

int ChromeShadows::blurCount()
{
    Cache& kept = cache();
    const std::lock_guard lock(kept.mutex);
    return kept.blurs;
}

} // namespace kelvra
