/*
 * Gives encoders one view of differently laid out 32-bit images by reducing each format to four
 * byte offsets and a premultiplied flag. The static factory first brings the colours to sRGB, then
 * either wraps the pixels as they are or converts them to a layout it can wrap. Packing a row then
 * needs only those offsets: the opaque path copies colours and reports whether alpha was full
 * throughout, and a caller told otherwise packs the row again with alpha, where a lookup table
 * undoes premultiplication.
 */
#include "core/Rendering/Encoding/PixelRows.h"

#include <QColorSpace>
#include <QtEndian>

#include <array>
#include <cstring>

namespace kelvra {

namespace {

// The straight value of a premultiplied channel, exactly rounded, so that
// premultiplying it again (as every decoder that hands out premultiplied
// pixels does) gives back the original byte.
struct UnpremultiplyTable {
    // Indexed by alpha, then channel. Row 0 stays all zero, so a fully transparent premultiplied
    // pixel unpacks to black.
    std::array<std::array<std::uint8_t, 256>, 256> values{};
    UnpremultiplyTable()
    {
        // Starts at 1 to avoid dividing by zero. Alpha 128 with channel 64 gives (16320 + 64) /
        // 128 = 128; a channel above its alpha, such as 120 at 100, would give 306 and is capped
        // at 255.
        for (unsigned alpha = 1; alpha < 256; ++alpha)
            for (unsigned channel = 0; channel < 256; ++channel)
                values[alpha][channel] = std::uint8_t(std::min(255u, (channel * 255 + alpha / 2) / alpha));
    }
};

const UnpremultiplyTable& unpremultiplyTable()
{
    // Built once, by the first caller; the language makes other threads wait for it, and
    // afterwards the table is only read.
    static const UnpremultiplyTable table;
    return table;
}

// The hot loop of every opaque capture. Written so that the compiler turns it
// into shuffles; cloned for AVX2 and picked at load time.
template <int R, int G, int B, int A>
inline bool packRgbBody(const std::uint8_t* in, std::uint8_t* out, int width)
{
    // Stays 0xFF only if each alpha is 0xFF, since any cleared bit persists. Testing it once after
    // the loop keeps the loop free of branches.
    std::uint8_t alphaAnd = 0xFF;
    for (int x = 0; x < width; ++x) {
        out[3 * x] = in[4 * x + R];
        out[3 * x + 1] = in[4 * x + G];
        out[3 * x + 2] = in[4 * x + B];
        alphaAnd &= in[4 * x + A];
    }
    return alphaAnd == 0xFF;
}

__attribute__((target_clones("avx2", "default"))) bool packRgbFromRgba(const std::uint8_t* in, std::uint8_t* out,
                                                                       int width)
{
    return packRgbBody<0, 1, 2, 3>(in, out, width);
}

__attribute__((target_clones("avx2", "default"))) bool packRgbFromBgra(const std::uint8_t* in, std::uint8_t* out,
                                                                       int width)
{
    return packRgbBody<2, 1, 0, 3>(in, out, width);
}

} // namespace

PixelRows::PixelRows(const QImage& image, int red, int green, int blue, int alpha, bool premultiplied)
    : m_image(image), m_red(red), m_green(green), m_blue(blue), m_alpha(alpha), m_premultiplied(premultiplied)
{
}

std::optional<PixelRows> PixelRows::inPlace(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    // (A)RGB32 are 32-bit words 0xAARRGGBB, so their byte order follows the
    // machine's; the 8888 formats are bytes in their named order.
    constexpr bool little = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    // On a little-endian machine 0xAARRGGBB lies in memory as BB GG RR AA, so red is at offset 2
    // and alpha at 3.
    constexpr int wordRed = little ? 2 : 1, wordGreen = little ? 1 : 2, wordBlue = little ? 0 : 3,
                  wordAlpha = little ? 3 : 0;
    switch (image.format()) {
    case QImage::Format_RGB32:
        return PixelRows(image, wordRed, wordGreen, wordBlue, -1, false);
    case QImage::Format_ARGB32:
        return PixelRows(image, wordRed, wordGreen, wordBlue, wordAlpha, false);
    case QImage::Format_ARGB32_Premultiplied:
        return PixelRows(image, wordRed, wordGreen, wordBlue, wordAlpha, true);
    case QImage::Format_RGBX8888:
        return PixelRows(image, 0, 1, 2, -1, false);
    case QImage::Format_RGBA8888:
        return PixelRows(image, 0, 1, 2, 3, false);
    case QImage::Format_RGBA8888_Premultiplied:
        return PixelRows(image, 0, 1, 2, 3, true);
    default:
        return std::nullopt;
    }
}

std::optional<PixelRows> PixelRows::of(const QImage& image)
{
    QImage source = image;
    const QColorSpace srgb(QColorSpace::SRgb);
    // An image without a valid colour space keeps its values unchanged. A failed conversion leaves
    // a null image, which both inPlace calls below turn into nullopt.
    if (source.colorSpace().isValid() && source.colorSpace() != srgb)
        source = source.convertedToColorSpace(srgb);
    if (auto rows = inPlace(source))
        return rows;
    return inPlace(source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32));
}

bool PixelRows::packOpaque(int y, std::uint8_t* out) const
{
    const std::uint8_t* in = m_image.constScanLine(y);
    const int width = m_image.width();
    // The pack call must come first: with the operands swapped, an opaque format would skip
    // writing the row. Its result is overruled there because the fourth byte is not alpha.
    if (m_red == 0 && m_blue == 2)
        return packRgbFromRgba(in, out, width) || m_alpha < 0;
    if (m_red == 2 && m_blue == 0)
        return packRgbFromBgra(in, out, width) || m_alpha < 0;
    // Reached by the 32-bit word formats on big-endian machines, where red is at offset 1 and blue
    // at 3.
    std::uint8_t alphaAnd = 0xFF;
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
        out[0] = in[m_red];
        out[1] = in[m_green];
        out[2] = in[m_blue];
        if (m_alpha >= 0)
            alphaAnd &= in[m_alpha];
    }
    return alphaAnd == 0xFF;
}

void PixelRows::packWithAlpha(int y, std::uint8_t* out) const
{
    const std::uint8_t* in = m_image.constScanLine(y);
    const int width = m_image.width();
    const auto& unpremultiply = unpremultiplyTable().values;
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
        const std::uint8_t alpha = m_alpha >= 0 ? in[m_alpha] : 0xFF;
        // At full alpha, premultiplied and straight values are equal, so the lookup can be
        // skipped.
        if (!m_premultiplied || alpha == 0xFF) {
            out[0] = in[m_red];
            out[1] = in[m_green];
            out[2] = in[m_blue];
        } else {
            const auto& row = unpremultiply[alpha];
            out[0] = row[in[m_red]];
            out[1] = row[in[m_green]];
            out[2] = row[in[m_blue]];
        }
        out[3] = alpha;
    }
}

} // namespace kelvra
