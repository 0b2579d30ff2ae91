#pragma once

#include "core/Geometry/Rect.h"

#include <QRectF>
#include <QRegion>
#include <QSize>

class QPainter;

// The scrolling capture's frame over its display: the display dimmed
// outside the region and the region outlined by a white 1-point line just
// outside it, with a faint shadow.
namespace kelvra::ScrollFrameDrawing {

// How far round the region the frame window keeps its pixels without a
// compositor: the outline and the darkest of its shadow.
inline constexpr double ringWidth = 3;

// Paints the frame over `bounds` (the display, in points, origin at its top
// left) around `region` (the same points); the dim only when `dimmed`.
void paint(QPainter& painter, const QRectF& bounds, const Rect& region, bool dimmed);

// The frame window's shape in its device pixels (`pixels` its size), for
// `region` of which `grabbed` is read at `scale`: never a pixel a screen
// read of `grabbed` takes (the same rounding), so nothing of the frame can
// reach a frame. With the dim, the whole window but those; without, only a
// ring round the region.
QRegion shape(const Rect& region, const Rect& grabbed, double scale, QSize pixels, bool dimmed);

} // namespace kelvra::ScrollFrameDrawing
