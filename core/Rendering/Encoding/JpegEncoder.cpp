/*
 * Encodes an image as JPEG by feeding it to libjpeg one row at a time. encode checks its
 * arguments, reads the image through PixelRows, sizes two one-row buffers and hands them to
 * compress, which has flattenedRow fill the RGB buffer before each scanline is written. Failures
 * reach the same empty result by two routes: libjpeg errors jump back into compress, which returns
 * false, while C++ exceptions are caught in encode.
 */
#include "core/Rendering/Encoding/JpegEncoder.h"

#include "core/Geometry/Rounding.h"
#include "core/Rendering/Encoding/PixelRows.h"

#include <QImage>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace kelvra {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return; it jumps back to the compressing function instead.
struct ErrorJump {
    // Must stay the first member: jumpOnError gets only a pointer to this manager and casts it to
    // the enclosing ErrorJump.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }

void ignoreMessage(j_common_ptr) {}

// Row y as RGB over opaque white. Straight alpha: c·a + 255·(1 − a).
void flattenedRow(const PixelRows& rows, int y, std::uint8_t* rgb, std::uint8_t* rgba)
{
    if (rows.packOpaque(y, rgb))
        return;
    // The failed attempt left unblended colours in rgb; the loop below overwrites the whole row.
    rows.packWithAlpha(y, rgba);
    for (int x = 0; x < rows.width(); ++x) {
        const unsigned alpha = rgba[4 * x + 3];
        // Adding 127 rounds the division to nearest: c = 50 at alpha 100 gives (5000 + 39525 +
        // 127) / 255 = 175, where the exact value is about 174.6.
        for (int c = 0; c < 3; ++c)
            rgb[3 * x + c] = std::uint8_t((rgba[4 * x + c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
}

struct JpegSettings {
    int quality = 90;
    unsigned density = 72;
};

// Everything between setjmp and the last libjpeg call is C data only: a jump
// skips no destructor. The output buffer belongs to the caller, who frees it.
bool compress(const PixelRows& rows, const JpegSettings& settings, std::uint8_t* rgb, std::uint8_t* rgba,
              unsigned char** output, unsigned long* outputSize)
{
    jpeg_compress_struct info;
    ErrorJump errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpOnError;
    errors.manager.output_message = ignoreMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, output, outputSize);
    info.image_width = JDIMENSION(rows.width());
    info.image_height = JDIMENSION(rows.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space already set, and resets quality and density, so those are assigned
    // after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, settings.quality, TRUE);
    info.write_JFIF_header = TRUE;
    info.density_unit = 1; // dots per inch
    info.X_density = UINT16(settings.density);
    info.Y_density = UINT16(settings.density);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        flattenedRow(rows, int(info.next_scanline), rgb, rgba);
        JSAMPROW row = rgb;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

JpegEncoder::JpegEncoder(double quality) : m_quality(quality) {}

std::optional<QByteArray> JpegEncoder::encode(const QImage& image, double dotsPerInch) const
{
    // The negated comparison also rejects NaN. A NaN quality would pass through clamp, and
    // converting it to int is undefined.
    if (image.isNull() || !(dotsPerInch > 0) || !std::isfinite(dotsPerInch) || !std::isfinite(m_quality))
        return std::nullopt;
    try {
        const auto rows = PixelRows::of(image);
        if (!rows)
            return std::nullopt;
        JpegSettings settings;
        settings.quality = int(roundHalfAwayFromZero(std::clamp(m_quality, 0.0, 1.0) * 100));
        // Clamped to what the 16-bit density fields hold, so the UINT16 casts in compress lose
        // nothing; 0.3 rounds to 0 and becomes 1.
        settings.density = unsigned(std::clamp(roundHalfAwayFromZero(dotsPerInch), 1.0, 65535.0));
        std::vector<std::uint8_t> rgb(std::size_t(rows->width()) * 3);
        std::vector<std::uint8_t> rgba(std::size_t(rows->width()) * 4);
        unsigned char* output = nullptr;
        unsigned long outputSize = 0;
        const bool done = compress(*rows, settings, rgb.data(), rgba.data(), &output, &outputSize);
        std::optional<QByteArray> bytes;
        if (done && output)
            bytes = QByteArray(reinterpret_cast<const char*>(output), qsizetype(outputSize));
        std::free(output);
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace kelvra
