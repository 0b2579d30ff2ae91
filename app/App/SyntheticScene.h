#pragma once

#include "core/Capture/ShapeMask.h"
#include "core/Capture/WindowInfo.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "platform/Capture/DisplaySnapshot.h"

#include <QImage>

#include <optional>
#include <vector>

// The generated pictures of the developer options: a test image for the
// editor, pins and thumbnails, and a scene that stands in for the first
// display during a capture, with one fake window whose place and outline
// are known. Screenshots of the program and checks by eye start from them,
// so they never change from run to run.
namespace kelvra::SyntheticScene {

// The fake window of the scene, in points from the display's top left.
inline const Rect window{300, 170, 760, 480};
inline constexpr double windowRadius = 16;

// 1600 × 1000 pixels, meant for scale 2: a dark ground with a violet
// rounded bar holding a dot and a line. None when it cannot be drawn.
std::optional<QImage> testImage();

// Only the first snapshot, its picture replaced by the scene at its own pixel
// size (a QR code in it when `withQrCode`); the list unchanged when it is
// empty or the scene cannot be drawn.
std::vector<DisplaySnapshot> snapshots(const std::vector<DisplaySnapshot>& snapshots, bool withQrCode);

// The fake window as the window list would give it, the display's top left
// at `displayOrigin` (window-list points).
WindowInfo windowEntry(Point displayOrigin);

// The fake window's outline at a scale: its size in whole pixels, rounded
// corners.
std::optional<ShapeMask> windowOutline(double scale);

} // namespace kelvra::SyntheticScene
