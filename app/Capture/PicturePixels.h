#pragma once

#include "core/Rendering/BufferPixels.h"

#include <QPoint>
#include <QRegion>
#include <QRgb>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QImage;
class QPainter;
class QRect;

// Copies of the display's frozen picture straight into the window's buffer,
// row by row, for the overlay's repaints. Going through the painter, a
// dimmed pixel costs a copy and a blend (two passes over the buffer), and a
// narrow strip (a crosshair line's) pays the painter's setup for every row;
// here each row is one copy, dimmed on the way where it must be.
namespace kelvra::PicturePixels {

// The buffer's pixels, their rounding and the switch for tests are the
// renderer's (BufferPixels): the overlay writes into its buffer as the
// editor's chrome does. A painter with a clip of its own is left to draw.
using BufferPixels::blendImage;
using BufferPixels::blendOver;
using BufferPixels::buffer;
using BufferPixels::byteMul;
using BufferPixels::setDirectWrites;
using BufferPixels::Target;

// The target of a painter that maps one point to `scale` device pixels; none
// when its pixels cannot be written directly, where the painter must do it.
std::optional<Target> target(QPainter& painter, const QImage& picture, double scale);

// A translucent line laid over the picture as it is copied (the
// crosshair's): a colour for each column (a vertical line) or row (a
// horizontal one) across it, and the stretches along it where it goes down
// with the picture.
struct Line {
    bool vertical = true;
    // Its first column (vertical) or row (horizontal), picture pixels.
    int first = 0;
    // Premultiplied, one per column or row across, from the first.
    std::vector<QRgb> colours;
    // The rows (vertical) or columns (horizontal) where it goes down with
    // the picture, each [start, end), in order and apart.
    std::vector<std::pair<int, int>> along;
};

// Copies the picture's pixels in `region` (picture coordinates) to the
// target, with `dim` (premultiplied; none: as they are) blended over those
// outside `undimmed`, then the lines in order where they go down: exactly
// as a copy, a source-over fill of the dim and source-over fills of the
// lines' colours would leave them. The rectangles of one band of the region
// (the same rows) are written together, row by row: narrow strips side by
// side, a line's old and new place, then touch each row's memory once.
void paint(const QImage& picture, const QRegion& region, const QRect& undimmed, std::optional<QRgb> dim,
           const std::vector<Line>& lines, const Target& target);

// Blends a colour (premultiplied) over the buffer's pixels in `pixels`
// (device pixels) that the painter may touch, as a source-over fill does.
void blend(const Target& target, const QRect& pixels, QRgb premultiplied);
// The same with a colour for each column of `pixels` (its width of them),
// row by row: a tall strip a few columns wide is one pass down its rows.
void blendColumns(const Target& target, const QRect& pixels, const QRgb* premultiplied);

} // namespace kelvra::PicturePixels
