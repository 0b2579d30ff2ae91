#pragma once

#include "core/Annotations/Annotation.h"
#include "core/Geometry/Rect.h"
#include "core/Rendering/AnnotationRenderer.h"
#include "core/Rendering/MosaicPicture.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QUuid>

#include <functional>
#include <optional>

class QPainter;

namespace kelvra {

// What the canvas keeps between repaints so that a pointer move does not
// draw the whole document again (300 annotations took 27–52 ms here, a
// 4,000-point stroke 20–39 ms): the capture with the annotations below the
// one being edited in one layer, those above it in another, and an opaque
// stroke in progress in a third that grows by its new segments only. The one
// annotation that changes between repaints is drawn between the layers.
// Highlighters above it take part only where they reach.
// Layers belong to one zoom and cover the area on screen plus a margin, so a
// pan by whole device pixels that stays within them only shows another part;
// anything else rebuilds them.
class CanvasLayers {
public:
    // What the layers were drawn for.
    struct Frame {
        double zoom = 1;
        QPointF origin;
        QSize size;
        qreal ratio = 1;
        AnnotationRenderer renderer;
        // Any other change of the look (the measurement unit, the capture)
        // bumps it.
        std::int64_t look = 0;

        // Whether layers drawn for the other frame look as drawn for this
        // one, wherever on screen they lie.
        bool sameLook(const Frame& other) const
        {
            return zoom == other.zoom && ratio == other.ratio && look == other.look &&
                   renderer.measurementBounds == other.renderer.measurementBounds;
        }
    };
    // Draws the capture under the annotations, the painter in image points.
    using BaseDrawer = std::function<void(QPainter&, const Rect& exposed)>;

    // Draws the capture and the annotations over the canvas's black for a
    // region of the widget, covering it; the painter is in widget
    // coordinates.
    void draw(QPainter& painter, const QRect& region, const Frame& frame, const QList<Annotation>& shown,
              const BaseDrawer& base, const MosaicProvider& mosaic);
    // Forgets every layer: the next repaint draws everything.
    void invalidate();

private:
    void rebuild(const Frame& frame, const QList<Annotation>& shown, qsizetype live, const BaseDrawer& base,
                 const MosaicProvider& mosaic);
    bool fits(const QList<Annotation>& shown) const;
    void drawLive(QPainter& painter, const QRect& region, const Annotation& annotation, const MosaicProvider& mosaic);
    QImage blankLayer() const;
    bool covers(const Frame& frame) const;
    // The layers' pixels under a region of the widget.
    QRectF layerPixels(const QRect& region) const;
    // Sets a painter on a layer up in image points.
    void toLayerPoints(QPainter& painter) const;
    bool highlighterAboveReaches(const QRect& region) const;
    void drawAboveDirectly(QPainter& painter, const QRect& region, const MosaicProvider& mosaic) const;
    void toImagePoints(QPainter& painter) const;

    // The frame of the last repaint.
    std::optional<Frame> m_frame;
    // The layers' top-left corner and size, in view points (image points
    // times the zoom, as the frame's origin).
    QPointF m_layerOrigin;
    QSize m_layerSize;
    QList<Annotation> m_below;
    QList<Annotation> m_above;
    bool m_hasLive = false;
    QImage m_belowImage;
    // Those above but highlighters.
    QImage m_aboveImage;
    // Highlighters multiply into what lies under them, which a layer of its
    // own cannot do: where one above reaches (these widget rectangles), all
    // those above are drawn each time; elsewhere highlighters change
    // nothing, and the layer of the others is all there is above. In view
    // points.
    QList<QRectF> m_aboveHighlighters;
    // The stroke in progress: its id and how many of its points are drawn.
    QUuid m_strokeId;
    qsizetype m_strokePoints = 0;
    // Its first and last drawn points: a stroke moved as a whole is drawn
    // afresh.
    Point m_strokeFirst;
    Point m_strokeLast;
    QImage m_strokeImage;
    // The annotations shown at the last repaint.
    QList<Annotation> m_last;
};

} // namespace kelvra
