#include "app/Capture/MagnifierDrawing.h"

#include "app/Capture/PicturePixels.h"
#include "app/Support/OverlayText.h"
#include "app/Support/Theme.h"
#include "core/Rendering/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace kelvra::MagnifierDrawing {

namespace {

// The last few values made for keys, for a drawing asked for the same ones
// over and over (a loupe at a fixed place of its layer), kept for every
// thread; a value is made under the lock.
template <typename Key, typename Value>
class RecentlyMade {
public:
    template <typename Make>
    Value get(const Key& key, Make make)
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& [kept, value] : m_kept)
            if (kept == key)
                return value;
        if (m_kept.size() >= 8)
            m_kept.erase(m_kept.begin());
        m_kept.emplace_back(key, make());
        return m_kept.back().second;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<Key, Value>> m_kept;
};

bool g_composedZoom = true;

constexpr double textInset = 10;
constexpr double swatchDiameter = 10;
constexpr double swatchAdvance = 16;

QPainterPath roundedCard(const QRectF& rect, double inset = 0)
{
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    return path;
}

// One axis of the card's placement.
double placeOnAxis(double cursor, double extent, double minimum, double maximum)
{
    double candidate = cursor + cursorDistance;
    if (maximum - edgeMargin < candidate + extent)
        candidate = cursor - cursorDistance - extent;
    return std::max(candidate, minimum + edgeMargin);
}

void drawGrid(QPainter& painter, int columnCount, const QRectF& zoomArea)
{
    QPainterPath grid;
    for (int j = 1; j < columnCount; ++j) {
        const double x = zoomArea.x() + j * zoom;
        grid.moveTo(x, zoomArea.top());
        grid.lineTo(x, zoomArea.bottom());
    }
    for (int i = 1; i < rows; ++i) {
        const double y = zoomArea.y() + i * zoom;
        grid.moveTo(zoomArea.left(), y);
        grid.lineTo(zoomArea.right(), y);
    }
    painter.strokePath(grid, QPen(QColor::fromRgbF(0, 0, 0, 0.1f), 0.5));
}

void frameCentre(QPainter& painter, int columnCount, const QRectF& zoomArea)
{
    const QRectF cell(zoomArea.x() + (columnCount / 2) * zoom, zoomArea.y() + (rows / 2) * zoom, zoom, zoom);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.55f), 0.5));
    painter.drawRect(cell.adjusted(-1.75, -1.75, 1.75, 1.75));
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawRect(cell.adjusted(-0.75, -0.75, 0.75, 0.75));
}

// What stays the same from one mouse move to the next, drawn once per card
// size and device ratio: beneath the pixels the shadow and the card, above
// them the grid, the framed centre cell, the divider and the border. Each is
// exactly what drawing those steps directly puts down (source-over layers
// compose the same either way).
struct CardLayers {
    QImage beneath;
    // The card's top-left corner inside `beneath`, in points.
    QPointF cardInBeneath;
    QImage above;
};

CardLayers makeLayers(int columnCount, double height, double ratio)
{
    const QRectF card(0, 0, columnCount * zoom, height);
    const QRectF zoomArea(0, 0, card.width(), zoomAreaHeight);
    const SoftShadow shadow{Vector{0, 4}, 14, QColor::fromRgbF(0, 0, 0, 0.45f)};
    const double pad = std::ceil(1.5 * shadow.blur) + 4 + 2;
    const auto layer = [ratio](QSizeF size) {
        QImage image(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        return image;
    };
    CardLayers layers{layer(card.size() + QSizeF(2 * pad, 2 * pad)), QPointF(pad, pad), layer(card.size())};
    {
        QPainter painter(&layers.beneath);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(pad, pad);
        shadow.cast(painter, Rect(0, 0, card.width(), card.height()),
                    [&](QPainter& p) { p.fillPath(roundedCard(card), Qt::black); });
        painter.fillPath(roundedCard(card), Theme::panel());
    }
    {
        QPainter painter(&layers.above);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.save();
        painter.setClipPath(roundedCard(card));
        drawGrid(painter, columnCount, zoomArea);
        frameCentre(painter, columnCount, zoomArea);
        painter.fillRect(QRectF(0, zoomArea.bottom(), card.width(), 0.5), QColor::fromRgbF(1, 1, 1, 0.1f));
        painter.restore();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.16f), 0.5));
        painter.drawPath(roundedCard(card, 0.25));
    }
    return layers;
}

