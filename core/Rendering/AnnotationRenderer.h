#pragma once

#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Rendering/MeasurementRenderer.h"
#include "core/Rendering/MosaicPicture.h"

#include <QList>

#include <optional>
#include <vector>

class QColor;
class QPainter;
class QPainterPath;

namespace kelvra {

class Annotation;
struct PathShape;
struct AnnotationDocument;

// The one routine that paints annotations, whether on the editor's canvas or
// burnt into an exported image, and the selection chrome (frame and round
// handles) of the editor's select and crop tools.
//
// Everything is drawn in image points, origin top left, y down: the caller
// sets the painter up that way (the exporter scales its bitmap by the pixel
// scale, the editor's canvas by its zoom).
struct AnnotationRenderer {
    // Draws measure annotations; without it they are skipped.
    std::optional<MeasurementRenderer> measurement;
    // The rectangle, in image points, inside which measurement labels stay:
    // the visible or exported part of the image.
    Rect measurementBounds;

    // Every annotation in drawing order, the first at the bottom.
    void draw(const AnnotationDocument& document, QPainter& painter, const MosaicProvider& mosaic = {}) const;
    // One annotation. Mosaics are drawn from the provider's picture, or as a
    // translucent grey block when there is none.
    void draw(const Annotation& annotation, QPainter& painter, const MosaicProvider& mosaic = {}) const;

    // A selection frame (when `box` is given) and round white handles, with a
    // soft shadow. `point` is one screen point in image points (1 / zoom), so
    // the chrome keeps its size on screen at every zoom.
    static void drawSelectionChrome(const std::optional<Rect>& box, const std::vector<Point>& handles, double point,
                                    const QColor& color, QPainter& painter);
    // The chrome of one annotation: its selection frame and handles, with
    // `point` = handleSize / 8.
    static void drawSelection(const Annotation& annotation, QPainter& painter, double handleSize, const QColor& accent);

    // Where a highlighter stroke can paint, in image points: its points
    // grown by as far as its wide square caps reach.
    static Rect highlighterExtent(const PathShape& shape);

    // The smoothed path of a pen or highlighter stroke: quadratic curves
    // through the midpoints of the points, with the points as controls.
    // With `near`, only the runs of its curves that come into that
    // rectangle, each a subpath of its own.
    static QPainterPath smoothPath(const QList<Point>& points, const std::optional<Rect>& near = std::nullopt);
};

} // namespace kelvra
