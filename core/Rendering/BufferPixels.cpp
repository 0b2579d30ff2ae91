#include "core/Rendering/BufferPixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kelvra::BufferPixels {

namespace {

bool g_directWrites = true;

// Eight pixels at a time, as bytes, as 16-bit words and as pixels. Written
// with the compiler's vectors: built once for the processor the program
// runs on where it has wider registers, once for any other.
using Bytes = std::uint8_t __attribute__((vector_size(32)));
using Words = std::uint16_t __attribute__((vector_size(64)));
using Pixels = std::uint32_t __attribute__((vector_size(32)));

// One row: each pixel of `over` + the one beneath × (255 − its alpha).
__attribute__((target_clones("avx2", "default"))) void overRow(const std::uint32_t* over,
                                                               const std::uint32_t* beneath, std::uint32_t* into,
                                                               int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        Pixels top;
        std::memcpy(&top, over + i, sizeof top);
        Bytes bottom;
        std::memcpy(&bottom, beneath + i, sizeof bottom);
        // Each pixel's 255 − alpha in its four channels.
        Pixels inverse = 255 - (top >> 24);
        inverse |= inverse << 8;
        inverse |= inverse << 16;
        Bytes factor;
        std::memcpy(&factor, &inverse, sizeof factor);
        Words v = __builtin_convertvector(bottom, Words) * __builtin_convertvector(factor, Words);
        v = (v + (v >> 8) + 0x80) >> 8;
        Bytes topBytes;
        std::memcpy(&topBytes, &top, sizeof topBytes);
        const Bytes out = __builtin_convertvector(v, Bytes) + topBytes;
        std::memcpy(into + i, &out, sizeof out);
    }
    for (; i < count; ++i)
        into[i] = over[i] + byteMul(beneath[i], 255 - qAlpha(over[i]));
}

// One row: colour + source × (255 − the colour's alpha).
__attribute__((target_clones("avx2", "default"))) void colourRow(const std::uint32_t* source, std::uint32_t* target,
                                                                 int count, std::uint32_t colour)
{
    const std::uint16_t inverse = std::uint16_t(255 - qAlpha(colour));
    Pixels spread = {};
    spread += colour;
    Bytes add;
    std::memcpy(&add, &spread, sizeof add);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        Bytes pixels;
        std::memcpy(&pixels, source + i, sizeof pixels);
        Words v = __builtin_convertvector(pixels, Words) * inverse;
        v = (v + (v >> 8) + 0x80) >> 8;
        const Bytes out = __builtin_convertvector(v, Bytes) + add;
        std::memcpy(target + i, &out, sizeof out);
    }
    for (; i < count; ++i)
        target[i] = colour + byteMul(source[i], 255 - qAlpha(colour));
}

// Rows of `width` premultiplied pixels laid over as many rows of the
// buffer, row by row.
void overRows(const uchar* from, qsizetype fromStride, uchar* into, qsizetype intoStride, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const auto* over = reinterpret_cast<const std::uint32_t*>(from + y * fromStride);
        auto* row = reinterpret_cast<std::uint32_t*>(into + y * intoStride);
        overRow(over, row, row, width);
    }
}

// Rows of `width` pixels each under one premultiplied colour, one colour
// a row (`from` steps by `fromStride` from row to row).
void colourRows(const uchar* from, qsizetype fromStride, uchar* into, qsizetype intoStride, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const std::uint32_t colour = *reinterpret_cast<const std::uint32_t*>(from + y * fromStride);
        auto* row = reinterpret_cast<std::uint32_t*>(into + y * intoStride);
        if (qAlpha(colour) == 0)
            continue;
        if (qAlpha(colour) == 255)
            std::fill_n(row, width, colour);
        else
            colourRow(row, row, width, colour);
    }
}

#if defined(__x86_64__)
// A mask of the first `count` of eight 32-bit lanes (all eight from 8 on).
__attribute__((target("avx2"))) inline __m256i firstLanes(int count)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Each of eight premultiplied pixels' 255 − alpha, in both 16-bit halves
// of its own 32 bits.
__attribute__((target("avx2"))) inline __m256i inverseAlphas(__m256i over)
{
    const __m256i alphaWords = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3,
                                                -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
    return _mm256_sub_epi16(_mm256_set1_epi16(0xff), _mm256_shuffle_epi8(over, alphaWords));
}

// Eight premultiplied pixels over eight, as the painter's own blend rounds,
// given their inverseAlphas.
__attribute__((target("avx2"))) inline __m256i overEight(__m256i over, __m256i inverse, __m256i beneath)
{
    const __m256i lowBytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    __m256i redBlue = _mm256_mullo_epi16(_mm256_and_si256(beneath, lowBytes), inverse);
    __m256i alphaGreen = _mm256_mullo_epi16(_mm256_srli_epi16(beneath, 8), inverse);
    redBlue = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(redBlue, _mm256_srli_epi16(redBlue, 8)), half), 8);
    alphaGreen = _mm256_andnot_si256(lowBytes,
                                     _mm256_add_epi16(_mm256_add_epi16(alphaGreen, _mm256_srli_epi16(alphaGreen, 8)), half));
    return _mm256_add_epi8(over, _mm256_or_si256(redBlue, alphaGreen));
}

