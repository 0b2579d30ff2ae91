/*
 * Moves pictures between QImage and a tightly packed RGBA byte buffer. An incoming image is first
 * brought to sRGB, then reaches the buffer by one of two routes: a direct word swizzle for native
 * 32-bit formats, or a Qt conversion followed by a row copy. Painting relies on QByteArray's
 * copy-on-write, so a write leaves other copies as they were. On the way out the caller gets
 * either a QImage with its own bytes or one that shares the buffer.
 */
#include "core/Capture/PixelImage.h"

#include <QColorSpace>
#include <QImage>

#include <algorithm>
#include <limits>

namespace kelvra {

PixelImage::PixelImage(std::int64_t width, std::int64_t height, double scale, QByteArray data)
    : m_width(width), m_height(height), m_scale(scale), m_data(std::move(data))
{
    Q_ASSERT(m_width >= 0 && m_height >= 0 && m_data.size() == m_width * m_height * 4);
}

namespace {

// Screenshots arrive as native 32-bit words 0xAARRGGBB, already premultiplied
// (or opaque): one pass turns them into RGBA bytes, where a format
// conversion and a copy into the buffer would take two. None for every other
// format, and on big-endian machines.
std::optional<QByteArray> rgbaFromNativeWords(const QImage& image)
{
    const QImage::Format format = image.format();
    const bool opaque = format == QImage::Format_RGB32;
    if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN || (!opaque && format != QImage::Format_ARGB32_Premultiplied))
        return std::nullopt;
    const std::int64_t width = image.width();
    const std::int64_t height = image.height();
    QByteArray data(width * height * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<std::uint32_t*>(data.data());
    // The top byte of an RGB32 word carries no alpha, so it is forced to 255; for premultiplied
    // words OR-ing 0 keeps their own alpha.
    const std::uint32_t alpha = opaque ? 0xff000000u : 0;
    for (std::int64_t row = 0; row < height; ++row) {
        // Each input row is looked up through constScanLine because a QImage may have padding
        // between rows, while out simply runs on.
        const auto* in = reinterpret_cast<const std::uint32_t*>(image.constScanLine(int(row)));
        for (std::int64_t x = 0; x < width; ++x) {
            // For example 0x80402010 becomes 0x80102040, which little-endian memory holds as 40 20
            // 10 80: red, green, blue, alpha.
            const std::uint32_t p = in[x];
            // In memory B, G, R, A becomes R, G, B, A: red and blue trade places.
            *out++ = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16) | alpha;
        }
    }
    return data;
}

} // namespace

std::optional<PixelImage> PixelImage::fromQImage(const QImage& image, double scale)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    QImage source = image;
    const QColorSpace srgb(QColorSpace::SRgb);
    // An image without a colour space is taken to be sRGB already and keeps its values. This comes
    // before the swizzle, which only reorders bytes.
    if (source.colorSpace().isValid() && source.colorSpace() != srgb)
        source.convertToColorSpace(srgb);
    if (std::optional<QByteArray> swizzled = rgbaFromNativeWords(source))
        return PixelImage(source.width(), source.height(), scale, std::move(*swizzled));
    // Straight-alpha images are premultiplied here as well; the result is null when its memory
    // cannot be allocated.
    source = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (source.isNull())
        return std::nullopt;
    const std::int64_t width = source.width();
    const std::int64_t height = source.height();
    QByteArray data(width * height * 4, Qt::Uninitialized);
    for (std::int64_t row = 0; row < height; ++row)
        std::memcpy(data.data() + row * width * 4, source.constScanLine(int(row)), std::size_t(width) * 4);
    return PixelImage(width, height, scale, std::move(data));
}

PixelImage PixelImage::filled(std::int64_t width, std::int64_t height, double scale, RGBA8 color)
{
    // A negative side becomes 0, which yields an empty image whose byte count still matches its
    // size.
    width = std::max<std::int64_t>(0, width);
    height = std::max<std::int64_t>(0, height);
    QByteArray data(width * height * 4, Qt::Uninitialized);
    auto* out = data.data();
    for (std::int64_t i = 0; i < width * height; ++i)
        std::memcpy(out + i * 4, &color, 4);
    return PixelImage(width, height, scale, std::move(data));
}

RGBA8 PixelImage::rgbaClamped(PixelPoint p) const
{
    // An empty image would give clamp an upper bound of -1 below its lower bound of 0, which is
    // undefined behaviour.
    return rgba(
        PixelPoint{std::clamp<std::int64_t>(p.x, 0, m_width - 1), std::clamp<std::int64_t>(p.y, 0, m_height - 1)});
}

PixelImage PixelImage::filling(const PixelRect& rect, RGBA8 color) const
{
    PixelImage copy = *this;
    // Clipping keeps every offset computed below inside the buffer.
    const PixelRect inside = rect.intersection(pixelBounds());
    if (inside.isEmpty())
        return copy;
    // The non-const data() gives the copy its own bytes, once, before the loops; a rectangle
    // wholly outside returned earlier without that cost.
    auto* out = copy.m_data.data();
    for (std::int64_t y = inside.y; y < inside.maxY(); ++y)
        for (std::int64_t x = inside.x; x < inside.maxX(); ++x)
            std::memcpy(out + (y * m_width + x) * 4, &color, 4);
    return copy;
}

void PixelImage::setRGBA(PixelPoint p, RGBA8 color)
{
    Q_ASSERT(contains(p));
    // Here too data() detaches, so the first write to a shared buffer copies all of it.
    std::memcpy(m_data.data() + (p.y * m_width + p.x) * 4, &color, 4);
}

QImage PixelImage::toQImage() const
{
    if (isEmpty())
        return QImage();
    QImage image(int(m_width), int(m_height), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return QImage();
    // Rows are copied one at a time because the QImage decides its own row stride.
    for (std::int64_t row = 0; row < m_height; ++row)
        std::memcpy(image.scanLine(int(row)), bytes() + row * m_width * 4, std::size_t(m_width) * 4);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

QImage PixelImage::wrappedInQImage() const
{
    if (isEmpty() || m_width > std::numeric_limits<int>::max() || m_height > std::numeric_limits<int>::max())
        return QImage();
    // The QImage holds one more reference to the shared bytes and drops it
    // when it goes; the const constructor makes it read-only.
    auto* held = new QByteArray(m_data);
    // constData() avoids detaching, so the QImage points at the same bytes as this image. The
    // cleanup function deletes held when the last QImage using them goes.
    QImage image(
        reinterpret_cast<const uchar*>(held->constData()), int(m_width), int(m_height), qsizetype(m_width) * 4,
        QImage::Format_RGBA8888_Premultiplied, [](void* bytes) { delete static_cast<QByteArray*>(bytes); }, held);
    // A null QImage has not taken over held and will not run the cleanup function, so it is freed
    // here.
    if (image.isNull()) {
        delete held;
        return QImage();
    }
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

} // namespace kelvra
