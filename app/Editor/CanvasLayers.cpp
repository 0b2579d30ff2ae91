#include "app/Editor/CanvasLayers.h"

#include "core/Rendering/BufferPixels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// The one index at which two lists differ, when they differ in exactly one
// annotation (changed in place, or added on top).
std::optional<qsizetype> singleChange(const QList<Annotation>& before, const QList<Annotation>& after)
{
    if (after.size() == before.size() + 1) {
        for (qsizetype i = 0; i < before.size(); ++i)
            if (!(before[i] == after[i]))
                return std::nullopt;
        return after.size() - 1;
    }
    if (after.size() != before.size())
        return std::nullopt;
    std::optional<qsizetype> changed;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (before[i] == after[i])
            continue;
        if (changed)
            return std::nullopt;
        changed = i;
    }
    return changed;
}

// A stroke that grows segment by segment in its own layer: an opaque pen.
// Translucent strokes would darken where their segments overlap.
const PathShape* growingStroke(const Annotation& annotation)
{
    const PathShape* path = annotation.kind() == Annotation::Kind::pen ? annotation.pathShape() : nullptr;
    return path && path->style.opacity >= 1 && path->style.strokeColor.a == 255 ? path : nullptr;
}

bool isWhole(double value) { return std::abs(value - std::round(value)) < 1e-6; }

// A layer's pixels put straight into the buffer the painter paints on, one
// to one: copied where the painter copies (Source), blended where it blends.
// False, leaving it to the painter, where they cannot be: another device,
// pixels off whole ones, a translucent painter.
bool putDirectly(QPainter& painter, const QRect& region, const QImage& layer, const QRectF& pixels)
{
    const bool copy = painter.compositionMode() == QPainter::CompositionMode_Source;
    if (painter.opacity() != 1 || (!copy && painter.compositionMode() != QPainter::CompositionMode_SourceOver) ||
        layer.format() != (copy ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied))
        return false;
    const std::optional<BufferPixels::Target> target = BufferPixels::buffer(painter, BufferPixels::OwnClip::rectangle);
    if (!target)
        return false;
    const QRectF device = painter.deviceTransform().mapRect(QRectF(region));
    const auto whole = [](const QRectF& r) {
        return isWhole(r.x()) && isWhole(r.y()) && isWhole(r.width()) && isWhole(r.height());
    };
    if (!whole(device) || !whole(pixels) || device.size() != pixels.size())
        return false;
    const QRect placed = device.toRect();
    const QRect source = pixels.toRect();
    if (copy)
        BufferPixels::copyImage(*target, placed, placed, layer, source);
    else
        BufferPixels::blendImage(*target, placed, placed, layer, source);
    return true;
}

// Qt hands a blend of more than about a hundred rows to its thread pool and
// waits for it: for a region the size of a selection's repaint the hand-over
// costs more than the drawing, and on a busy machine the wait for a free core
// far more. A layer goes down in bands of fewer rows instead, on this thread
// (each band a call: as tall as that allows, a whole window's repaint is a
// score of them); at a pixel ratio of whole device pixels per point, so that
// every band starts on a whole device pixel.
void drawBanded(QPainter& painter, const QRect& region, const QImage& layer, const QRectF& pixels, qreal ratio)
{
    if (putDirectly(painter, region, layer, pixels))
        return;
    constexpr int bandRows = 64; // device rows
    if (!isWhole(ratio) || pixels.height() <= bandRows) {
        painter.drawImage(QRectF(region), layer, pixels);
        return;
    }
    const int rows = std::max(1, int(bandRows / std::round(ratio)));
    for (int y = 0; y < region.height(); y += rows) {
        const int band = std::min(rows, region.height() - y);
        painter.drawImage(QRectF(region.x(), region.y() + y, region.width(), band), layer,
                          QRectF(pixels.x(), pixels.y() + y * ratio, pixels.width(), band * ratio));
    }
}

// The device pixels a frame shows.
QSize screenPixels(const CanvasLayers::Frame& frame)
{
    const QSizeF pixels = QSizeF(frame.size) * frame.ratio;
    return QSize(int(std::ceil(pixels.width() - 1e-6)), int(std::ceil(pixels.height() - 1e-6)));
}

} // namespace