__attribute__((target("avx2"))) inline __m256i overEight(__m256i over, __m256i beneath)
{
    return overEight(over, inverseAlphas(over), beneath);
}

// One row of `width` premultiplied pixels laid over each of `height` rows
// of the buffer (a frame's side, a sprite's middle row drawn down): each
// eight of its pixels are looked at once, skipped when transparent, stored
// when opaque, and blended down the rows with their alphas worked out once.
__attribute__((target("avx2"))) void overRepeatedRowAvx2(const uchar* from, uchar* into, qsizetype intoStride,
                                                         int width, int height)
{
    const __m256i alpha = _mm256_set1_epi32(int(0xff000000));
    const auto* over = reinterpret_cast<const int*>(from);
    for (int x = 0; x < width; x += 8) {
        const bool whole = width - x >= 8;
        const __m256i mask = firstLanes(width - x);
        const __m256i top = _mm256_maskload_epi32(over + x, mask);
        if (_mm256_testz_si256(top, alpha))
            continue;
        const bool opaque = _mm256_testc_si256(top, _mm256_and_si256(alpha, mask));
        const __m256i inverse = inverseAlphas(top);
        uchar* column = into + qsizetype(x) * 4;
        for (int y = 0; y < height; ++y, column += intoStride) {
            auto* at = reinterpret_cast<__m256i*>(column);
            if (whole)
                _mm256_storeu_si256(at, opaque ? top : overEight(top, inverse, _mm256_loadu_si256(at)));
            else
                _mm256_maskstore_epi32(reinterpret_cast<int*>(column), mask,
                                       opaque ? top
                                              : overEight(top, inverse,
                                                          _mm256_maskload_epi32(reinterpret_cast<int*>(column), mask)));
        }
    }
}

// Rows blended eight pixels at a time, the last few of a row under a mask,
// in one call for all rows: the strips laid this way are mostly a few
// pixels wide, where a call per row and a row's last pixels one by one
// would cost more than the blending.
__attribute__((target("avx2"))) void overRowsAvx2(const uchar* from, qsizetype fromStride, uchar* into,
                                                  qsizetype intoStride, int width, int height)
{
    const __m256i alpha = _mm256_set1_epi32(int(0xff000000));
    const int whole = width & ~7;
    const int rest = width - whole;
    const __m256i restMask = firstLanes(rest);
    // The alpha of the last few alone: the masked-off lanes load as zero.
    const __m256i restAlpha = _mm256_and_si256(alpha, restMask);
    for (int y = 0; y < height; ++y) {
        const auto* over = reinterpret_cast<const int*>(from + y * fromStride);
        auto* row = reinterpret_cast<int*>(into + y * intoStride);
        for (int x = 0; x < whole; x += 8) {
            const __m256i top = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(over + x));
            // Eight transparent pixels leave the buffer as it is, eight
            // opaque ones replace it, as in the painter's own blend; most of
            // a sprite is one or the other.
            if (_mm256_testz_si256(top, alpha))
                continue;
            if (_mm256_testc_si256(top, alpha)) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), top);
                continue;
            }
            const __m256i bottom = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), overEight(top, bottom));
        }
        if (rest > 0) {
            const __m256i top = _mm256_maskload_epi32(over + whole, restMask);
            if (_mm256_testz_si256(top, alpha))
                continue;
            const __m256i blended = _mm256_testc_si256(top, restAlpha)
                                        ? top
                                        : overEight(top, _mm256_maskload_epi32(row + whole, restMask));
            _mm256_maskstore_epi32(row + whole, restMask, blended);
        }
    }
}

