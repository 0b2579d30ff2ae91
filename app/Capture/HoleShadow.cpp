#include "app/Capture/HoleShadow.h"

#include "core/Geometry/Rounding.h"
#include "core/Rendering/SoftShadow.h"

#include <QCache>
#include <QHashFunctions>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kelvra::HoleShadow {

namespace {

// Qt blends up to this many rows on the calling thread.
constexpr int bandRows = 90;

// Three standard deviations (half the blur each) hold all but a trace.
double pad() { return std::ceil(1.5 * blur) + 2; }

// Everything in device pixels.
struct SpriteKey {
    int bodyWidth;
    int bodyHeight;
    int topLeft, topRight, bottomLeft, bottomRight; // radii, whole device pixels
    int ratioPercent;
    bool operator==(const SpriteKey&) const = default;
};

size_t qHash(const SpriteKey& k, size_t seed)
{
    return qHashMulti(seed, k.bodyWidth, k.bodyHeight, k.topLeft, k.topRight, k.bottomLeft, k.bottomRight,
                      k.ratioPercent);
}

struct Sprite {
    QImage image;
    int pad = 0;    // device pixels around the body
    int offset = 0; // device pixels the shadow lies below the body
};

std::size_t g_blurs = 0;

QCache<SpriteKey, Sprite>& cache()
{
    // Counted in kilobytes: a few megabytes at most.
    static QCache<SpriteKey, Sprite> sprites(16 * 1024);
    return sprites;
}

Sprite render(const SpriteKey& key, double ratio)
{
    Sprite sprite;
    sprite.pad = int(std::ceil(pad() * ratio));
    sprite.offset = int(roundHalfAwayFromZero(offsetDown * ratio));
    QImage image(key.bodyWidth + 2 * sprite.pad, key.bodyHeight + 2 * sprite.pad + sprite.offset,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const CornerRadii radii{double(key.topLeft), double(key.topRight), double(key.bottomLeft), double(key.bottomRight)};
    const QPainterPath body = radii.path(Rect(sprite.pad, sprite.pad, key.bodyWidth, key.bodyHeight));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const SoftShadow shadow{Vector{0, double(sprite.offset)}, blur * ratio, QColor::fromRgbF(0, 0, 0, opacity)};
    shadow.cast(painter, Rect(0, 0, image.width(), image.height()), [&](QPainter& p) { p.fillPath(body, Qt::black); });
    // The hole itself shows the window, never the shadow.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(body, Qt::black);
    painter.end();
    sprite.image = std::move(image);
    ++g_blurs;
    return sprite;
}

// One axis of the nine slices: the sprite's spans and where they land.
struct Slice {
    int source;
    int sourceLength;
    int target;
    int targetLength;
};

// Splits one axis. The sprite's body is either the hole's own length (no
// stretching) or 2 × inner + 1, whose middle pixel is stretched.
std::vector<Slice> slices(int holeStart, int holeLength, int bodyLength, int inner, int before, int after)
{
    if (bodyLength == holeLength)
        return {{0, before + bodyLength + after, holeStart - before, before + bodyLength + after}};
    return {{0, before + inner, holeStart - before, before + inner},
            {before + inner, 1, holeStart + inner, holeLength - 2 * inner},
            {before + inner + 1, inner + after, holeStart + holeLength - inner, inner + after}};
}

} // namespace

double reach() { return pad() + offsetDown; }

namespace {

// The shadow of a hole laid out in device pixels: the sprite and where its
// slices go.
struct Laid {
    Sprite sprite;
    std::vector<Slice> columns;
    std::vector<Slice> rows;
};

// `toDevice` scales by `ratio` and may move.
std::optional<Laid> layOut(const QTransform& toDevice, const Rect& hole, const CornerRadii& radii)
{
    const double ratio = toDevice.m11();
    if (hole.isEmpty() || !hole.isFinite() || !(ratio > 0) || !std::isfinite(ratio))
        return std::nullopt;
    // Work on whole device pixels: the slices must meet without a seam.
    const QRectF device = toDevice.mapRect(hole.toQRectF());
    const int x = saturatingInt(roundHalfAwayFromZero(device.left()));
    const int y = saturatingInt(roundHalfAwayFromZero(device.top()));
    const int width = saturatingInt(roundHalfAwayFromZero(device.right())) - x;
    const int height = saturatingInt(roundHalfAwayFromZero(device.bottom())) - y;
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const double limit = std::min(width, height) / 2.0;
    const auto devicePixels = [&](double r) { return int(std::ceil(std::clamp(r * ratio, 0.0, limit))); };
    SpriteKey key{0,
                  0,
                  devicePixels(radii.topLeft),
                  devicePixels(radii.topRight),
                  devicePixels(radii.bottomLeft),
                  devicePixels(radii.bottomRight),
                  int(roundHalfAwayFromZero(ratio * 100))};
    // Past this far from a corner the blurred edge no longer feels the
    // corner: every row (or column) there is the same.
    const int largest = std::max({key.topLeft, key.topRight, key.bottomLeft, key.bottomRight});
    const int inner = largest + int(std::ceil(1.5 * blur * ratio)) + 1;
    key.bodyWidth = std::min(width, 2 * inner + 1);
    key.bodyHeight = std::min(height, 2 * inner + 1);

    Laid laid;
    if (const Sprite* found = cache().object(key)) {
        laid.sprite = *found;
    } else {
        laid.sprite = render(key, ratio);
        cache().insert(key, new Sprite(laid.sprite), std::max<qsizetype>(1, laid.sprite.image.sizeInBytes() / 1024));
    }
    laid.columns = slices(x, width, key.bodyWidth, inner, laid.sprite.pad, laid.sprite.pad);
    laid.rows = slices(y, height, key.bodyHeight, inner, laid.sprite.pad, laid.sprite.pad + laid.sprite.offset);
    return laid;
}

// Calls `put(target, source)` for each part of the slices that meets
// `within` (device pixels; everything when null): where it goes, and the
// part of the sprite it shows there, one row or column of it where it is
// stretched along the hole's edge.
template <typename Put>
void eachPart(const Laid& laid, const QRectF& within, Put put)
{
    for (std::size_t r = 0; r < laid.rows.size(); ++r) {
        for (std::size_t c = 0; c < laid.columns.size(); ++c) {
            // The middle of the middle lies inside the hole: nothing to draw.
            if (r == 1 && c == 1)
                continue;
            const Slice& col = laid.columns[c];
            const Slice& row = laid.rows[r];
            const QRectF target(col.target, row.target, col.targetLength, row.targetLength);
            if (!within.isNull() && !within.intersects(target))
                continue;
            // A tall slice in bands: Qt hands a blend of more rows to its
            // thread pool, whose hand-over costs more than a narrow slice.
            for (int top = 0; top < row.targetLength; top += bandRows) {
                const int rows = std::min(bandRows, row.targetLength - top);
                const QRectF band(col.target, row.target + top, col.targetLength, rows);
                if (!within.isNull() && !within.intersects(band))
                    continue;
                // A stretched slice repeats its one row; the others map row
                // for row.
                const bool stretched = row.sourceLength != row.targetLength;
                put(band.toRect(), QRect(col.source, stretched ? row.source : row.source + top, col.sourceLength,
                                         stretched ? row.sourceLength : rows));
            }
        }
    }
}

} // namespace

void paint(QPainter& painter, const Rect& hole, const CornerRadii& radii, const QRectF& within)
{
    const QTransform toDevice = painter.combinedTransform();
    if (toDevice.type() > QTransform::TxScale)
        return; // the overlay never rotates or shears its painter
    const double ratio = toDevice.m11();
    if (toDevice.m22() != ratio)
        return;
    const std::optional<Laid> laid = layOut(toDevice, hole, radii);
    if (!laid)
        return;
    painter.save();
    // Device pixels from here on.
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRectF withinDevice = within.isNull() ? QRectF() : toDevice.mapRect(within);
    eachPart(*laid, withinDevice, [&](const QRect& target, const QRect& source) {
        painter.drawImage(QRectF(target), laid->sprite.image, QRectF(source));
    });
    painter.restore();
}

void blend(const PicturePixels::Target& target, double ratio, const Rect& hole, const CornerRadii& radii,
           const QRect& within)
{
    const std::optional<Laid> laid = layOut(QTransform::fromScale(ratio, ratio), hole, radii);
    if (!laid)
        return;
    eachPart(*laid, QRectF(within), [&](const QRect& placed, const QRect& source) {
        PicturePixels::blendImage(target, placed.translated(target.origin), (placed & within).translated(target.origin),
                                  laid->sprite.image, source);
    });
}

std::size_t blurCount() { return g_blurs; }

} // namespace kelvra::HoleShadow
