#pragma once

#include "core/Rendering/SoftShadow.h"

#include <QRectF>

#include <optional>

class QPainter;

namespace kelvra {

// The soft shadow of a rounded rectangle of any size at the cost of a small
// one: the shadow of a rectangle just large enough that its middle row and
// column no longer see the corners is blurred once, and a larger
// rectangle's shadow is that sprite with its middle stretched. The editor
// casts one of the whole screen's size, and changes its size on every zoom
// step, where blurring anew would cost a frame each time. Main thread.
namespace StretchedShadow {

// Paints the shadow that the rounded rectangle `rect` (painter units) with
// corner `radius` casts, as ShadowCache would; the painter may scale.
void paint(QPainter& painter, const QRectF& rect, double radius, const SoftShadow& shadow);

// How far a shadow reaches beyond its rectangle, offset not included.
double reach(double blur);

// How far in from the ends of each side of `rect` (moved by the shadow's
// offset) the shadow paint() casts no longer changes along that side: past
// it, every row across a long side (and every column across a tall one)
// shows the same pixels. None when the rectangle is too small to be cast
// from a stretched sprite.
std::optional<double> evenPastEnds(const QRectF& rect, double radius, const SoftShadow& shadow);

} // namespace StretchedShadow

} // namespace kelvra
