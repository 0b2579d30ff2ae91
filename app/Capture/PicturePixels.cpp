#include "app/Capture/PicturePixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace kelvra::PicturePixels {

namespace {

// Rows this far ahead are asked for while one is worked on: a tall strip a
// few pixels wide (a crosshair line's) touches a new line of memory on every
// row, each a wait of its own unless it was asked for in time.
constexpr int prefetchRows = 8;

inline void prefetch(const void* address)
{
#if defined(__SSE2__)
    _mm_prefetch(static_cast<const char*>(address), _MM_HINT_T0);
#else
    (void)address;
#endif
}

using BufferPixels::blendColour;
using BufferPixels::is32Bit;

#if defined(__SSE2__)
// Four colours, one per pixel of four side by side, ready to blend over
// them: lanes with colour 0 leave a pixel as it is.
struct Lanes {
    __m128i add;
    __m128i low;
    __m128i high;
};

Lanes lanesOf(const std::uint32_t (&colours)[4])
{
    short factor[4];
    for (int i = 0; i < 4; ++i)
        factor[i] = short(255 - qAlpha(colours[i]));
    return {_mm_setr_epi32(int(colours[0]), int(colours[1]), int(colours[2]), int(colours[3])),
            _mm_setr_epi16(factor[0], factor[0], factor[0], factor[0], factor[1], factor[1], factor[1], factor[1]),
            _mm_setr_epi16(factor[2], factor[2], factor[2], factor[2], factor[3], factor[3], factor[3], factor[3])};
}

// Each lane's colour over the pixel in it, as blendColour blends.
inline __m128i blendLanes(__m128i pixels, const Lanes& lanes)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const auto multiply = [&](__m128i v, __m128i f) {
        v = _mm_mullo_epi16(v, f);
        v = _mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), half);
        return _mm_srli_epi16(v, 8);
    };
    const __m128i l = multiply(_mm_unpacklo_epi8(pixels, zero), lanes.low);
    const __m128i h = multiply(_mm_unpackhi_epi8(pixels, zero), lanes.high);
    return _mm_add_epi8(_mm_packus_epi16(l, h), lanes.add);
}
#endif

using BufferPixels::eachClippedArea;

using Stretches = std::vector<std::pair<int, int>>;

// Whether a sorted list of stretches [start, end) holds p.
bool within(const Stretches& stretches, int p)
{
    for (const auto& [start, end] : stretches) {
        if (p < start)
            return false;
        if (p < end)
            return true;
    }
    return false;
}

// The first edge of a sorted list of stretches after p; `none` without one.
int nextEdge(const Stretches& stretches, int p, int none)
{
    for (const auto& [start, end] : stretches) {
        if (start > p)
            return start;
        if (end > p)
            return end;
    }
    return none;
}

// A part of a row of a rectangle that every row of a stretch of rows puts
// down the same way.
struct Piece {
    int left = 0;
    int end = 0;
    bool dimmed = false;
    // A horizontal line's colour over it; 0 (transparent) for none.
    std::uint32_t over = 0;
    // A vertical line's colours, one per column from `left`; none outside
    // the line's columns.
    const QRgb* columns = nullptr;
#if defined(__SSE2__)
    // For a piece no wider than four pixels: the dim, the horizontal line's
    // colour and the columns' colours as lanes, blended over four pixels at
    // a time.
    bool inLanes = false;
    Lanes dimLanes{};
    Lanes overLanes{};
    Lanes columnLanes{};
#endif
};

} // namespace

std::optional<Target> target(QPainter& painter, const QImage& picture, double scale)
{
    if (!is32Bit(picture.format()))
        return std::nullopt;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.m11() != scale || toDevice.m22() != scale)
        return std::nullopt;
    std::optional<Target> found = buffer(painter);
    // The same pixels read as the buffer's form: the copy stays a copy. An
    // opaque picture reads the same in either.
    if (found && picture.format() != found->buffer->format() && picture.hasAlphaChannel())
        return std::nullopt;
    return found;
}

void blend(const Target& target, const QRect& pixels, QRgb premultiplied)
{
    eachClippedArea(target, pixels, [premultiplied](const QRect& r, uchar* into, qsizetype stride) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(into + y * stride) + r.x();
            blendColour(row, row, r.width(), premultiplied);
        }
    });
}

