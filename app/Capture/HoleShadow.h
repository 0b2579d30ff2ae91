#pragma once

#include "app/Capture/PicturePixels.h"
#include "core/Capture/CornerRadii.h"
#include "core/Geometry/Rect.h"

#include <QRect>
#include <QRectF>

#include <cstddef>

class QPainter;

// The drop shadow a lifted hole casts on the dimmed screen around it, as if
// the hovered window floated above it: black at 0.55, blur 22, 8 points
// down, shown only outside the hole.
//
// The hole changes on every hover and glides between windows, so the shadow
// is never blurred per hole: one sprite per corner shape and pixel ratio,
// with the hole already cut out of it, is blurred once and drawn in nine
// slices, its middle rows and columns stretched along the hole's edges.
namespace kelvra::HoleShadow {

inline constexpr double blur = 22;
inline constexpr double offsetDown = 8;
inline constexpr double opacity = 0.55;

// How far beyond the hole the shadow reaches, in points.
double reach();

// Paints the shadow of the hole (painter units = points) outside it; only
// its parts that meet `within` when one is given.
void paint(QPainter& painter, const Rect& hole, const CornerRadii& radii, const QRectF& within = QRectF());

// The same shadow at `ratio` device pixels per point, laid straight into a
// painter's buffer (PicturePixels::buffer) as its own painter lays it down
// at opacity 1; only within `within` (device pixels from the painter's
// origin).
void blend(const PicturePixels::Target& target, double ratio, const Rect& hole, const CornerRadii& radii,
           const QRect& within);

// How many sprites were blurred since the process started; for tests.
std::size_t blurCount();

} // namespace kelvra::HoleShadow