// colourRows eight pixels at a time.
__attribute__((target("avx2"))) void colourRowsAvx2(const uchar* from, qsizetype fromStride, uchar* into,
                                                    qsizetype intoStride, int width, int height)
{
    const int whole = width & ~7;
    const int rest = width - whole;
    const __m256i restMask = firstLanes(rest);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t colour = *reinterpret_cast<const std::uint32_t*>(from + y * fromStride);
        if (qAlpha(colour) == 0)
            continue;
        auto* row = reinterpret_cast<int*>(into + y * intoStride);
        const __m256i over = _mm256_set1_epi32(int(colour));
        const bool opaque = qAlpha(colour) == 255;
        for (int x = 0; x < whole; x += 8) {
            auto* at = reinterpret_cast<__m256i*>(row + x);
            _mm256_storeu_si256(at, opaque ? over : overEight(over, _mm256_loadu_si256(at)));
        }
        if (rest > 0) {
            const __m256i beneath = _mm256_maskload_epi32(row + whole, restMask);
            _mm256_maskstore_epi32(row + whole, restMask, opaque ? over : overEight(over, beneath));
        }
    }
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// The painter's own clip on device pixels: one rectangle on whole pixels,
// or none when it is anything else.
std::optional<QRect> ownRectangle(QPainter& painter, const QTransform& toDevice)
{
    if (painter.clipRegion().rectCount() != 1)
        return std::nullopt;
    const QRectF bounds = toDevice.mapRect(painter.clipBoundingRect());
    const auto whole = [](double side, long& into) {
        into = std::lround(side);
        return std::abs(side - double(into)) < 1e-6;
    };
    long left = 0, top = 0, right = 0, bottom = 0;
    if (!whole(bounds.left(), left) || !whole(bounds.top(), top) || !whole(bounds.right(), right) ||
        !whole(bounds.bottom(), bottom) || std::abs(left) > 1L << 30 || std::abs(top) > 1L << 30 ||
        std::abs(right) > 1L << 30 || std::abs(bottom) > 1L << 30)
        return std::nullopt;
    return QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1));
}

} // namespace

void setDirectWrites(bool on) { g_directWrites = on; }

std::optional<Target> buffer(QPainter& painter, OwnClip ownClip)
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
    if (x != std::round(x) || y != std::round(y) || std::abs(x) > 1 << 30 || std::abs(y) > 1 << 30)
        return std::nullopt;
    QRegion clip = engine->systemClip();
    if (clip.isEmpty())
        return std::nullopt;
    if (painter.hasClipping()) {
        if (ownClip == OwnClip::refused)
            return std::nullopt;
        // Its bounds come in the painter's present coordinates: on the
        // device (the buffer) where its transform puts them, as the dirty
        // region lies.
        const std::optional<QRect> own = ownRectangle(painter, toDevice);
        if (!own)
            return std::nullopt;
        clip &= *own;
    }
    return Target{image, QPoint(int(x), int(y)), clip};
}

void blendOver(const std::uint32_t* over, const std::uint32_t* beneath, std::uint32_t* into, int count)
{
    overRow(over, beneath, into, count);
}

void blendColour(const std::uint32_t* source, std::uint32_t* into, int count, std::uint32_t colour)
{
    colourRow(source, into, count, colour);
}

void blendImage(const Target& target, const QRect& placed, const QRect& pixels, const QImage& image,
                const QRect& source)
{
    const bool repeatRow = source.height() == 1 && placed.height() != 1;
    const bool repeatColumn = source.width() == 1 && placed.width() != 1;
    if ((!repeatRow && source.height() != placed.height()) || (!repeatColumn && source.width() != placed.width()) ||
        !image.rect().contains(source) || image.depth() != 32)
        return;
    const uchar* const bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    eachClippedArea(target, pixels & placed, [&](const QRect& r, uchar* buffer, qsizetype bufferStride) {
        const int firstRow = repeatRow ? source.top() : source.top() + (r.top() - placed.top());
        const int firstColumn = repeatColumn ? source.left() : source.left() + (r.left() - placed.left());
        const uchar* from = bits + qsizetype(firstRow) * stride + qsizetype(firstColumn) * 4;
        // A row repeated down is read again for every row.
        const qsizetype fromStride = repeatRow ? 0 : stride;
        uchar* into = buffer + qsizetype(r.top()) * bufferStride + qsizetype(r.left()) * 4;
#if defined(__x86_64__)
        if (hasAvx2()) {
            if (repeatColumn)
                colourRowsAvx2(from, fromStride, into, bufferStride, r.width(), r.height());
            else if (repeatRow)
                overRepeatedRowAvx2(from, into, bufferStride, r.width(), r.height());
            else
                overRowsAvx2(from, fromStride, into, bufferStride, r.width(), r.height());
            return;
        }
#endif
        (repeatColumn ? colourRows : overRows)(from, fromStride, into, bufferStride, r.width(), r.height());
    });
}

void copyImage(const Target& target, const QRect& placed, const QRect& pixels, const QImage& image,
               const QRect& source)
{
    if (source.size() != placed.size() || !image.rect().contains(source) || image.format() != QImage::Format_RGB32)
        return;
    const uchar* const bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    eachClippedArea(target, pixels & placed, [&](const QRect& r, uchar* buffer, qsizetype bufferStride) {
        const uchar* from = bits + qsizetype(source.top() + r.top() - placed.top()) * stride +
                            qsizetype(source.left() + r.left() - placed.left()) * 4;
        uchar* into = buffer + qsizetype(r.top()) * bufferStride + qsizetype(r.left()) * 4;
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(into + y * bufferStride, from + y * stride, std::size_t(r.width()) * 4);
    });
}

} // namespace kelvra::BufferPixels
