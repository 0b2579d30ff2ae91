#pragma once

#include "core/Geometry/Rect.h"

#include <QImage>
#include <QList>

class QPainter;

namespace kelvra {

// The capture as the canvas draws it under the document: pixel for pixel
// (nearest neighbour) while a device pixel covers at most one image pixel,
// else smoothly from the nearest half-size level at or above the device's
// resolution. Levels are made once, each a 2 × 2 box average of the one
// before (Qt's smooth scaling of a 5K picture took 45 ms a halving).
class CaptureLevels {
public:
    CaptureLevels(QImage image, double scale);

    // Draws the capture over its image-point rectangle, the painter set to
    // image points; `devicePixelsPerPoint` is the zoom times the device's
    // pixel ratio.
    void draw(QPainter& painter, const Rect& exposed, double devicePixelsPerPoint);

    // The level drawn at a resolution: 0 is the capture itself.
    int levelFor(double devicePixelsPerPoint) const;
    const QImage& level(int index);

private:
    QList<QImage> m_levels;
    double m_scale;
};

} // namespace kelvra
