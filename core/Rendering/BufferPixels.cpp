#include "core/Rendering/BufferPixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvra::BufferPixels {

namespace {

bool g_directWrites = true;

// Eight pixels at a time, as bytes, as 16-bit words and as pixels. Written
// once with the compiler's vectors and built twice: for processors with
// AVX2's wider registers and for any other.
using Bytes = std::uint8_t __attribute__((vector_size(32)));
using Words = std::uint16_t __attribute__((vector_size(64)));
using Pixels = std::uint32_t __attribute__((vector_size(32)));

bool g_wideRegisters = true;

// The four 64-bit quarters of eight pixels.
struct Quarters {
    std::uint64_t q[4];
};

[[gnu::always_inline]] inline Quarters quartersOf(const Pixels& pixels)
{
    Quarters quarters;
    std::memcpy(&quarters, &pixels, sizeof quarters);
    return quarters;
}

// Whether all eight pixels are transparent (premultiplied: all zero).
[[gnu::always_inline]] inline bool allTransparent(const Pixels& top)
{
    const Quarters a = quartersOf(top & 0xff000000u);
    return (a.q[0] | a.q[1] | a.q[2] | a.q[3]) == 0;
}

[[gnu::always_inline]] inline bool allOpaque(const Pixels& top)
{
    const Quarters a = quartersOf(top | 0x00ffffffu);
    return (a.q[0] & a.q[1] & a.q[2] & a.q[3]) == ~std::uint64_t(0);
}

// x × f ÷ 255 in each byte, rounded as the painter's own blends round.
[[gnu::always_inline]] inline void scale(Bytes& x, const Words& f)
{
    Words v = __builtin_convertvector(x, Words) * f;
    v = (v + (v >> 8) + 0x80) >> 8;
    x = __builtin_convertvector(v, Bytes);
}

// One row: each pixel of `over` + the one beneath × (255 − its alpha).
// Where `into` is the row beneath, eight transparent pixels leave it as it
// is and eight opaque ones replace it, as in the painter's own blend: most
// of a sprite is one or the other.
[[gnu::always_inline]] inline void overRowBody(const std::uint32_t* over, const std::uint32_t* beneath,
                                               std::uint32_t* into, int count)
{
    const bool inPlace = into == beneath;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        Pixels top;
        std::memcpy(&top, over + i, sizeof top);
        if (inPlace && allTransparent(top))
            continue;
        if (inPlace && allOpaque(top)) {
            std::memcpy(into + i, &top, sizeof top);
            continue;
        }
        Bytes bottom;
        std::memcpy(&bottom, beneath + i, sizeof bottom);
        // Each pixel's 255 − alpha in its four channels.
        Pixels inverse = 255 - (top >> 24);
        inverse |= inverse << 8;
        inverse |= inverse << 16;
        Bytes factor;
        std::memcpy(&factor, &inverse, sizeof factor);
        Bytes topBytes;
        std::memcpy(&topBytes, &top, sizeof topBytes);
        scale(bottom, __builtin_convertvector(factor, Words));
        bottom += topBytes;
        std::memcpy(into + i, &bottom, sizeof bottom);
    }
    for (; i < count; ++i)
        into[i] = over[i] + byteMul(beneath[i], 255 - qAlpha(over[i]));
}

// One row: colour + source × (255 − the colour's alpha).
[[gnu::always_inline]] inline void colourRowBody(const std::uint32_t* source, std::uint32_t* target, int count,
                                                 std::uint32_t colour)
{
    Words inverse = {};
    inverse += std::uint16_t(255 - qAlpha(colour));
    Pixels spread = {};
    spread += colour;
    Bytes add;
    std::memcpy(&add, &spread, sizeof add);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        Bytes pixels;
        std::memcpy(&pixels, source + i, sizeof pixels);
        scale(pixels, inverse);
        pixels += add;
        std::memcpy(target + i, &pixels, sizeof pixels);
    }
    for (; i < count; ++i)
        target[i] = colour + byteMul(source[i], 255 - qAlpha(colour));
}

// Rows of `width` premultiplied pixels laid over as many rows of the
// buffer, row by row (`from` steps by `fromStride`: 0 lays one row down
// them all).
[[gnu::always_inline]] inline void overRowsBody(const uchar* from, qsizetype fromStride, uchar* into,
                                                qsizetype intoStride, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const auto* over = reinterpret_cast<const std::uint32_t*>(from + y * fromStride);
        auto* row = reinterpret_cast<std::uint32_t*>(into + y * intoStride);
        overRowBody(over, row, row, width);
    }
}

// Rows of `width` pixels each under one premultiplied colour, one colour
// a row (`from` steps by `fromStride` from row to row).
[[gnu::always_inline]] inline void colourRowsBody(const uchar* from, qsizetype fromStride, uchar* into,
                                                  qsizetype intoStride, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const std::uint32_t colour = *reinterpret_cast<const std::uint32_t*>(from + y * fromStride);
        auto* row = reinterpret_cast<std::uint32_t*>(into + y * intoStride);
        if (qAlpha(colour) == 0)
            continue;
        if (qAlpha(colour) == 255)
            std::fill_n(row, width, colour);
        else
            colourRowBody(row, row, width, colour);
    }
}

// The blends as built for one kind of processor.
struct Blends {
    void (*overRow)(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, int);
    void (*colourRow)(const std::uint32_t*, std::uint32_t*, int, std::uint32_t);
    void (*overRows)(const uchar*, qsizetype, uchar*, qsizetype, int, int);
    void (*colourRows)(const uchar*, qsizetype, uchar*, qsizetype, int, int);
};

#define KELVRA_BLENDS(attributes)                                                                                     \
    Blends{                                                                                                           \
        [](const std::uint32_t* over, const std::uint32_t* beneath, std::uint32_t* into, int count) attributes {     \
            overRowBody(over, beneath, into, count);                                                                  \
        },                                                                                                            \
        [](const std::uint32_t* source, std::uint32_t* into, int count, std::uint32_t colour) attributes {            \
            colourRowBody(source, into, count, colour);                                                               \
        },                                                                                                            \
        [](const uchar* from, qsizetype fromStride, uchar* into, qsizetype intoStride, int width,                    \
           int height) attributes { overRowsBody(from, fromStride, into, intoStride, width, height); },              \
        [](const uchar* from, qsizetype fromStride, uchar* into, qsizetype intoStride, int width,                    \
           int height) attributes { colourRowsBody(from, fromStride, into, intoStride, width, height); },            \
    }

const Blends& blends()
{
    static const Blends anyProcessor = KELVRA_BLENDS();
#if defined(__x86_64__)
    static const Blends wide = KELVRA_BLENDS(__attribute__((target("avx2"))));
    static const bool hasWide = __builtin_cpu_supports("avx2");
    if (hasWide && g_wideRegisters)
        return wide;
#endif
    return anyProcessor;
}

#undef KELVRA_BLENDS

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

void setWideRegisters(bool on) { g_wideRegisters = on; }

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
    blends().overRow(over, beneath, into, count);
}

void blendColour(const std::uint32_t* source, std::uint32_t* into, int count, std::uint32_t colour)
{
    blends().colourRow(source, into, count, colour);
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
        (repeatColumn ? blends().colourRows : blends().overRows)(from, fromStride, into, bufferStride, r.width(),
                                                                 r.height());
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
