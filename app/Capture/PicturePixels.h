#pragma once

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

// x × a ÷ 255 in each of a pixel's four channels, rounded as the painter's
// own blends round.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a)
{
    std::uint64_t t = ((std::uint64_t(x) | (std::uint64_t(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return std::uint32_t(t) | std::uint32_t(t >> 24);
}

// Where a painter of a widget writes: its buffer's pixels and where the
// picture's pixel (0, 0) lands in them. Only for a buffer of 32-bit pixels
// that maps the picture one to one (no rotation, no fractional offset).
struct Target {
    QImage* buffer = nullptr;
    QPoint origin;
    // The device pixels the painter may touch (the dirty region).
    QRegion clip;
};

// The target of a painter that maps one point to `scale` device pixels; none
// when its pixels cannot be written directly, where the painter must do it.
std::optional<Target> target(QPainter& painter, const QImage& picture, double scale);

// Off, every target() and buffer() is none and the painter draws all: for
// tests, which compare the two.
void setDirectWrites(bool on);

// The buffer a painter writes into, with `origin` at the device pixel of
// the painter's (0, 0); none when its pixels cannot be written directly or
// the painter clips on its own. Its opacity and composition are the
// caller's to honour.
std::optional<Target> buffer(QPainter& painter);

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

// Each premultiplied pixel of `over` laid over the one beneath (`count` of
// them), as the painter's source-over lays a picture down, into `into`
// (which may be either of them).
void blendOver(const std::uint32_t* over, const std::uint32_t* beneath, std::uint32_t* into, int count);

// Lays a premultiplied picture over the buffer (device pixels) as the
// painter's source-over puts it down unsmoothed, within `pixels` that the
// painter may touch: `placed` shows `source` of the image pixel for pixel,
// or a source one pixel wide or high repeated across `placed`.
void blendImage(const Target& target, const QRect& placed, const QRect& pixels, const QImage& image,
                const QRect& source);

} // namespace kelvra::PicturePixels
