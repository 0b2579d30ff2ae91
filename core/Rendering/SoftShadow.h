#pragma once

#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"

#include <QColor>

#include <functional>

class QImage;
class QPainter;

namespace kelvra {

// A soft drop shadow. QPainter has none, so the shadow is made the way a
// compositor makes one: the content's coverage is drawn into an alpha mask,
// blurred, tinted and put down at an offset, and the content is drawn over it.
//
// Offset and blur are in the painter's current units (image points under a
// zoomed view). Drawing models that set shadows in device space state them in
// screen points; a caller drawing at a zoom converts, as the selection chrome
// does with its `point`.
struct SoftShadow {
    Vector offset;
    // The usual shadow "blur": the Gaussian's standard deviation is half of it.
    double blur = 0;
    QColor color;

    // Paints `content` over the shadow it casts as a whole. `content` is
    // called twice, once for its coverage and once to draw it, so it must
    // draw the same both times. `extent` (painter units) must hold all it
    // draws: what lies outside casts no shadow. The painter's clip holds for
    // the shadow as for the content.
    void paint(QPainter& painter, const Rect& extent, const std::function<void(QPainter&)>& content) const;
    // Only the shadow `content` casts, for a caller that draws the content
    // itself (or casts the shadow of a large outline in parts).
    void cast(QPainter& painter, const Rect& extent, const std::function<void(QPainter&)>& content) const;

    // Blurs an 8-bit alpha image (Format_Alpha8) in place with three box
    // passes per axis, which approximate a Gaussian of standard deviation
    // `sigma` pixels at a cost independent of it. Outside the image counts
    // as transparent, so callers pad the image by 3 × sigma to keep the
    // whole blur.
    static void blurAlpha(QImage& alpha, double sigma);
};

} // namespace kelvra
