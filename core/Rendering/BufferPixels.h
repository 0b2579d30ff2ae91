#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QRgb>

#include <algorithm>
#include <cstdint>
#include <optional>

class QPainter;

// Pixels written straight into the image a painter paints on, exactly as
// the painter would have left them. The painter pays a setup of its own for
// every row it blends: a tall strip a few pixels wide (a frame's side, a
// sprite's edge) is mostly that setup, where a loop of our own is one pass
// down its rows.
namespace kelvra::BufferPixels {

// x × a ÷ 255 in each of a pixel's four channels, rounded as the painter's
// own blends round.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a)
{
    std::uint64_t t = ((std::uint64_t(x) | (std::uint64_t(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return std::uint32_t(t) | std::uint32_t(t >> 24);
}

// The buffers and pictures whose pixels are written here.
inline bool is32Bit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Where a painter writes: its buffer's pixels and the device pixel of the
// painter's (0, 0) in them. Only for a buffer of 32-bit pixels (RGB32 or
// premultiplied ARGB32) that the painter maps without rotation or a
// fractional offset.
struct Target {
    QImage* buffer = nullptr;
    QPoint origin;
    // The device pixels the painter may touch (the dirty region, within
    // the painter's own clip where it has one).
    QRegion clip;
};

// Whether the painter's own clip may be taken in: only one that is a
// rectangle on whole device pixels is; anything else leaves it all to the
// painter.
enum class OwnClip { refused, rectangle };

// The buffer a painter writes into; none when its pixels cannot be written
// directly: another device, a turned transform, no dirty region to keep to
// (a painter of a widget has one), or a clip of its own that `ownClip`
// refuses. Its opacity and composition are the caller's to honour.
std::optional<Target> buffer(QPainter& painter, OwnClip ownClip = OwnClip::refused);

// Off, every buffer() is none and the painter draws all: for tests, which
// compare the two.
void setDirectWrites(bool on);

// Off, the blends below run as built for any processor even where one with
// wider registers (AVX2) has its own build: for tests, which run both.
void setWideRegisters(bool on);

// Each premultiplied pixel of `over` laid over the one beneath (`count` of
// them), as the painter's source-over lays a picture down, into `into`
// (which may be either of them).
void blendOver(const std::uint32_t* over, const std::uint32_t* beneath, std::uint32_t* into, int count);
// A premultiplied colour laid over each of `count` pixels of `source`, as a
// source-over fill lays it, into `into` (which may be `source`).
void blendColour(const std::uint32_t* source, std::uint32_t* into, int count, std::uint32_t colour);

// Lays a premultiplied picture over the buffer (device pixels) as the
// painter's source-over puts it down unsmoothed, within `pixels` that the
// painter may touch: `placed` shows `source` of the image pixel for pixel,
// or a source one pixel wide or high repeated across `placed`.
void blendImage(const Target& target, const QRect& placed, const QRect& pixels, const QImage& image,
                const QRect& source);

// Copies `source` of an opaque 32-bit image (RGB32) into the buffer at
// `placed` (device pixels, the same size), within `pixels` that the painter
// may touch: what the painter's Source composition leaves.
void copyImage(const Target& target, const QRect& placed, const QRect& pixels, const QImage& image,
               const QRect& source);

// Calls `area(r, bits, stride)` for each part r of `pixels` (device pixels)
// inside the buffer that the painter may touch.
template <typename Area>
void eachClippedArea(const Target& target, const QRect& pixels, Area area)
{
    // Intersected here rather than by QRect's own operator: a frame's
    // pieces each meet every rectangle of a ring's region, hundreds of
    // times a repaint, and the call would cost more than the sums.
    const auto meet = [](const QRect& a, const QRect& b) {
        return QRect(QPoint(std::max(a.left(), b.left()), std::max(a.top(), b.top())),
                     QPoint(std::min(a.right(), b.right()), std::min(a.bottom(), b.bottom())));
    };
    const QRect wanted = meet(pixels, target.buffer->rect());
    if (wanted.isEmpty())
        return;
    uchar* const into = target.buffer->bits();
    const qsizetype stride = target.buffer->bytesPerLine();
    for (const QRect& allowed : target.clip) {
        const QRect r = meet(wanted, allowed);
        if (!r.isEmpty())
            area(r, into, stride);
    }
}

} // namespace kelvra::BufferPixels
