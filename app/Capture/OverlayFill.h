#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace kelvra::OverlayFill {

// Fills a rectangle with a translucent colour, as QPainter::fillRect does.
// Qt's raster engine hands a translucent fill of more than 96 rows to its
// thread pool in parts; for a narrow, tall rectangle (a crosshair line, the
// strip of dim beside it, repainted on every mouse move) the hand-over costs
// many times the fill. Such a rectangle is filled in bands short enough to
// stay on this thread; a wide one keeps Qt's parallel fill.
void fillRect(QPainter& painter, const QRectF& rect, const QColor& color);

} // namespace kelvra::OverlayFill