void paint(const QImage& picture, const QRegion& region, const QRect& undimmed, std::optional<QRgb> dim,
           const std::vector<Line>& lines, const Target& target)
{
    const QPoint origin = target.origin;
    const QRegion area = region & picture.rect() & target.buffer->rect().translated(-origin) &
                         target.clip.translated(-origin);
    if (area.isEmpty())
        return;
    // Row addresses by hand: the image's own accessors check for sharing
    // on every call, and a tall narrow strip is mostly calls.
    const uchar* const from = picture.constBits();
    const qsizetype fromStride = picture.bytesPerLine();
    uchar* const into = target.buffer->bits();
    const qsizetype intoStride = target.buffer->bytesPerLine();
    const std::uint32_t dimColour = dim.value_or(0);
    const std::uint32_t dimInverse = 255 - qAlpha(dimColour);
    const QRect* const rects = area.begin();
    const int count = int(area.end() - area.begin());
    std::vector<Piece> pieces;
    std::vector<int> cuts;
    for (int first = 0; first < count;) {
        // A band: the rectangles over the same rows.
        int last = first + 1;
        while (last < count && rects[last].top() == rects[first].top() && rects[last].bottom() == rects[first].bottom())
            ++last;
        const int bottom = rects[first].bottom();
        for (int y = rects[first].top(); y <= bottom;) {
            // The rows from y on that go down as y does: to where the box
            // begins or ends, a vertical line starts or stops going down, or
            // a horizontal line's rows begin or end (each of those a stretch
            // of its own, with its own colour).
            const bool boxRow = dim && y >= undimmed.top() && y <= undimmed.bottom();
            int stop = bottom + 1;
            if (dim && y < undimmed.top())
                stop = std::min(stop, undimmed.top());
            else if (boxRow)
                stop = std::min(stop, undimmed.bottom() + 1);
            for (const Line& line : lines) {
                const int across = int(line.colours.size());
                if (line.vertical)
                    stop = std::min(stop, nextEdge(line.along, y, stop));
                else if (y < line.first)
                    stop = std::min(stop, line.first);
                else if (y < line.first + across)
                    stop = y + 1;
            }
            // The pieces of each rectangle's row, cut at the box's columns
            // and the lines' columns and stretches.
            pieces.clear();
            for (int i = first; i < last; ++i) {
                const int left = rects[i].left();
                const int end = rects[i].right() + 1;
                cuts.assign({left, end});
                if (boxRow)
                    cuts.insert(cuts.end(), {undimmed.left(), undimmed.right() + 1});
                for (const Line& line : lines) {
                    const int across = int(line.colours.size());
                    if (line.vertical && within(line.along, y)) {
                        cuts.insert(cuts.end(), {line.first, line.first + across});
                    } else if (!line.vertical && y >= line.first && y < line.first + across) {
                        for (const auto& [start, stretchEnd] : line.along)
                            cuts.insert(cuts.end(), {start, stretchEnd});
                    }
                }
                std::sort(cuts.begin(), cuts.end());
                for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
                    Piece piece;
                    piece.left = std::max(cuts[c], left);
                    piece.end = std::min(cuts[c + 1], end);
                    if (piece.left >= piece.end)
                        continue;
                    piece.dimmed = dim && !(boxRow && piece.left >= undimmed.left() && piece.left <= undimmed.right());
                    for (const Line& line : lines) {
                        const int across = int(line.colours.size());
                        if (line.vertical && piece.left >= line.first && piece.left < line.first + across &&
                            within(line.along, y))
                            piece.columns = line.colours.data() + (piece.left - line.first);
                        else if (!line.vertical && y >= line.first && y < line.first + across &&
                                 within(line.along, piece.left))
                            piece.over = line.colours[std::size_t(y - line.first)];
                    }
#if defined(__SSE2__)
                    // Four pixels read from the picture's row: the piece's
                    // and up to three more of that row, left as they are.
                    // A narrow piece (a line's old or new place) is one
                    // load and store a row, not a call.
                    if (piece.end - piece.left <= 4 && piece.left + 4 <= picture.width()) {
                        piece.inLanes = true;
                        std::uint32_t columns[4] = {0, 0, 0, 0};
                        for (int x = 0; piece.columns && x < piece.end - piece.left; ++x)
                            columns[x] = piece.columns[x];
                        piece.columnLanes = lanesOf(columns);
                        piece.dimLanes = lanesOf({dimColour, dimColour, dimColour, dimColour});
                        piece.overLanes = lanesOf({piece.over, piece.over, piece.over, piece.over});
                    }
#endif
                    pieces.push_back(piece);
                }
            }
            for (; y < stop; ++y) {
                const auto* source = reinterpret_cast<const std::uint32_t*>(from + y * fromStride);
                // The buffer's row, indexed by picture columns.
                auto* row = reinterpret_cast<std::uint32_t*>(into + (y + origin.y()) * intoStride) + origin.x();
                if (y + prefetchRows <= bottom) {
                    for (int i = first; i < last; ++i) {
                        if (rects[i].width() <= 16) {
                            prefetch(source + prefetchRows * (fromStride / 4) + rects[i].x());
                            prefetch(row + prefetchRows * (intoStride / 4) + rects[i].x());
                        }
                    }
                }
                for (const Piece& piece : pieces) {
                    const int n = piece.end - piece.left;
#if defined(__SSE2__)
                    if (piece.inLanes) {
                        __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + piece.left));
                        if (piece.dimmed)
                            pixels = blendLanes(pixels, piece.dimLanes);
                        if (piece.over)
                            pixels = blendLanes(pixels, piece.overLanes);
                        if (piece.columns)
                            pixels = blendLanes(pixels, piece.columnLanes);
                        std::uint32_t* into = row + piece.left;
                        if (n == 4) {
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(into), pixels);
                        } else {
                            if (n >= 2)
                                _mm_storel_epi64(reinterpret_cast<__m128i*>(into), pixels);
                            else
                                into[0] = std::uint32_t(_mm_cvtsi128_si32(pixels));
                            if (n == 3)
                                into[2] = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(pixels, 8)));
                        }
                        continue;
                    }
