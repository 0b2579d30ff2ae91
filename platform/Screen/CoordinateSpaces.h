#pragma once

#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "platform/Screen/Screen.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <vector>

// The three coordinate spaces of the capture code and the conversions
// between them:
// - global screen points: origin at the bottom left of the primary screen, y
//   up; Screen::frame is in it;
// - window-list points: origin at the top left of the primary screen, y
//   down; the bounds of the window list are in it;
// - overlay points: origin at the top left of one screen, y down.
// A window-list point p lies at p - cgOrigin(screen) in that screen's overlay
// points. Qt's global geometry (y down, origin wherever the X root has it) is
// converted at the edge only.
//
// The overloads without a screen list read Screen::screens() and belong to
// the main thread; the others are pure.
namespace kelvra::CoordinateSpaces {

// The screen that shows the display: the first screen whose displayID equals
// it; none when no screen does.
std::optional<Screen> screen(std::uint32_t displayID);
std::optional<Screen> screen(std::uint32_t displayID, const std::vector<Screen>& screens);

// The screen's top-left corner in window-list points: (frame min x,
// H - frame max y), H the height of the first (primary) screen's frame, or 0
// when there is no screen.
Point cgOrigin(const Screen& screen);
Point cgOrigin(const Screen& screen, const std::vector<Screen>& screens);

// Qt's global geometry and global screen points, given the geometry Qt gives
// the primary screen.
Rect fromQt(const QRectF& qtGlobal, const QRectF& qtPrimary);
QRectF toQt(const Rect& global, const QRectF& qtPrimary);
Point fromQt(QPointF qtGlobal, const QRectF& qtPrimary);
QPointF toQt(Point global, const QRectF& qtPrimary);
// The same with the primary screen Qt has now; main thread only.
Rect fromQt(const QRectF& qtGlobal);
QRectF toQt(const Rect& global);
Point fromQt(QPointF qtGlobal);
QPointF toQt(Point global);

} // namespace kelvra::CoordinateSpaces
