#include "app/Editor/CanvasLayers.h"

#include <QPainter>

#include <algorithm>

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

QRectF deviceRect(const QRect& region, qreal ratio)
{
    return QRectF(region.x() * ratio, region.y() * ratio, region.width() * ratio, region.height() * ratio);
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
    QImage image(m_frame->size * m_frame->ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_frame->ratio);
    image.fill(Qt::transparent);
    return image;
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

    const Rect all((frame.origin.x()) / frame.zoom, frame.origin.y() / frame.zoom, frame.size.width() / frame.zoom,
                   frame.size.height() / frame.zoom);
    m_belowImage = blankLayer();
    {
        QPainter painter(&m_belowImage);
        toImagePoints(painter);
        base(painter, all);
        for (const Annotation& annotation : m_below)
            frame.renderer.draw(annotation, painter, mosaic);
    }
    m_aboveImage = QImage();
    m_aboveHighlighters.clear();
    const auto isHighlighter = [](const Annotation& annotation) {
        return annotation.kind() == Annotation::Kind::highlighter;
    };
    for (const Annotation& annotation : m_above) {
        if (!isHighlighter(annotation))
            continue;
        const Rect extent = AnnotationRenderer::highlighterExtent(*annotation.pathShape());
        // A pixel more on every side for the antialiased rim.
        m_aboveHighlighters.append(QRectF(extent.minX() * frame.zoom - frame.origin.x(),
                                          extent.minY() * frame.zoom - frame.origin.y(),
                                          extent.width() * frame.zoom, extent.height() * frame.zoom)
                                       .toAlignedRect()
                                       .adjusted(-1, -1, 1, 1));
    }
    if (m_aboveHighlighters.size() == m_above.size())
        return;
    m_aboveImage = blankLayer();
    QPainter painter(&m_aboveImage);
    toImagePoints(painter);
    for (const Annotation& annotation : m_above)
        if (!isHighlighter(annotation))
            frame.renderer.draw(annotation, painter, mosaic);
}

bool CanvasLayers::highlighterAboveReaches(const QRect& region) const
{
    return std::ranges::any_of(m_aboveHighlighters, [&](const QRect& extent) { return extent.intersects(region); });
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
        toImagePoints(layer);
        m_frame->renderer.draw(Annotation::pen(tail), layer, mosaic);
        m_strokePoints = stroke->points.size();
        m_strokeFirst = stroke->points.first();
        m_strokeLast = stroke->points.last();
    }
    painter.drawImage(QRectF(region), m_strokeImage, deviceRect(region, m_frame->ratio));
}

void CanvasLayers::draw(QPainter& painter, const QRect& region, const Frame& frame, const QList<Annotation>& shown,
                        const BaseDrawer& base, const MosaicProvider& mosaic)
{
    if (!m_frame || !m_frame->sameLayout(frame)) {
        invalidate();
        rebuild(frame, shown, -1, base, mosaic);
    } else if (!fits(shown)) {
        const std::optional<qsizetype> changed = singleChange(m_last, shown);
        // A layer split at the changing annotation, kept while only it changes.
        rebuild(frame, shown, changed ? *changed : -1, base, mosaic);
    }
    m_last = shown;

    painter.drawImage(QRectF(region), m_belowImage, deviceRect(region, frame.ratio));
    if (m_hasLive)
        drawLive(painter, region, shown[m_below.size()], mosaic);
    if (highlighterAboveReaches(region))
        drawAboveDirectly(painter, region, mosaic);
    else if (!m_aboveImage.isNull())
        painter.drawImage(QRectF(region), m_aboveImage, deviceRect(region, frame.ratio));
}

} // namespace kelvra