#endif
                    if (piece.columns) {
                        // A vertical line's few columns, each pixel written
                        // once: read back from a buffer row not yet in the
                        // cache, it would wait for its own write.
                        for (int x = 0; x < n; ++x) {
                            std::uint32_t pixel = source[piece.left + x];
                            if (piece.dimmed)
                                pixel = dimColour + byteMul(pixel, dimInverse);
                            if (piece.over)
                                pixel = piece.over + byteMul(pixel, 255 - qAlpha(piece.over));
                            row[piece.left + x] = piece.columns[x] + byteMul(pixel, 255 - qAlpha(piece.columns[x]));
                        }
                        continue;
                    }
                    if (piece.dimmed)
                        blendColour(source + piece.left, row + piece.left, n, dimColour);
                    else
                        std::memcpy(row + piece.left, source + piece.left, std::size_t(n) * sizeof(std::uint32_t));
                    if (piece.over)
                        blendColour(row + piece.left, row + piece.left, n, piece.over);
                }
            }
        }
        first = last;
    }
}

void blendColumns(const Target& target, const QRect& pixels, const QRgb* premultiplied)
{
    eachClippedArea(target, pixels, [&target, &pixels, premultiplied](const QRect& r, uchar* into, qsizetype stride) {
        const QRgb* colours = premultiplied + (r.x() - pixels.x());
#if defined(__SSE2__)
        // Four pixels at a time, each with its own colour; lanes past the
        // strip blend nothing (colour 0, factor 255 leave a pixel as it is)
        // and stay inside the row.
        const int chunks = (r.width() + 3) / 4;
        if (r.x() + 4 * chunks <= target.buffer->width() && chunks <= 4) {
            Lanes lanes[4];
            for (int c = 0; c < chunks; ++c) {
                std::uint32_t lane[4] = {0, 0, 0, 0};
                for (int i = 0; i < 4 && 4 * c + i < r.width(); ++i)
                    lane[i] = colours[4 * c + i];
                lanes[c] = lanesOf(lane);
            }
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto* row = reinterpret_cast<__m128i*>(reinterpret_cast<std::uint32_t*>(into + y * stride) + r.x());
                if (y + prefetchRows <= r.bottom())
                    prefetch(into + (y + prefetchRows) * stride + r.x() * 4);
                for (int c = 0; c < chunks; ++c)
                    _mm_storeu_si128(row + c, blendLanes(_mm_loadu_si128(row + c), lanes[c]));
            }
            return;
        }
#endif
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(into + y * stride) + r.x();
            for (int i = 0; i < r.width(); ++i)
                row[i] = colours[i] + byteMul(row[i], 255 - qAlpha(colours[i]));
        }
    });
}

} // namespace kelvra::PicturePixels
