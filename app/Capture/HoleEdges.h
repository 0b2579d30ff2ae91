#pragma once

#include "app/Capture/PicturePixels.h"
#include "core/Capture/CornerRadii.h"
#include "core/Geometry/Rect.h"

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QRegion>

#include <utility>
#include <vector>

class QPainter;

namespace kelvra {

// The edge of the dim layer's hole: the dim left inside the hole's box (its
// rounded corners, and a side that falls between whole points) and the
// outline's strokes. The painter walks every row of a path it fills,
// whatever its clip, and a mouse move repaints only a few rows where the
// crosshair crosses the edge; so the edge is cut once per shape into its
// four corners, filled as small paths, and the straight runs between them,
// filled as rectangles. Together they put down the same pixels as the whole
// paths do.
class HoleEdges {
public:
    struct Stroke {
        double width;
        QColor colour;
    };

    // The hole (points), its outline (DimView::outlinePath) lying `offset`
    // outside the hole's edge (negative: inside), and the strokes centred on
    // that outline, drawn in order.
    HoleEdges(const Rect& hole, const CornerRadii& radii, const QPainterPath& outline, double offset,
              std::vector<Stroke> strokes);

    // The dim inside the box, within `area`: goes beneath the shadow.
    void paintDim(QPainter& painter, const QRect& area, const QColor& dim) const;
    // The strokes within `area`: go above the shadow.
    void paintStrokes(QPainter& painter, const QRect& area) const;

    // The part of `area` that meets only straight runs of the strokes: no
    // corner and no dim inside the box, which only the painter draws.
    QRegion straightPart(const QRect& area) const;
    // The strokes within `area` (points) of the straight runs, laid straight
    // into a painter's buffer (PicturePixels::buffer) at `ratio` device
    // pixels per point, as paintStrokes puts them down at opacity 1: only
    // where every run lies on whole device pixels, false (and nothing done)
    // otherwise.
    bool blendStrokes(const PicturePixels::Target& target, double ratio, const QRect& area) const;

private:
    struct Corner {
        QRect area;
        QPainterPath dim;
        std::vector<QPainterPath> strokes;
    };

    std::vector<Stroke> m_strokes;
    std::vector<Corner> m_corners;
    std::vector<QRectF> m_dimRuns;
    std::vector<std::pair<QRectF, std::size_t>> m_strokeRuns;
};

} // namespace kelvra
