#pragma once

#include <QIcon>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The program's mark, drawn in code: a dark body whose top-right corner is
// cut away by a square notch, with a small accent square floating in the
// notch. Every length is a fraction of w, the width of the (square)
// rectangle it is drawn in, measured from the rectangle's top-left corner,
// y down.
namespace kelvra::Logo {

// The body's outline, starting on the left edge 0.26 w below the top and
// running clockwise on screen through six rounded corners (radius 0.2 w
// outside, 0.115 w in the notch). Spans x 0 … 0.94 w and y 0.06 … 1 w.
QPainterPath bodyPath(const QRectF& rect);
// The accent square: x 0.64 w, y 0, side 0.36 w.
QRectF accentRect(const QRectF& rect);
// The accent square with its corners rounded by 0.115 w.
QPainterPath accentPath(const QRectF& rect);

// Fills the mark in one colour into `rect` inset by 0.12 of its width: the
// tray's image. Does nothing without a painter that is painting.
void paintStatusMark(QPainter* painter, const QRectF& rect, const QColor& color);

// The tray image: the mark, size × size points, drawn at whatever size and
// pixel ratio it is asked for. Trays on X11 do not tint template images, so
// the mark is black or white, whichever stands out against the palette's
// window text (white for a light window text: a dark panel).
QIcon statusImage(double size);

} // namespace kelvra::Logo
