#include "core/Rendering/ChromeShadows.h"

#include "core/Rendering/BufferPixels.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <vector>

namespace kelvra {

namespace {

// Sprites as long as shadows of this reach fit them; beyond it (a blur of
// hundreds of pixels) the caller casts the shadow itself.
constexpr int largestMargin = 256;
// A rounded frame's sprite is four times this across at most: larger
// corners are filled whole, as often as not at less cost than the sprite.
constexpr int largestOutlineMargin = 64;
// How far a rounded frame's flattened arcs stray from the circle, in device
// pixels.
constexpr double outlineTolerance = 0.1;
// Kept at most; a zoom gesture makes a new size at each step, so past this
// the cache starts over rather than grow.
constexpr std::size_t keptSprites = 64;

enum class Kind { frameShadow, handle, frameStroke, roundedFrame };

struct Key {
    Kind kind = Kind::frameShadow;
    long size = 0; // line width or radius, 64ths of a device pixel
    long sigma = 0; // 64ths of a device pixel
    QRgb shadowColor = 0;
    int strokeAlpha = 0;
    int phases = 0; // eighths of a device pixel, four bits each
    // A handle's ring, when the sprite holds it: its width in 64ths of a
    // device pixel and its colour.
    long ringWidth = 0;
    QRgb ringColor = 0;
    // Where a frame's stroke has its sides within their device pixels.
    std::array<double, 4> fractions{};
    // A rounded frame's corner radius, in 64ths of a device pixel, and how
    // far its sprite reaches from its sides.
    long radius = 0;
    int margin = 0;
    auto operator<=>(const Key&) const = default;
};

// How long a frame's edge pieces are: an edge is laid down piece after
// piece, one sprite pixel to one device pixel, and each piece laid down
// costs something of its own besides its pixels: a sprite's edges are drawn
// out as long as those of the frame it is made for, so that a frame of
// common size goes down in eight pieces. Within these bounds, and, unless
// as short as they go, in a quarter of a megabyte each at most: a sprite is
// kept with its strips, and a wide frame's would take megabytes.
constexpr int shortestEdge = 128;
constexpr int longestEdge = 2048;
constexpr int stripPixels = 64 * 1024;

// A sprite with, for a frame, its edges drawn out: `across` repeats the
// sprite's middle column along its width, for the top and bottom edges;
// `down` its middle row along its height, for the left and right.
struct Sprite {
    QImage image;
    QImage across;
    QImage down;
};

struct Cache {
    std::mutex mutex;
    std::map<Key, Sprite> sprites;
    int blurs = 0;
};

Cache& cache()
{
    static Cache shared;
    return shared;
}

Sprite spriteFor(const Key& key, const std::function<Sprite()>& render)
{
    Cache& kept = cache();
    {
        const std::lock_guard lock(kept.mutex);
        if (const auto found = kept.sprites.find(key); found != kept.sprites.end())
            return found->second;
    }
    // Blurred outside the lock: two threads may both make the same sprite,
    // which costs time once and is never wrong.
    Sprite sprite = render();
    const std::lock_guard lock(kept.mutex);
    // A frame's stroke is drawn, not blurred.
    if (key.kind != Kind::frameStroke && key.kind != Kind::roundedFrame)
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

// A device coordinate as a whole pixel and the fraction of one beyond it:
// to the nearest eighth, or exact.
struct Split {
    long pixel;
    double fraction;

    int eighths() const { return int(std::lround(fraction * 8)); }
};

enum class Precision { eighths, exact };

Split split(double coordinate, Precision precision)
{
    const double whole = std::floor(coordinate);
    Split part{long(whole), coordinate - whole};
    if (precision == Precision::eighths) {
        part.fraction = std::round(part.fraction * 8) / 8;
        if (part.fraction == 1) {
            ++part.pixel;
            part.fraction = 0;
        }
    }
    return part;
}

// Whether a frame's sides lie where a device can be drawn on.
bool placeable(const QRectF& device)
{
    const auto near = [](double side) { return std::isfinite(side) && std::abs(side) <= 1e9; };
    return near(device.left()) && near(device.right()) && near(device.top()) && near(device.bottom());
}

bool usable(const SoftShadow& shadow)
{
    return shadow.offset.dx == 0 && shadow.offset.dy == 0 && shadow.blur > 0 && std::isfinite(shadow.blur);
}

// The edges of a frame's sprite drawn out (see Sprite).
Sprite withEdges(QImage image, int middle, QSize edges)
{
    const int side = image.width();
    const int longest = std::max(shortestEdge, std::min(longestEdge, stripPixels / std::max(side, 1)));
    const int acrossLength = std::clamp(edges.width(), shortestEdge, longest);
    const int downLength = std::clamp(edges.height(), shortestEdge, longest);
    QImage across(acrossLength, side, image.format());
    QImage down(side, downLength, image.format());
    for (int y = 0; y < side; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::fill_n(reinterpret_cast<QRgb*>(across.scanLine(y)), acrossLength, row[middle]);
    }
    const QRgb* middleRow = reinterpret_cast<const QRgb*>(image.constScanLine(middle));
    for (int y = 0; y < downLength; ++y)
        std::copy_n(middleRow, side, reinterpret_cast<QRgb*>(down.scanLine(y)));
    return {std::move(image), std::move(across), std::move(down)};
}

// Lays sprite pieces down on whole device pixels, one sprite pixel to one
// device pixel, with the painter set to device pixels while it lives: Qt
// blends an image it need not scale many times faster than one it scales,
// even one scaled by exactly one. Where the painter paints on a buffer whose
// pixels can be written directly, the pieces are blended into it here: a
// frame's sides are strips a few pixels wide and hundreds high, and Qt sets
// up every row it blends anew.
class DevicePieces {
public:
    explicit DevicePieces(QPainter& painter) : m_painter(painter)
    {
        painter.save();
        painter.resetTransform();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // What is left is the device's pixel ratio.
        m_ratio = painter.combinedTransform().m11();
        // At a ratio off whole pixels the painter, clipped to a region,
        // samples a piece a pixel off here and there: it draws them all.
        if (painter.opacity() == 1 && painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
            m_ratio == std::round(m_ratio))
            m_direct = BufferPixels::buffer(painter, BufferPixels::OwnClip::rectangle);
    }
    ~DevicePieces() { m_painter.restore(); }
    DevicePieces(const DevicePieces&) = delete;
    DevicePieces& operator=(const DevicePieces&) = delete;

    // The piece `source` of the sprite with its top-left corner at device
    // pixel `at`.
    void put(const QImage& sprite, QPoint at, const QRect& source)
    {
        if (source.width() <= 0 || source.height() <= 0)
            return;
        if (m_direct) {
            const QRect placed(at + m_direct->origin, source.size());
            BufferPixels::blendImage(*m_direct, placed, placed, sprite, source);
            return;
        }
        m_painter.drawImage(QRectF(QPointF(at) / m_ratio, QSizeF(source.size()) / m_ratio), sprite, QRectF(source));
    }

    // Covers `device` with the piece of `strip` (which repeats along its
    // length, horizontally or vertically) that starts at `from`.
    void run(const QImage& strip, const QRect& device, QPoint from, Qt::Orientation along)
    {
        const bool horizontal = along == Qt::Horizontal;
        if (m_direct) {
            // Every line along a strip is its first: one line of it,
            // repeated, covers the edge in one go.
            const QRect placed = device.translated(m_direct->origin);
            BufferPixels::blendImage(*m_direct, placed, placed, strip,
                                     horizontal ? QRect(from.x(), from.y(), 1, device.height())
                                                : QRect(from.x(), from.y(), device.width(), 1));
            return;
        }
        const int length = horizontal ? device.width() : device.height();
        const int edgeLength = horizontal ? strip.width() : strip.height();
        for (int done = 0; done < length; done += edgeLength) {
            const int part = std::min(edgeLength, length - done);
            const QPoint at = device.topLeft() + (horizontal ? QPoint(done, 0) : QPoint(0, done));
            put(strip, at,
                horizontal ? QRect(from.x(), from.y(), part, device.height())
                           : QRect(from.x(), from.y(), device.width(), part));
        }
    }

private:
    QPainter& m_painter;
    qreal m_ratio = 1;
    std::optional<BufferPixels::Target> m_direct;
};

// A ring stroked around a handle's disc, in the painter's units.
struct Ring {
    double width = 0;
    QColor color;
};

// A handle's sprite and where it goes: a white disc over its shadow, with
// its ring when it has one.
struct HandleSprite {
    Key key;
    // The device pixel of its top-left corner, and its side.
    QPoint at;
    int side = 0;
    QPointF middle; // the disc's centre in the sprite
    double deviceRadius = 0;
    double sigma = 0;
    QColor shadowColor;
    std::optional<Ring> ring; // in device pixels

    QRect covered() const { return QRect(at, QSize(side, side)); }

    Sprite sprite() const
    {
        return spriteFor(key, [&] {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter spritePainter(&image);
            spritePainter.setRenderHint(QPainter::Antialiasing);
            QPainterPath disc;
            disc.addEllipse(middle, deviceRadius, deviceRadius);
            const SoftShadow onDevice{Vector{}, 2 * sigma, shadowColor};
            onDevice.paint(spritePainter,
                           Rect(middle.x() - deviceRadius, middle.y() - deviceRadius, 2 * deviceRadius,
                                2 * deviceRadius),
                           [&](QPainter& discPainter) { discPainter.fillPath(disc, Qt::white); });
            if (ring)
                spritePainter.strokePath(disc, QPen(ring->color, ring->width));
            return Sprite{image, {}, {}};
        });
    }
};

std::optional<HandleSprite> placeHandle(const QPainter& painter, Point centre, double radius, const SoftShadow& shadow,
                                        const std::optional<Ring>& ring)
{
    const QTransform toDevice = painter.combinedTransform();
    const std::optional<double> scale = uniformScale(toDevice);
    if (!scale || !usable(shadow) || !(radius > 0) || !std::isfinite(radius))
        return std::nullopt;
    if (ring && (!(ring->width > 0) || !std::isfinite(ring->width)))
        return std::nullopt;
    const double sigma = shadow.blur / 2 * *scale;
    const double deviceRadius = radius * *scale;
    const QPointF at = toDevice.map(QPointF(centre.x, centre.y));
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || std::abs(at.x()) > 1e9 || std::abs(at.y()) > 1e9)
        return std::nullopt;
    const double ringWidth = ring ? ring->width * *scale : 0;
    const double reach = std::ceil(deviceRadius + ringWidth / 2) + std::ceil(3 * sigma) + 2;
    if (reach > largestMargin)
        return std::nullopt;
    const int margin = int(reach);
    const Split x = split(at.x(), Precision::eighths), y = split(at.y(), Precision::eighths);
    HandleSprite handle;
    handle.key = Key{Kind::handle,
                     std::lround(deviceRadius * 64),
                     std::lround(sigma * 64),
                     shadow.color.rgba(),
                     255,
                     x.eighths() | y.eighths() << 4,
                     std::lround(ringWidth * 64),
                     ring ? ring->color.rgba() : 0};
    handle.side = 2 * margin + 2;
    handle.at = QPoint(int(x.pixel) - margin, int(y.pixel) - margin);
    handle.middle = QPointF(margin + x.fraction, margin + y.fraction);
    handle.deviceRadius = deviceRadius;
    handle.sigma = sigma;
    handle.shadowColor = shadow.color;
    if (ring)
        handle.ring = Ring{ringWidth, ring->color};
    return handle;
}

// A frame's sides on the device, each as Split gives it.
struct FrameSides {
    Split left, top, right, bottom;

