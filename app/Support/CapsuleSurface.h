#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace kelvra {

// The drawn capsule behind the editor's toolbar groups, the toast, the key
// hints, the scrolling-capture panel and the thumbnail's controls: the bar
// panel colour at 0.96 over a soft black shadow (0.45, blur 18, 8 points
// down), outlined by a 1-point hairline.
namespace CapsuleSurface {

// How far the shadow reaches beyond the capsule, in points: a window that
// shows a capsule with its shadow keeps this much transparent room around
// it (the toast's 10 points cut the shadow's faint tail).
inline constexpr double shadowBlur = 18;
inline constexpr double shadowOffsetDown = 8;

// The capsule of a rectangle: a rounded rectangle whose corner radius is
// half its shorter side.
QPainterPath path(const QRectF& rect);

// Paints shadow, fill and outline of the capsule of `rect`.
void paint(QPainter& painter, const QRectF& rect);
// The two halves of paint(), for a capsule whose shadow falls outside the
// widget that draws it: the shadow alone (painted by what lies beneath),
// and the fill with its outline.
void paintShadow(QPainter& painter, const QRectF& rect);
void paintBody(QPainter& painter, const QRectF& rect);
// Where the shadow of the capsule of `rect` reaches, to repaint it.
QRectF shadowBounds(const QRectF& rect);

} // namespace CapsuleSurface

} // namespace kelvra
