#include "app/Capture/PicturePixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <cstring>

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

bool g_directWrites = true;

bool is32Bit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// x × a ÷ 255 per channel, rounded as the painter's own blends round.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a)
{
    std::uint64_t t = ((std::uint64_t(x) | (std::uint64_t(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return std::uint32_t(t) | std::uint32_t(t >> 24);
}

// One row: colour + source × (255 − the colour's alpha).
void blendRow(const std::uint32_t* source, std::uint32_t* target, int count, std::uint32_t colour)
{
    const std::uint32_t inverse = 255 - qAlpha(colour);
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(short(inverse));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i add = _mm_set1_epi32(int(colour));
    const auto multiply = [&](__m128i v) {
        v = _mm_mullo_epi16(v, factor);
        v = _mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), half);
        return _mm_srli_epi16(v, 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i low = multiply(_mm_unpacklo_epi8(pixels, zero));
        const __m128i high = multiply(_mm_unpackhi_epi8(pixels, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_add_epi8(_mm_packus_epi16(low, high), add));
    }
#endif
    for (; i < count; ++i)
        target[i] = colour + byteMul(source[i], inverse);
}

// Calls `area(r, bits, stride)` for each part r of `pixels` (device pixels)
// inside the buffer that the painter may touch.
template <typename Area>
void eachClippedArea(const Target& target, const QRect& pixels, Area area)
{
    const QRect wanted = pixels & target.buffer->rect();
    if (wanted.isEmpty())
        return;
    uchar* const into = target.buffer->bits();
    const qsizetype stride = target.buffer->bytesPerLine();
    for (const QRect& allowed : target.clip) {
        const QRect r = wanted & allowed;
        if (!r.isEmpty())
            area(r, into, stride);
    }
}

template <typename Row>
void eachRow(const QImage& picture, const QRect& pixels, const Target& target, Row row)
{
    // Row addresses by hand: the image's own accessors check for sharing
    // on every call, and a tall narrow strip is mostly calls.
    const uchar* const from = picture.constBits();
    const qsizetype fromStride = picture.bytesPerLine();
    const QRect wanted = (pixels & picture.rect()).translated(target.origin);
    eachClippedArea(target, wanted, [&](const QRect& r, uchar* into, qsizetype intoStride) {
        const int sourceX = r.x() - target.origin.x();
        const bool narrow = r.width() <= 16;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* source =
                reinterpret_cast<const std::uint32_t*>(from + (y - target.origin.y()) * fromStride) + sourceX;
            auto* row32 = reinterpret_cast<std::uint32_t*>(into + y * intoStride) + r.x();
            if (narrow && y + prefetchRows <= r.bottom()) {
                prefetch(source + prefetchRows * (fromStride / 4));
                prefetch(row32 + prefetchRows * (intoStride / 4));
            }
            row(source, row32, r.width());
        }
    });
}

} // namespace

void setDirectWrites(bool on) { g_directWrites = on; }

std::optional<Target> buffer(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!g_directWrites || !engine || !engine->paintDevice() || engine->paintDevice()->devType() != QInternal::Image)
        return std::nullopt;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    if (!is32Bit(image->format()))
        return std::nullopt;
    // The device transform holds the widget's place in the window's buffer.
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0)
        return std::nullopt;
    const double x = toDevice.dx();
    const double y = toDevice.dy();
    if (x != std::round(x) || y != std::round(y))
        return std::nullopt;
    // The painter's own clip is left to the painter.
    const QRegion clip = engine->systemClip();
    if (clip.isEmpty() || painter.hasClipping())
        return std::nullopt;
    return Target{image, QPoint(int(x), int(y)), clip};
}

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
            blendRow(row, row, r.width(), premultiplied);
        }
    });
}

void copy(const QImage& picture, const QRect& pixels, const Target& target)
{
    eachRow(picture, pixels, target, [](const std::uint32_t* source, std::uint32_t* into, int count) {
        std::memcpy(into, source, std::size_t(count) * sizeof(std::uint32_t));
    });
}

void copyBlended(const QImage& picture, const QRect& pixels, QRgb premultiplied, const Target& target)
{
    eachRow(picture, pixels, target, [premultiplied](const std::uint32_t* source, std::uint32_t* into, int count) {
        blendRow(source, into, count, premultiplied);
    });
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
            __m128i add[4];
            __m128i low[4];
            __m128i high[4];
            for (int c = 0; c < chunks; ++c) {
                std::uint32_t lane[4] = {0, 0, 0, 0};
                short factor[4] = {255, 255, 255, 255};
                for (int i = 0; i < 4 && 4 * c + i < r.width(); ++i) {
                    lane[i] = colours[4 * c + i];
                    factor[i] = short(255 - qAlpha(lane[i]));
                }
                add[c] = _mm_setr_epi32(int(lane[0]), int(lane[1]), int(lane[2]), int(lane[3]));
                low[c] = _mm_setr_epi16(factor[0], factor[0], factor[0], factor[0], factor[1], factor[1], factor[1],
                                        factor[1]);
                high[c] = _mm_setr_epi16(factor[2], factor[2], factor[2], factor[2], factor[3], factor[3], factor[3],
                                         factor[3]);
            }
            const __m128i zero = _mm_setzero_si128();
            const __m128i half = _mm_set1_epi16(0x80);
            const auto multiply = [&](__m128i v, __m128i f) {
                v = _mm_mullo_epi16(v, f);
                v = _mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), half);
                return _mm_srli_epi16(v, 8);
            };
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto* row = reinterpret_cast<__m128i*>(reinterpret_cast<std::uint32_t*>(into + y * stride) + r.x());
                if (y + prefetchRows <= r.bottom())
                    prefetch(into + (y + prefetchRows) * stride + r.x() * 4);
                for (int c = 0; c < chunks; ++c) {
                    const __m128i v = _mm_loadu_si128(row + c);
                    const __m128i l = multiply(_mm_unpacklo_epi8(v, zero), low[c]);
                    const __m128i h = multiply(_mm_unpackhi_epi8(v, zero), high[c]);
                    _mm_storeu_si128(row + c, _mm_add_epi8(_mm_packus_epi16(l, h), add[c]));
                }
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