void CanvasLayers::invalidate()
{
    m_frame.reset();
    m_last.clear();
    m_strokePoints = 0;
}

QImage CanvasLayers::blankLayer() const
{
    QImage image(m_layerSize, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_frame->ratio);
    image.fill(Qt::transparent);
    return image;
}

bool CanvasLayers::covers(const Frame& frame) const
{
    // Only a shift by whole device pixels shows the same pixels elsewhere.
    const QPointF shift = (frame.origin - m_layerOrigin) * frame.ratio;
    if (!isWhole(shift.x()) || !isWhole(shift.y()))
        return false;
    return QRect(QPoint(), m_layerSize).contains(QRect(shift.toPoint(), screenPixels(frame)));
}

QRectF CanvasLayers::layerPixels(const QRect& region) const
{
    const QPointF shift = m_frame->origin - m_layerOrigin;
    const qreal ratio = m_frame->ratio;
    return QRectF((region.x() + shift.x()) * ratio, (region.y() + shift.y()) * ratio, region.width() * ratio,
                  region.height() * ratio);
}

void CanvasLayers::toLayerPoints(QPainter& painter) const
{
    painter.translate(-m_layerOrigin);
    painter.scale(m_frame->zoom, m_frame->zoom);
    painter.setRenderHint(QPainter::Antialiasing);
}

void CanvasLayers::toImagePoints(QPainter& painter) const
{
    painter.translate(-m_frame->origin);
    painter.scale(m_frame->zoom, m_frame->zoom);
    painter.setRenderHint(QPainter::Antialiasing);
}

bool CanvasLayers::fits(const QList<Annotation>& shown) const
{
    const qsizetype live = m_hasLive ? 1 : 0;
    if (shown.size() != m_below.size() + live + m_above.size())
        return false;
    for (qsizetype i = 0; i < m_below.size(); ++i)
        if (!(shown[i] == m_below[i]))
            return false;
    const qsizetype aboveStart = m_below.size() + live;
    for (qsizetype i = 0; i < m_above.size(); ++i)
        if (!(shown[aboveStart + i] == m_above[i]))
            return false;
    return true;
}

void CanvasLayers::rebuild(const Frame& frame, const QList<Annotation>& shown, qsizetype live, const BaseDrawer& base,
                           const MosaicProvider& mosaic)
{
    m_frame = frame;
    m_hasLive = live >= 0;
    m_below = m_hasLive ? shown.mid(0, live) : shown;
    m_above = m_hasLive ? shown.mid(live + 1) : QList<Annotation>();
    m_strokePoints = 0;

    // An eighth of the screen on every side, in whole device pixels: a pan
    // by a few dozen points draws nothing again.
    const QSize screen = screenPixels(frame);
    const QSize margin(screen.width() / 8, screen.height() / 8);
    m_layerOrigin = frame.origin - QPointF(margin.width(), margin.height()) / frame.ratio;
    m_layerSize = screen + 2 * margin;
    const Rect all(m_layerOrigin.x() / frame.zoom, m_layerOrigin.y() / frame.zoom,
                   m_layerSize.width() / frame.ratio / frame.zoom, m_layerSize.height() / frame.ratio / frame.zoom);
    // On the canvas's black, as everything drawn over it lies: a highlighter
    // multiplies into black where there is no picture, whichever layer it is in.
    m_belowImage = blankLayer();
    m_belowImage.fill(Qt::black);
    {
        QPainter painter(&m_belowImage);
        toLayerPoints(painter);
        base(painter, all);
        for (const Annotation& annotation : m_below)
            frame.renderer.draw(annotation, painter, mosaic);
    }
    // Everything lies over opaque black, so every pixel is opaque: taken
    // as an image without alpha, the layer is put down as a plain copy of
    // its rows, where Qt copies an image with alpha pixel by pixel through
    // a buffer (about as slow as blending it). Drawn in, as it was, with
    // alpha: the same pixels either way.
    m_belowImage.reinterpretAsFormat(QImage::Format_RGB32);
    m_aboveImage = QImage();
    m_aboveHighlighters.clear();
    const auto isHighlighter = [](const Annotation& annotation) {
        return annotation.kind() == Annotation::Kind::highlighter;
    };
    for (const Annotation& annotation : m_above) {
        if (!isHighlighter(annotation))
            continue;
        const Rect extent = AnnotationRenderer::highlighterExtent(*annotation.pathShape());
        // A point more on every side for the antialiased rim.
        m_aboveHighlighters.append(QRectF(extent.minX() * frame.zoom, extent.minY() * frame.zoom,
                                          extent.width() * frame.zoom, extent.height() * frame.zoom)
                                       .adjusted(-1, -1, 1, 1));
    }
    if (m_aboveHighlighters.size() == m_above.size())
        return;
    m_aboveImage = blankLayer();
    QPainter painter(&m_aboveImage);
    toLayerPoints(painter);
    for (const Annotation& annotation : m_above)
        if (!isHighlighter(annotation))
            frame.renderer.draw(annotation, painter, mosaic);
}