// The layers per (columns, height, ratio), kept for the life of the process:
// a handful of card sizes ever occur.
CardLayers layersFor(int columnCount, double height, double ratio)
{
    struct Key {
        int columns;
        double height;
        double ratio;
        bool operator==(const Key&) const = default;
    };
    static std::mutex mutex;
    static std::vector<std::pair<Key, CardLayers>> cache;
    const Key key{columnCount, height, ratio};
    const std::lock_guard lock(mutex);
    for (const auto& [cached, layers] : cache)
        if (cached == key)
            return layers;
    if (cache.size() >= 32)
        cache.erase(cache.begin());
    cache.emplace_back(key, makeLayers(columnCount, height, ratio));
    return cache.back().second;
}

// Whether a point falls on whole device pixels.
bool onDevicePixels(const QPainter& painter, QPointF at)
{
    const QPointF device = painter.combinedTransform().map(at);
    return std::abs(device.x() - std::round(device.x())) < 1e-6 && std::abs(device.y() - std::round(device.y())) < 1e-6;
}

// Puts a layer (or the part `source` of it, in points) down at a point;
// where the point falls on whole device pixels, pixel for pixel.
void putLayer(QPainter& painter, const QImage& layer, QPointF at, const QRectF& source = QRectF())
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !onDevicePixels(painter, at));
    const QRectF part = source.isNull() ? QRectF(QPointF(0, 0), layer.deviceIndependentSize()) : source;
    const double ratio = layer.devicePixelRatio();
    painter.drawImage(QRectF(at + part.topLeft(), part.size()), layer,
                      QRectF(part.topLeft() * ratio, part.size() * ratio));
}

// The shadow and card beneath the pixels. Where opaque pixels will cover
// the zoom area below its rounded top corners, that part is left out: it
// would be painted over at once.
void putBeneath(QPainter& painter, const CardLayers& layers, const QRectF& card, bool pixelsCoverZoomArea)
{
    const QPointF at = card.topLeft() - layers.cardInBeneath;
    if (!pixelsCoverZoomArea || !onDevicePixels(painter, at)) {
        putLayer(painter, layers.beneath, at);
        return;
    }
    const QSizeF size = layers.beneath.deviceIndependentSize();
    const QPointF inset = layers.cardInBeneath;
    const double coveredTop = inset.y() + cornerRadius;
    const double coveredBottom = inset.y() + zoomAreaHeight;
    const double right = inset.x() + card.width();
    putLayer(painter, layers.beneath, at, QRectF(0, 0, size.width(), coveredTop));
    putLayer(painter, layers.beneath, at, QRectF(0, coveredTop, inset.x(), coveredBottom - coveredTop));
    putLayer(painter, layers.beneath, at, QRectF(right, coveredTop, size.width() - right, coveredBottom - coveredTop));
    putLayer(painter, layers.beneath, at, QRectF(0, coveredBottom, size.width(), size.height() - coveredBottom));
}

