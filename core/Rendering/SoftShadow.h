#pragma once

#include "Geometry/Point.h"
#include "Geometry/Rect.h"

#include <QColor>

#include <functional>

class QImage;
class QPainter;

namespace kelvra {

// A soft drop shadow. QPainter has none, so the shadow is made the way a
// compositor makes one: what is drawn goes into a layer, the layer's alpha is
// blurred, tinted and put down at an offset, and the layer goes on top.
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

    // Paints `content` with this shadow beneath it. `extent` (painter units)
    // must hold everything `content` draws; ink outside it is cut. The
    // content sees the painter's transform and render hints, and the result
    // is clipped by the painter's clip as a direct drawing would be.
    void paint(QPainter& ctx, const Rect& extent, const std::function<void(QPainter&)>& content) const;

    // Blurs an 8-bit alpha image (Format_Alpha8) in place with three box
    // passes per axis, which approximate a Gaussian of standard deviation
    // `sigma` pixels at a cost independent of it. Outside the image counts
    // as transparent, so callers pad the image by 3 × sigma to keep the
    // whole blur.
    static void blurAlpha(QImage& alpha, double sigma);
};

} // namespace kelvra