    static FrameSides of(const QRectF& device, Precision precision)
    {
        return {split(device.left(), precision), split(device.top(), precision), split(device.right(), precision),
                split(device.bottom(), precision)};
    }

    int eighths() const
    {
        return left.eighths() | top.eighths() << 4 | right.eighths() << 8 | bottom.eighths() << 12;
    }
    std::array<double, 4> fractions() const
    {
        return {left.fraction, top.fraction, right.fraction, bottom.fraction};
    }

    // Whether the edges' middle pieces have room between the corners.
    bool roomFor(int margin) const
    {
        return right.pixel - margin >= left.pixel + margin + 1 && bottom.pixel - margin >= top.pixel + margin + 1;
    }
};

// A frame drawn by `draw` into a sprite: a frame whose sides lie `margin`
// pixels and more from each other's reach, each side on the same step of a
// pixel as the real one's. `draw` gets the frame's rectangle in the
// sprite's pixels.
Sprite frameSprite(const Key& key, const FrameSides& sides, int margin,
                   const std::function<void(QPainter&, const QRectF&)>& draw)
{
    return spriteFor(key, [&] {
        const int side = 4 * margin + 3;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter spritePainter(&image);
        spritePainter.setRenderHint(QPainter::Antialiasing);
        const double x0 = margin + sides.left.fraction, y0 = margin + sides.top.fraction;
        const double x1 = 3 * margin + 2 + sides.right.fraction, y1 = 3 * margin + 2 + sides.bottom.fraction;
        draw(spritePainter, QRectF(x0, y0, x1 - x0, y1 - y0));
        spritePainter.end();
        // As long as this frame's edges between its corners (see putFrame).
        const auto edge = [&](long from, long to) { return int(std::clamp(to - from - 2 * margin - 1, 0L, 65536L)); };
        const QSize edges(edge(sides.left.pixel, sides.right.pixel), edge(sides.top.pixel, sides.bottom.pixel));
        return withEdges(std::move(image), 2 * margin + 1, edges);
    });
}

// A frame's sprite put together on the device: its corners where the
// frame's are, its edges drawn out between them.
void putFrame(DevicePieces& pieces, const Sprite& sprite, const FrameSides& sides, int margin)
{
    const int corner = 2 * margin + 1;
    const int far = 2 * margin + 2; // the sprite's right and bottom corners
    const int l = int(sides.left.pixel), t = int(sides.top.pixel);
    const int r = int(sides.right.pixel), b = int(sides.bottom.pixel);
    const int across = r - margin - (l + margin + 1);
    const int down = b - margin - (t + margin + 1);
    pieces.put(sprite.image, QPoint(l - margin, t - margin), QRect(0, 0, corner, corner));
    pieces.put(sprite.image, QPoint(r - margin, t - margin), QRect(far, 0, corner, corner));
    pieces.put(sprite.image, QPoint(l - margin, b - margin), QRect(0, far, corner, corner));
    pieces.put(sprite.image, QPoint(r - margin, b - margin), QRect(far, far, corner, corner));
    pieces.run(sprite.across, QRect(l + margin + 1, t - margin, across, corner), QPoint(0, 0), Qt::Horizontal);
    pieces.run(sprite.across, QRect(l + margin + 1, b - margin, across, corner), QPoint(0, far), Qt::Horizontal);
    pieces.run(sprite.down, QRect(l - margin, t + margin + 1, corner, down), QPoint(0, 0), Qt::Vertical);
    pieces.run(sprite.down, QRect(r - margin, t + margin + 1, corner, down), QPoint(far, 0), Qt::Vertical);
}

} // namespace

bool ChromeShadows::paintFrame(QPainter& painter, const Rect& box, double lineWidth, const QColor& stroke,
                               const SoftShadow& shadow)
{
    const QTransform toDevice = painter.combinedTransform();
    const std::optional<double> scale = uniformScale(toDevice);
    if (!scale || !usable(shadow) || !(lineWidth > 0) || !std::isfinite(lineWidth))
        return false;
    if (stroke.alpha() == 0)
        return true;
    const double sigma = shadow.blur / 2 * *scale;
    const double width = lineWidth * *scale;
    const QRectF device = toDevice.mapRect(box.standardized().toQRectF());
    if (!placeable(device))
        return false;
    // How far the stroke and its blur reach from the frame's line, and the
    // stroke alone with its antialiased rim.
    const double reach = std::ceil(3 * sigma) + 1 + std::ceil(width / 2) + 2;
    const int strokeMargin = int(std::ceil(width / 2)) + 2;
    if (reach > largestMargin)
        return false;
    const int margin = int(reach);
    // The shadow is soft: it is kept for sides on eighths of a pixel. The
    // stroke is kept for exactly where its sides lie within their pixels,
    // so that it shows what stroking the frame shows; a new one costs only
    // the stroke of a small frame.
    const FrameSides shadowSides = FrameSides::of(device, Precision::eighths);
    const FrameSides strokeSides = FrameSides::of(device, Precision::exact);
    if (!shadowSides.roomFor(margin) || !strokeSides.roomFor(strokeMargin))
        return false;
    QPen pen(stroke, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);

    DevicePieces pieces(painter);
    if (shadow.color.alpha() > 0) {
        const Key key{Kind::frameShadow, std::lround(width * 64), std::lround(sigma * 64), shadow.color.rgba(), stroke.alpha(),
                      shadowSides.eighths()};
        const SoftShadow onDevice{Vector{}, 2 * sigma, shadow.color};
        const Sprite sprite = frameSprite(key, shadowSides, margin, [&](QPainter& spritePainter, const QRectF& frame) {
            QPainterPath path;
            path.addRect(frame);
            onDevice.cast(spritePainter, Rect::fromQRectF(frame.adjusted(-width, -width, width, width)),
                          [&](QPainter& shadowPainter) { shadowPainter.strokePath(path, pen); });
        });
        putFrame(pieces, sprite, shadowSides, margin);
    }
    Key key{Kind::frameStroke, std::lround(width * 64), 0, stroke.rgba(), stroke.alpha()};
    key.fractions = strokeSides.fractions();
    const Sprite sprite = frameSprite(key, strokeSides, strokeMargin, [&](QPainter& spritePainter, const QRectF& frame) {
        QPainterPath path;
        path.addRect(frame);
        spritePainter.strokePath(path, pen);
    });
    putFrame(pieces, sprite, strokeSides, strokeMargin);
    return true;
}

bool ChromeShadows::paintRoundedFrame(QPainter& painter, const Rect& box, double radius, double lineWidth,
                                      const QColor& color)
{
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform toDevice = painter.combinedTransform();
    const std::optional<double> scale = uniformScale(toDevice);
    if (!scale || !(lineWidth > 0) || !std::isfinite(lineWidth) || !(radius >= 0) || !std::isfinite(radius))
        return false;
    const double width = lineWidth * *scale;
    const double deviceRadius = radius * *scale;
    const QRectF device = toDevice.mapRect(box.standardized().toQRectF());
    if (!placeable(device))
        return false;
    // Past the corners' arcs, and their antialiased rims, only the straight
    // sides pass.
    const double reach = std::ceil(deviceRadius + width / 2) + 2;
    if (reach > largestOutlineMargin)
        return false;
    const int margin = int(reach);
    const FrameSides sides = FrameSides::of(device, Precision::exact);
    if (!sides.roomFor(margin))
        return false;
    Key key{Kind::roundedFrame, std::lround(width * 64), 0, color.rgba(), color.alpha()};
    key.fractions = sides.fractions();
    key.radius = std::lround(deviceRadius * 64);
    key.margin = margin;
    // Filled over transparency in Source mode, the sprite holds the colour
    // premultiplied by the coverage: laid down, it blends as the fill would.
    const Sprite sprite = frameSprite(key, sides, margin, [&](QPainter& spritePainter, const QRectF& frame) {
        spritePainter.setCompositionMode(QPainter::CompositionMode_Source);
        spritePainter.fillPath(roundedFrameOutline(frame, deviceRadius, width, outlineTolerance), color);
    });
    DevicePieces pieces(painter);
    putFrame(pieces, sprite, sides, margin);
    return true;
}

QPainterPath ChromeShadows::roundedFrameOutline(const QRectF& box, double radius, double lineWidth, double tolerance)
{
    const QRectF rect = box.normalized();
    const double half = lineWidth / 2;
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    std::vector<QPointF> points;
    // A rounded rectangle's corners clockwise from the top right, each arc
    // as lines whose middles stray at most `tolerance` from the circle.
    const auto addRounded = [&](const QRectF& area, double r, bool reversed) {
        points.clear();
        const double segments = r > tolerance ? std::ceil(std::numbers::pi / 4 / std::acos(1 - tolerance / r)) : 1;
        const int steps = segments > 256 ? 256 : (segments >= 1 ? int(segments) : 1);
        const QPointF centres[] = {{area.right() - r, area.top() + r},
                                   {area.right() - r, area.bottom() - r},
                                   {area.left() + r, area.bottom() - r},
                                   {area.left() + r, area.top() + r}};
        for (int corner = 0; corner < 4; ++corner) {
            if (r <= 0) {
                points.push_back(centres[corner]);
                continue;
            }
            for (int i = 0; i <= steps; ++i) {
                const double angle = std::numbers::pi / 2 * i / steps;
                const double c = std::cos(angle) * r, s = std::sin(angle) * r;
                // The quarter from 12 o'clock (y down) turned a quarter on
                // at each corner.
                const QPointF turned[] = {{s, -c}, {c, s}, {-s, c}, {-c, -s}};
                points.push_back(centres[corner] + turned[corner]);
            }
        }
        if (reversed)
            std::reverse(points.begin(), points.end());
        outline.moveTo(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            outline.lineTo(points[i]);
        outline.closeSubpath();
    };
    addRounded(rect.adjusted(-half, -half, half, half), radius + half, false);
    const QRectF hole = rect.adjusted(half, half, -half, -half);
    if (hole.width() > 0 && hole.height() > 0)
        addRounded(hole, std::max(radius - half, 0.0), true);
    return outline;
}

bool ChromeShadows::paintHandle(QPainter& painter, Point centre, double radius, const SoftShadow& shadow)
{
    const std::optional<HandleSprite> handle = placeHandle(painter, centre, radius, shadow, std::nullopt);
    if (!handle)
        return false;
    DevicePieces(painter).put(handle->sprite().image, handle->at, QRect(0, 0, handle->side, handle->side));
    return true;
}

bool ChromeShadows::paintHandles(QPainter& painter, const std::vector<Point>& centres, double radius, double ringWidth,
                                 const QColor& ringColor, const SoftShadow& shadow)
{
    std::vector<HandleSprite> handles;
    const Ring ring{ringWidth, ringColor};
    for (const Point& centre : centres) {
        std::optional<HandleSprite> handle = placeHandle(painter, centre, radius, shadow, ring);
        if (!handle)
            return false;
        // Handles near enough for one's shadow to fall on another's ring:
        // all rings go over all discs, as the caller draws them.
        const QRect covered = handle->covered();
        for (const HandleSprite& other : handles)
            if (other.covered().intersects(covered))
                return false;
        handles.push_back(std::move(*handle));
    }
    DevicePieces pieces(painter);
    for (const HandleSprite& handle : handles)
        pieces.put(handle.sprite().image, handle.at, QRect(0, 0, handle.side, handle.side));
    return true;
}

int ChromeShadows::blurCount()
{
    Cache& kept = cache();
    const std::lock_guard lock(kept.mutex);
    return kept.blurs;
}

} // namespace kelvra