// The window with its target from the card's top-left corner.
std::optional<PixelWindow> pixelWindow(const Content& content, int columnCount)
{
    const QRectF zoomArea(0, 0, columnCount * zoom, zoomAreaHeight);
    if (content.source.isNull())
        return std::nullopt;
    const std::int64_t windowX = content.pixel.x - columnCount / 2; // toward zero
    const std::int64_t windowY = content.pixel.y - rows / 2;
    const std::int64_t left = std::max<std::int64_t>(windowX, 0);
    const std::int64_t top = std::max<std::int64_t>(windowY, 0);
    const std::int64_t right = std::min<std::int64_t>(windowX + columnCount, content.source.width());
    const std::int64_t bottom = std::min<std::int64_t>(windowY + rows, content.source.height());
    if (right <= left || bottom <= top)
        return std::nullopt;
    PixelWindow window;
    window.crop = content.source.copy(int(left), int(top), int(right - left), int(bottom - top));
    window.target = QRectF(zoomArea.x() + double(left - windowX) * zoom, zoomArea.y() + double(top - windowY) * zoom,
                           double(right - left) * zoom, double(bottom - top) * zoom);
    // A few hundred pixels at most: cheap to look at.
    window.opaque = !window.crop.hasAlphaChannel();
    if (!window.opaque && (window.crop.format() == QImage::Format_ARGB32_Premultiplied ||
                           window.crop.format() == QImage::Format_ARGB32)) {
        // The alpha read straight from the pixels: no converted copy.
        window.opaque = true;
        for (int y = 0; y < window.crop.height() && window.opaque; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(window.crop.constScanLine(y));
            for (int x = 0; x < window.crop.width() && window.opaque; ++x)
                window.opaque = qAlpha(row[x]) == 255;
        }
    } else if (!window.opaque) {
        const QImage argb = window.crop.convertToFormat(QImage::Format_ARGB32);
        window.opaque = true;
        for (int y = 0; y < argb.height() && window.opaque; ++y)
            for (int x = 0; x < argb.width() && window.opaque; ++x)
                window.opaque = qAlpha(argb.pixel(x, y)) == 255;
    }
    return window;
}

// The part of the card's rounded top inside `upper`. A loupe drawn at a
// fixed place of its own layer asks for the same one on every move: the
// last few are kept, a path intersection costing more than the fill.
QPainterPath topBand(const QRectF& upper, const QRectF& card)
{
    static RecentlyMade<std::pair<QRectF, QRectF>, QPainterPath> kept;
    return kept.get({upper, card}, [&] {
        QPainterPath band;
        band.addRect(upper);
        return band.intersected(roundedCard(card));
    });
}

// The card below its rounded top corners.
QRectF belowCorners(const QRectF& card)
{
    return QRectF(card.left(), card.top() + cornerRadius, card.width(), card.height() - cornerRadius);
}

// The top band of the pixels alone: inside the card's rounded top corners.
void drawPixelsTop(QPainter& painter, const PixelWindow& window, const QRectF& card)
{
    const QRectF target = window.target.translated(card.topLeft());
    const QRectF upper = target.intersected(QRectF(card.left(), card.top(), card.width(), cornerRadius));
    if (upper.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QBrush pixels(window.crop);
    pixels.setTransform(QTransform::fromScale(zoom, zoom) * QTransform::fromTranslate(target.x(), target.y()));
    painter.fillPath(topBand(upper, card), pixels);
}

// The pixels with hard edges, inside the card's rounded top corners; the
// rest of the window stays the card's colour. Below the corners they are an
// image drawn into a rectangle, along the top edge a textured fill of the
// rounded shape (cheaper than clipping the whole image to it).
void drawPixels(QPainter& painter, const PixelWindow& window, const QRectF& card)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRectF target = window.target.translated(card.topLeft());
    const QRectF lower = target.intersected(belowCorners(card));
    if (!lower.isEmpty())
        painter.drawImage(lower, window.crop, QRectF((lower.topLeft() - target.topLeft()) / zoom, lower.size() / zoom));
    drawPixelsTop(painter, window, card);
}

// Whether a length in points is a whole number of device pixels.
bool wholeDevicePixels(double points, double ratio)
{
    return std::abs(points * ratio - std::round(points * ratio)) < 1e-9;
}

