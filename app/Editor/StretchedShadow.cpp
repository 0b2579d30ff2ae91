#include "app/Editor/StretchedShadow.h"

#include "app/Support/ShadowCache.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <compare>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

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

// An edge's stretched piece as it lands on the device, kept for a shadow
// that only moves by whole device pixels (a pan): laid down one pixel to
// one pixel, it costs a fraction of stretching it again. A piece is kept
// the second time its place is asked for, so that a zoom's sizes, each
// seen once, are drawn as before.
struct EdgeKey {
    double radius = 0, blur = 0;
    QRgb color = 0;
    double ratio = 0;
    int piece = 0;
    // The piece's size on the device and where its top-left corner lies
    // within its device pixel.
    double width = 0, height = 0, phaseX = 0, phaseY = 0;
    auto operator<=>(const EdgeKey&) const = default;
};

constexpr std::size_t keptEdges = 16;

struct Edges {
    std::map<EdgeKey, QImage> kept;
    std::vector<EdgeKey> seen;
};

Edges& edges()
{
    static Edges shared;
    return shared;
}

// The device transform of a painter that only scales (the same both ways)
// and translates; none for anything else.
std::optional<QTransform> plainDeviceTransform(const QPainter& painter)
{
    const QTransform transform = painter.combinedTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() != transform.m22() || !(transform.m11() > 0))
        return std::nullopt;
    return transform;
}

// Draws one stretched edge piece: from what is kept when its place was asked
// for before, else as any piece.
void paintEdge(QPainter& painter, const QImage& sprite, const QRectF& to, const QRectF& from, EdgeKey key)
{
    const std::optional<QTransform> toDevice = plainDeviceTransform(painter);
    const QRectF device = toDevice ? toDevice->mapRect(to) : QRectF();
    const QRect pixels = device.toAlignedRect();
    if (!toDevice || pixels.isEmpty() || std::abs(device.left()) > 1e7 || std::abs(device.top()) > 1e7 ||
        double(pixels.width()) * pixels.height() > 16e6) {
        painter.drawImage(to, sprite, from);
        return;
    }
    key.width = device.width();
    key.height = device.height();
    key.phaseX = device.left() - pixels.left();
    key.phaseY = device.top() - pixels.top();
    Edges& kept = edges();
    auto found = kept.kept.find(key);
    if (found == kept.kept.end()) {
        if (std::find(kept.seen.begin(), kept.seen.end(), key) == kept.seen.end()) {
            if (kept.seen.size() >= keptEdges)
                kept.seen.erase(kept.seen.begin());
            kept.seen.push_back(key);
            painter.drawImage(to, sprite, from);
            return;
        }
        // Drawn as on the device, moved by whole pixels: the same pixels.
        QImage piece(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        piece.fill(Qt::transparent);
        {
            QPainter piecePainter(&piece);
            piecePainter.setTransform(*toDevice * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
            piecePainter.drawImage(to, sprite, from);
        }
        if (kept.kept.size() >= keptEdges)
            kept.kept.clear();
        found = kept.kept.emplace(key, std::move(piece)).first;
    }
    const QImage& piece = found->second;
    painter.save();
    painter.resetTransform();
    // What is left is the device's pixel ratio.
    const double ratio = painter.combinedTransform().m11();
    painter.drawImage(QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(piece.size()) / ratio), piece,
                      QRectF(piece.rect()));
    painter.restore();
}

} // namespace

double reach(double blur) { return 1.5 * std::max(0.0, blur); }

std::optional<double> evenPastEnds(const QRectF& rect, double radius, const SoftShadow& shadow)
{
    if (rect.isEmpty() || !(shadow.blur >= 0) || !std::isfinite(shadow.blur))
        return std::nullopt;
    const double limited = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    const double side = coreSide(limited, shadow.blur);
    if (rect.width() <= side || rect.height() <= side)
        return std::nullopt;
    // The stretched middle begins half a sprite in from the rectangle grown
    // by the sprite's padding, which paint() cuts at the same place.
    return side / 2 - 0.5;
}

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
            // The four edges are stretched, the corners not; the middle is
            // mostly under what casts the shadow.
            if ((row == 1) != (column == 1))
                paintEdge(painter, s.image, to, from,
                          EdgeKey{limited, shadow.blur, shadow.color.rgba(), ratio, row * 3 + column});
            else
                painter.drawImage(to, s.image, from);
        }
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

} // namespace kelvra::StretchedShadow