bool CanvasLayers::highlighterAboveReaches(const QRect& region) const
{
    const QRectF inView = QRectF(region).translated(m_frame->origin);
    return std::ranges::any_of(m_aboveHighlighters, [&](const QRectF& extent) { return extent.intersects(inView); });
}

void CanvasLayers::drawAboveDirectly(QPainter& painter, const QRect& region, const MosaicProvider& mosaic) const
{
    painter.save();
    painter.setClipRect(region);
    toImagePoints(painter);
    for (const Annotation& annotation : m_above)
        m_frame->renderer.draw(annotation, painter, mosaic);
    painter.restore();
}

void CanvasLayers::drawLive(QPainter& painter, const QRect& region, const Annotation& annotation,
                            const MosaicProvider& mosaic)
{
    const PathShape* stroke = growingStroke(annotation);
    if (!stroke) {
        painter.save();
        painter.setClipRect(region);
        toImagePoints(painter);
        m_frame->renderer.draw(annotation, painter, mosaic);
        painter.restore();
        return;
    }
    // Only the segments added since the last repaint; the last drawn point's
    // neighbour is drawn again so the curve joins.
    const bool continues = stroke->id == m_strokeId && m_strokePoints > 0 && stroke->points.size() >= m_strokePoints &&
                           stroke->points.first() == m_strokeFirst &&
                           stroke->points[m_strokePoints - 1] == m_strokeLast;
    if (!continues) {
        m_strokeImage = blankLayer();
        m_strokeId = stroke->id;
        m_strokePoints = 0;
    }
    if (stroke->points.size() > m_strokePoints) {
        const qsizetype from = std::max<qsizetype>(0, m_strokePoints - 2);
        PathShape tail = *stroke;
        tail.points = stroke->points.mid(from);
        QPainter layer(&m_strokeImage);
        toLayerPoints(layer);
        m_frame->renderer.draw(Annotation::pen(tail), layer, mosaic);
        m_strokePoints = stroke->points.size();
        m_strokeFirst = stroke->points.first();
        m_strokeLast = stroke->points.last();
    }
    drawBanded(painter, region, m_strokeImage, layerPixels(region), m_frame->ratio);
}

void CanvasLayers::draw(QPainter& painter, const QRect& region, const Frame& frame, const QList<Annotation>& shown,
                        const BaseDrawer& base, const MosaicProvider& mosaic)
{
    if (!m_frame || !m_frame->sameLook(frame) || !covers(frame)) {
        invalidate();
        rebuild(frame, shown, -1, base, mosaic);
    } else if (!fits(shown)) {
        const std::optional<qsizetype> changed = singleChange(m_last, shown);
        // A layer split at the changing annotation, kept while only it changes.
        rebuild(frame, shown, changed ? *changed : -1, base, mosaic);
    }
    m_frame = frame;
    m_last = shown;

    // Opaque: copied, not blended.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    drawBanded(painter, region, m_belowImage, layerPixels(region), m_frame->ratio);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_hasLive)
        drawLive(painter, region, shown[m_below.size()], mosaic);
    if (highlighterAboveReaches(region))
        drawAboveDirectly(painter, region, mosaic);
    else if (!m_aboveImage.isNull())
        drawBanded(painter, region, m_aboveImage, layerPixels(region), m_frame->ratio);
}

} // namespace kelvra
