#include "app/Editor/StretchedShadow.h"

#include "app/Support/ShadowCache.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace kelvra::StretchedShadow {

namespace {

struct Sprite {
    QImage image;
    // The rectangle inside the sprite, in painter units.
    double pad = 0;
    double side = 0;
};

double deviceRatio(const QPainter& painter) { return std::sqrt(std::abs(painter.combinedTransform().determinant())); }

// The side of the square whose shadow's middle is the same as an endless
// edge's: both corners and the blur's reach on either side, and a unit.
double coreSide(double radius, double blur) { return 2 * std::ceil(radius + reach(blur)) + 2; }

const Sprite& sprite(double radius, double blur, QRgb color, double ratio)
{
    using Key = std::tuple<double, double, QRgb, double>;
    static std::map<Key, Sprite> sprites;
    const Key key{radius, blur, color, ratio};
    auto found = sprites.find(key);
    if (found != sprites.end())
        return found->second;
    Sprite made;
    made.pad = std::ceil(reach(blur)) + 2;
    made.side = coreSide(radius, blur);
    const double extent = made.side + 2 * made.pad;
    made.image = QImage(int(std::ceil(extent * ratio)), int(std::ceil(extent * ratio)),
                        QImage::Format_ARGB32_Premultiplied);
    made.image.setDevicePixelRatio(ratio);
    made.image.fill(Qt::transparent);
    {
        QPainter painter(&made.image);
        ShadowCache::shared().paintRoundedRectShadow(painter, QRectF(made.pad, made.pad, made.side, made.side),
                                                     radius, SoftShadow{Vector{}, blur, QColor::fromRgba(color)});
    }
    // A handful of looks (a few radii at one ratio): never evicted.
    return sprites.emplace(key, std::move(made)).first->second;
}

} // namespace

double reach(double blur) { return 1.5 * std::max(0.0, blur); }

void paint(QPainter& painter, const QRectF& rect, double radius, const SoftShadow& shadow)
{
    if (rect.isEmpty() || shadow.color.alpha() == 0 || !(shadow.blur >= 0) || !std::isfinite(shadow.blur))
        return;
    const double limited = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    const double ratio = deviceRatio(painter);
    const double side = coreSide(limited, shadow.blur);
    if (rect.width() <= side || rect.height() <= side || !(ratio > 0) || !std::isfinite(ratio)) {
        ShadowCache::shared().paintRoundedRectShadow(painter, rect, limited, shadow);
        return;
    }
    const Sprite& s = sprite(limited, shadow.blur, shadow.color.rgba(), ratio);
    // Cut in sprite units at the middle: a leading part, one unit that is
    // stretched, a trailing part.
    const double lead = s.pad + s.side / 2 - 0.5;
    const double trail = s.pad + s.side / 2 - 0.5;
    const double extent = s.side + 2 * s.pad;
    const QRectF target = rect.translated(shadow.offset.dx, shadow.offset.dy).adjusted(-s.pad, -s.pad, s.pad, s.pad);
    const double xs[] = {0, lead, extent - trail, extent};
    const double ys[] = {0, lead, extent - trail, extent};
    const double txs[] = {target.left(), target.left() + lead, target.right() - trail, target.right()};
    const double tys[] = {target.top(), target.top() + lead, target.bottom() - trail, target.bottom()};
    // The window repaints strips in short bands, each a call: the pieces
    // that lie wholly outside what the painter may paint are left out (a
    // pixel more on every side for the rounding of a scaled piece).
    const std::optional<QRectF> paintable =
        painter.hasClipping() ? std::optional(painter.clipBoundingRect().adjusted(-1, -1, 1, 1)) : std::nullopt;
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF to(QPointF(txs[column], tys[row]), QPointF(txs[column + 1], tys[row + 1]));
            if (paintable && !paintable->intersects(to))
                continue;
            const QRectF from(QPointF(xs[column] * ratio, ys[row] * ratio),
                              QPointF(xs[column + 1] * ratio, ys[row + 1] * ratio));
            painter.drawImage(to, s.image, from);
        }
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

} // namespace kelvra::StretchedShadow
