#pragma once

#include "core/Rendering/SoftShadow.h"

#include <QRectF>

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

} // namespace StretchedShadow

} // namespace kelvra
