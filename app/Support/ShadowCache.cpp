#include "app/Support/ShadowCache.h"

#include <QHashFunctions>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// The device pixels per painter unit: the scale of the painter's combined
// transform, which holds the device's pixel ratio too.
double deviceRatio(const QPainter& painter) { return std::sqrt(std::abs(painter.combinedTransform().determinant())); }

} // namespace

size_t qHash(const ShadowCache::Key& key, size_t seed)
{
    // +0.0 folds -0 into +0, which compare equal.
    return qHashMulti(seed, key.width + 0.0, key.height + 0.0, key.radius + 0.0, key.blur + 0.0, key.color,
                      key.ratio + 0.0);
}

ShadowCache& ShadowCache::shared()
{
    static ShadowCache cache;
    return cache;
}

ShadowCache::Sprite ShadowCache::render(const Key& key)
{
    // Three standard deviations (half the blur each) hold all but a trace.
    const double pad = std::ceil(3 * key.blur / 2) + 2;
    const double width = key.width + 2 * pad;
    const double height = key.height + 2 * pad;
    QImage image(std::max(1, int(std::ceil(width * key.ratio))), std::max(1, int(std::ceil(height * key.ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(key.ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF body(pad, pad, key.width, key.height);
        const SoftShadow shadow{Vector{}, key.blur, QColor::fromRgba(key.color)};
        shadow.cast(painter, Rect(body.x(), body.y(), body.width(), body.height()), [&](QPainter& shadowPainter) {
            QPainterPath path;
            path.addRoundedRect(body, key.radius, key.radius);
            shadowPainter.fillPath(path, Qt::black);
        });
    }
    return Sprite{std::move(image), pad};
}

void ShadowCache::paintRoundedRectShadow(QPainter& painter, const QRectF& rect, double radius, const SoftShadow& shadow)
{
    if (rect.isEmpty() || shadow.color.alpha() == 0 || !std::isfinite(shadow.blur) || shadow.blur < 0 ||
        !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return;
    const double ratio = deviceRatio(painter);
    if (!(ratio > 0) || !std::isfinite(ratio))
        return;
    const Key key{rect.width(), rect.height(),       std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2),
                  shadow.blur,  shadow.color.rgba(), ratio};
    Sprite sprite;
    {
        const std::lock_guard lock(m_mutex);
        if (const Sprite* found = m_sprites.object(key))
            sprite = *found;
    }
    if (sprite.image.isNull()) {
        // Blurred outside the lock: two threads may both make a new sprite,
        // which costs time once and is never wrong.
        sprite = render(key);
        const std::lock_guard lock(m_mutex);
        ++m_blurs;
        const qsizetype kilobytes = std::max<qsizetype>(1, sprite.image.sizeInBytes() / 1024);
        m_sprites.insert(key, new Sprite(sprite), kilobytes);
    }
    // The sprite's own size: its pixels were rounded up from the padded
    // rectangle, and stretching them by that fraction would smear the blur.
    const QRectF target(rect.x() - sprite.pad + shadow.offset.dx, rect.y() - sprite.pad + shadow.offset.dy,
                        sprite.image.width() / ratio, sprite.image.height() / ratio);
    // Pixel for pixel where the sprite falls on whole device pixels.
    const QPointF device = painter.combinedTransform().map(target.topLeft());
    const bool aligned = std::abs(device.x() - std::round(device.x())) < 1e-6 &&
                         std::abs(device.y() - std::round(device.y())) < 1e-6;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !aligned);
    painter.drawImage(target, sprite.image);
    painter.restore();
}

std::size_t ShadowCache::spriteCount() const
{
    const std::lock_guard lock(m_mutex);
    return std::size_t(m_sprites.size());
}

std::size_t ShadowCache::blurCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_blurs;
}

} // namespace kelvra