// The zoom area below the card's rounded top corners, as device pixels of
// a card on whole device pixels: the window's pixels, each a square of
// whole device pixels, with the layer above them (the grid, the framed
// centre cell, the border's sides) laid over, in one pass instead of an
// enlarged picture and then a layer blended over it. The same pixels as the
// painter puts down: its enlarging samples each device pixel's centre, its
// source-over rounds as PicturePixels::blendOver does. It holds only for a
// window covering the zoom area with opaque pixels, a painter that neither
// fades, composes otherwise nor does more than scale, and a ratio that
// makes a source pixel whole device pixels; elsewhere the painter draws the
// steps.
bool composable(const QPainter& painter, const CardLayers& layers, const PixelWindow& window, int columnCount,
                QPointF origin)
{
    if (!g_composedZoom || painter.opacity() < 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform toDevice = painter.combinedTransform();
    const double ratio = toDevice.m11();
    if (toDevice.type() > QTransform::TxScale || !(ratio > 0) || toDevice.m22() != ratio ||
        !onDevicePixels(painter, origin) || !wholeDevicePixels(zoom, ratio) || !wholeDevicePixels(cornerRadius, ratio))
        return false;
    const QImage& crop = window.crop;
    const QImage& above = layers.above;
    const QImage::Format format = crop.format();
    return window.opaque && window.target == QRectF(0, 0, columnCount * zoom, zoomAreaHeight) &&
           crop.width() == columnCount && crop.height() == rows &&
           (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
            format == QImage::Format_ARGB32_Premultiplied) &&
           above.format() == QImage::Format_ARGB32_Premultiplied && above.devicePixelRatio() == ratio &&
           above.width() >= int(std::round(columnCount * zoom * ratio)) &&
           above.height() >= int(std::round(zoomAreaHeight * ratio));
}

// The composed zoom area below the corners, device pixels from the card's
// corner: row y (from the corner) written where `rowAt(y)` says, each row
// `columnCount` × 8 × ratio pixels from the card's left edge.
template <typename RowAt>
void composeZoom(const CardLayers& layers, const PixelWindow& window, int columnCount, double ratio, RowAt rowAt)
{
    const QImage& crop = window.crop;
    const QImage& above = layers.above;
    const int step = int(std::round(zoom * ratio));
    const int top = int(std::round(cornerRadius * ratio));
    const int bottom = rows * step;
    const int width = columnCount * step;
    std::vector<std::uint32_t> colours(static_cast<std::size_t>(width));
    const std::size_t rowBytes = std::size_t(width) * sizeof(std::uint32_t);
    int filledRow = -1;
    for (int y = top; y < bottom; ++y) {
        const int sourceRow = y / step;
        const auto* over = reinterpret_cast<const std::uint32_t*>(above.constScanLine(y));
        std::uint32_t* into = rowAt(y);
        if (sourceRow == filledRow && std::memcmp(over, above.constScanLine(y - 1), rowBytes) == 0) {
            // Inside a row of cells between the grid's lines, the row above
            // again.
            std::memcpy(into, rowAt(y - 1), rowBytes);
            continue;
        }
        if (sourceRow != filledRow) {
            // Opaque pixels: their own bits as premultiplied ones.
            const auto* source = reinterpret_cast<const std::uint32_t*>(crop.constScanLine(sourceRow));
            for (int column = 0; column < columnCount; ++column)
                std::fill_n(colours.begin() + std::ptrdiff_t(column) * step, step, source[column] | 0xff000000u);
            filledRow = sourceRow;
        }
        // The layer above over the pixels' colours, as the painter lays it.
        PicturePixels::blendOver(over, colours.data(), into, width);
    }
}

// The composed zoom area as a picture of its own, for the painter to copy.
QImage composedZoom(const CardLayers& layers, const PixelWindow& window, int columnCount, double ratio)
{
    const int top = int(std::round(cornerRadius * ratio));
    QImage zoomed(int(std::round(columnCount * zoom * ratio)), int(std::round(zoomAreaHeight * ratio)) - top,
                  QImage::Format_RGB32);
    zoomed.setDevicePixelRatio(ratio);
    composeZoom(layers, window, columnCount, ratio,
                [&](int y) { return reinterpret_cast<std::uint32_t*>(zoomed.scanLine(y - top)); });
    return zoomed;
}

// What the painter puts down of a composable card (composable()) before its
// swatch and texts, laid straight into its buffer (PicturePixels::buffer)
// where it may write there, at a whole ratio: the shadow and card beneath,
// the composed zoom area, the layer above. Only the top band of pixels
// inside the rounded corners is left to the painter. False, with nothing
// done, where the buffer cannot be written or the zoom area is not wholly
// to be painted; the buffer otherwise.
std::optional<PicturePixels::Target> putDirectly(QPainter& painter, const CardLayers& layers,
                                                 const PixelWindow& window, const QRectF& card)
{
    const QTransform toDevice = painter.combinedTransform();
    const double ratio = toDevice.m11();
    if (ratio < 1 || ratio != std::round(ratio))
        return std::nullopt;
    painter.save();
    painter.resetTransform();
    const std::optional<PicturePixels::Target> target = PicturePixels::buffer(painter);
    painter.restore();
    if (!target)
        return std::nullopt;
    const int scale = int(ratio);
    const QPointF corner = toDevice.map(card.topLeft());
    // The card's corner in the buffer.
    const QPoint at = QPoint(int(std::round(corner.x())), int(std::round(corner.y()))) + target->origin;
    const int width = int(std::round(card.width())) * scale;
    const int height = int(std::round(card.height())) * scale;
    const int top = int(std::round(cornerRadius)) * scale;
    const int bottom = int(std::round(zoomAreaHeight)) * scale;
    const QRect zoomPixels(at.x(), at.y() + top, width, bottom - top);
    if (!target->clip.contains(zoomPixels) || !target->buffer->rect().contains(zoomPixels))
        return std::nullopt;

    // Beneath: all of the layer but the zoom area below the corners.
    const QImage& beneath = layers.beneath;
    const QPoint inset = (layers.cardInBeneath * scale).toPoint();
    const QPoint beneathAt = at - inset;
    const QRect covered(inset.x(), inset.y() + top, width, bottom - top);
    const QRect whole = beneath.rect();
    for (const QRect& part : {QRect(0, 0, whole.width(), covered.top()),
                              QRect(0, covered.top(), covered.left(), covered.height()),
                              QRect(covered.right() + 1, covered.top(), whole.width() - covered.right() - 1,
                                    covered.height()),
                              QRect(0, covered.bottom() + 1, whole.width(), whole.height() - covered.bottom() - 1)}) {
        if (part.isEmpty())
            continue;
        const QRect placed = part.translated(beneathAt);
        PicturePixels::blendImage(*target, placed, placed, beneath, part);
    }
    // The zoom area, row by row into the buffer.
    uchar* const bits = target->buffer->bits();
    const qsizetype stride = target->buffer->bytesPerLine();
    composeZoom(layers, window, int(std::round(card.width() / zoom)), ratio, [&](int y) {
        return reinterpret_cast<std::uint32_t*>(bits + (at.y() + y) * stride) + at.x();
    });
    drawPixelsTop(painter, window, card);
    // Above: all of the layer but the zoom area below the corners, which
    // has it already.
    const QImage& above = layers.above;
    for (const QRect& part : {QRect(0, 0, above.width(), top), QRect(0, bottom, above.width(), height - bottom)}) {
        if (part.isEmpty())
            continue;
        const QRect placed = part.translated(at);
        PicturePixels::blendImage(*target, placed, placed, above, part);
    }
    return target;
}

// How much of each device pixel the swatch's dot covers, as the painter's
// antialiased fill rasterizes it under `toDevice`: the alpha of a white dot
// over `pixels` (device pixels from the painter's origin). Kept per ratio
// and place within a device pixel: a loupe on whole device pixels always
// has the same.
struct DotCoverage {
    QImage alpha;
    QRect pixels;
};

DotCoverage dotCoverage(const QRectF& dot, const QTransform& toDevice)
{
    const QRectF device = toDevice.mapRect(dot);
    const QRect pixels = device.toAlignedRect().adjusted(-1, -1, 1, 1);
    const QPointF phase = device.topLeft() - QPointF(pixels.topLeft());
    static RecentlyMade<std::tuple<double, QPointF, QSizeF>, QImage> kept;
    QImage alpha = kept.get({toDevice.m11(), phase, dot.size()}, [&] {
        QImage made(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        made.fill(Qt::transparent);
        QPainter painter(&made);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moved by whole device pixels only: the same coverage as in place.
        painter.setTransform(toDevice * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(dot);
        painter.end();
        return made;
    });
    return {std::move(alpha), pixels};
}

// The swatch's dot straight into the buffer: each pixel takes the colour
// scaled by its coverage, laid over as the painter's solid fill lays it.
void blendDot(const PicturePixels::Target& target, const QRectF& dot, const QTransform& toDevice,
              const QColor& colour)
{
    const DotCoverage coverage = dotCoverage(dot, toDevice);
    const QRgb premultiplied = qPremultiply(colour.rgba64()).toArgb32();
    QImage coloured(coverage.alpha.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < coloured.height(); ++y) {
        const auto* alphas = reinterpret_cast<const QRgb*>(coverage.alpha.constScanLine(y));
        auto* into = reinterpret_cast<QRgb*>(coloured.scanLine(y));
        for (int x = 0; x < coloured.width(); ++x)
            into[x] = PicturePixels::byteMul(premultiplied, std::uint32_t(qAlpha(alphas[x])));
    }
    const QRect placed = coverage.pixels.translated(target.origin);
    PicturePixels::blendImage(target, placed, placed, coloured, coloured.rect());
}

// A line of text centred on `centreY`: its glyphs' pictures laid straight
// into the buffer when the card went there, as the painter lays them.
void drawLine(QPainter& painter, const std::optional<PicturePixels::Target>& direct, const AttributedText& line,
              double left, double centreY)
{
    const QPointF topLeft(left, centreY - line.height() / 2);
    if (direct) {
        if (const auto pictures = line.pictures(painter.combinedTransform(), topLeft)) {
            for (const ScaledFont::GlyphPicture& picture : *pictures) {
                const QRect placed(picture.pixel + direct->origin, picture.image.size());
                PicturePixels::blendImage(*direct, placed, placed, picture.image, picture.image.rect());
            }
            return;
        }
    }
    line.draw(painter, topLeft);
}

double widthOfLines(const AttributedText& primary, const std::optional<AttributedText>& secondary, bool swatch)
{
    double width = std::ceil(primary.width()) + (swatch ? swatchAdvance : 0);
    if (secondary)
        width = std::max(width, std::ceil(secondary->width()));
    return std::max(width, 0.0);
}

// Where a window's pixels are opaque, drawn at `origin`.
std::optional<QRectF> opaqueWindowArea(const std::optional<PixelWindow>& pixels, int columnCount, QPointF origin)
{
    const QRectF zoomArea(origin, QSizeF(columnCount * zoom, zoomAreaHeight));
    if (!pixels || !pixels->opaque || pixels->target != QRectF(QPointF(0, 0), zoomArea.size()))
        return std::nullopt;
    // As drawPixels puts them down.
    return zoomArea.intersected(belowCorners(QRectF(origin, QSizeF(zoomArea.width(), heightWithSecondary))));
}

} // namespace

void setComposedZoom(bool on) { g_composedZoom = on; }

AttributedText primaryString(const QString& primary)
{
    return AttributedText{primary, OverlayText::font(11, QFont::Medium, true), QColor::fromRgbF(1, 1, 1, 0.95f)};
}

std::optional<AttributedText> secondaryString(const std::optional<QString>& secondary)
{
    if (!secondary)
        return std::nullopt;
    return AttributedText{*secondary, OverlayText::font(10.5, QFont::Normal, true), QColor::fromRgbF(1, 1, 1, 0.5f)};
}

double textWidth(const Content& content)
{
    return widthOfLines(primaryString(content.primary), secondaryString(content.secondary), content.swatch.has_value());
}

int columnsForTextWidth(double width)
{
    const int needed = int(std::ceil((std::max(width, 0.0) + 20) / zoom));
    return (needed < 16 ? 15 : needed) | 1;
}

int columns(const Content& content) { return columnsForTextWidth(textWidth(content)); }

QSizeF cardSize(const Content& content)
{
    return {columns(content) * zoom, content.secondary ? heightWithSecondary : heightWithoutSecondary};
}

QPointF cardOrigin(QPointF cursor, QSizeF size, const QRectF& bounds)
{
    return {placeOnAxis(cursor.x(), size.width(), bounds.left(), bounds.right()),
            placeOnAxis(cursor.y(), size.height(), bounds.top(), bounds.bottom())};
}

Card layOut(Content content)
{
    AttributedText primary = primaryString(content.primary);
    std::optional<AttributedText> secondary = secondaryString(content.secondary);
    Card card{std::move(content), std::move(primary), std::move(secondary), 15, std::nullopt};
    card.columns = columnsForTextWidth(widthOfLines(card.primary, card.secondary, card.content.swatch.has_value()));
    card.pixels = pixelWindow(card.content, card.columns);
    return card;
}

void draw(const Content& content, QPainter& painter, QPointF origin) { draw(layOut(content), painter, origin); }

void draw(const Card& laidOut, QPainter& painter, QPointF origin)
{
    const Content& content = laidOut.content;
    const int columnCount = laidOut.columns;
    const double height = content.secondary ? heightWithSecondary : heightWithoutSecondary;
    const QRectF card(origin, QSizeF(columnCount * zoom, height));
    const QRectF zoomArea(card.topLeft(), QSizeF(card.width(), zoomAreaHeight));
    const double ratio = std::sqrt(std::abs(painter.combinedTransform().determinant()));
    const CardLayers layers = layersFor(columnCount, height, ratio);

    const std::optional<PixelWindow>& pixels = laidOut.pixels;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool composed = pixels && composable(painter, layers, *pixels, columnCount, origin);
    const std::optional<PicturePixels::Target> direct =
        composed ? putDirectly(painter, layers, *pixels, card) : std::nullopt;
    if (!direct) {
        putBeneath(painter, layers, card,
                   pixels && pixels->opaque && pixels->target == QRectF(QPointF(0, 0), zoomArea.size()));
        if (composed) {
            // The zoom area below the corners with its part of the layer
            // above in one picture, copied pixel for pixel; the rest of that
            // layer above and below it.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(QPointF(origin.x(), origin.y() + cornerRadius),
                              composedZoom(layers, *pixels, columnCount, ratio));
            drawPixelsTop(painter, *pixels, card);
            putLayer(painter, layers.above, origin, QRectF(0, 0, card.width(), cornerRadius));
            putLayer(painter, layers.above, origin,
                     QRectF(0, zoomAreaHeight, card.width(), height - zoomAreaHeight));
        } else {
            if (pixels)
                drawPixels(painter, *pixels, card);
            putLayer(painter, layers.above, origin);
        }
    }

    const std::optional<AttributedText>& second = laidOut.secondary;
    const double firstCentre = zoomArea.bottom() + (second ? 15 : 14);
    double left = card.left() + textInset;
    if (content.swatch) {
        const QRectF dot(left, firstCentre - swatchDiameter / 2, swatchDiameter, swatchDiameter);
        if (direct) {
            blendDot(*direct, dot, painter.combinedTransform(), *content.swatch);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*content.swatch);
            painter.drawEllipse(dot);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.3f), 0.5));
        painter.drawEllipse(dot.adjusted(0.25, 0.25, -0.25, -0.25));
        left += swatchAdvance;
    }
    drawLine(painter, direct, laidOut.primary, left, firstCentre);
    if (second)
        drawLine(painter, direct, *second, card.left() + textInset, zoomArea.bottom() + 31);
    painter.restore();
}

std::optional<QRectF> opaqueArea(const Card& card, QPointF origin)
{
    return opaqueWindowArea(card.pixels, card.columns, origin);
}

} // namespace kelvra::MagnifierDrawing
