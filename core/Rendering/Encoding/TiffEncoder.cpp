#include "core/Rendering/Encoding/TiffEncoder.h"

#include "core/Rendering/Encoding/Resolution.h"
#include "core/Rendering/WorkerPool.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace kelvra {

namespace {

// Tags and field types of a baseline TIFF directory.
enum Tag : std::uint16_t {
    imageWidth = 256,
    imageLength = 257,
    bitsPerSample = 258,
    compression = 259,
    photometric = 262,
    stripOffsets = 273,
    orientation = 274,
    samplesPerPixel = 277,
    rowsPerStrip = 278,
    stripByteCounts = 279,
    xResolution = 282,
    yResolution = 283,
    planarConfiguration = 284,
    resolutionUnit = 296,
    extraSamples = 338,
    iccProfile = 34675,
};
enum Type : std::uint16_t { undefinedBytes = 7, shortType = 3, longType = 4, rationalType = 5 };

// What the plugin's library writes by default: strips of about 8 KB.
constexpr std::size_t stripTarget = 8192;
// Rows converted by one task of the worker pool.
constexpr int rowsPerBand = 64;
// Pixels converted at a time within a row.
constexpr std::size_t runPixels = 256;

// One directory entry, its value inline (4 bytes or less) or at an offset.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;
};

// The resolution as the plugin writes it: dots per centimetre when the dots
// per metre are whole hundreds, else whole dots per inch.
struct WrittenResolution {
    std::uint16_t unit;
    std::uint32_t numerator;
    std::uint32_t denominator;
};

WrittenResolution resolutionOf(double dotsPerInch)
{
    const std::int32_t perMetre = Resolution::dotsPerMetre(dotsPerInch);
    if (perMetre % 100 == 0)
        return {3, std::uint32_t(perMetre), 100};
    return {2, std::uint32_t(std::lround(perMetre * Resolution::metresPerInch)), 1};
}

// A premultiplied ARGB pixel as the bytes R, G, B, A.
inline std::uint32_t rgbaBytes(std::uint32_t argb)
{
    return (argb & 0xff00ff00u) | ((argb >> 16) & 0xffu) | ((argb & 0xffu) << 16);
}

// Uncompressed RGBA with associated alpha, written straight into the file's
// bytes by the worker pool: Qt's plugin copies the pixels three times over
// (a band copy, its library's strip buffer, the output device), which cost a
// copy to the clipboard more than its PNG. None when the file would not fit
// 32-bit offsets or memory runs out.
std::optional<QByteArray> encodePremultiplied(const QImage& image, const WrittenResolution& resolution)
{
    const std::uint32_t width = std::uint32_t(image.width());
    const std::uint32_t height = std::uint32_t(image.height());
    const std::uint64_t rowBytes = std::uint64_t(width) * 4;
    const std::uint32_t stripRows = std::uint32_t(std::max<std::uint64_t>(1, stripTarget / rowBytes));
    const std::uint32_t strips = (height + stripRows - 1) / stripRows;
    const QByteArray profile = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();

    std::vector<Entry> entries = {
        {imageWidth, longType, 1, width},
        {imageLength, longType, 1, height},
        {bitsPerSample, shortType, 4, 0},
        {compression, shortType, 1, 1},
        {photometric, shortType, 1, 2},
        {stripOffsets, longType, strips, 0},
        {orientation, shortType, 1, 1},
        {samplesPerPixel, shortType, 1, 4},
        {rowsPerStrip, longType, 1, stripRows},
        {stripByteCounts, longType, strips, 0},
        {xResolution, rationalType, 1, 0},
        {yResolution, rationalType, 1, 0},
        {planarConfiguration, shortType, 1, 1},
        {resolutionUnit, shortType, 1, resolution.unit},
        {extraSamples, shortType, 1, 1},
    };
    if (!profile.isEmpty())
        entries.push_back({iccProfile, undefinedBytes, std::uint32_t(profile.size()), 0});

    // Header, directory, then the values that do not fit an entry, then the
    // pixels, each at an even offset.
    std::uint64_t at = 8 + 2 + entries.size() * 12 + 4;
    const auto place = [&at](std::uint64_t bytes) {
        const std::uint64_t offset = at;
        at += bytes + (bytes & 1);
        return offset;
    };
    for (Entry& entry : entries) {
        const std::uint64_t unit = entry.type == shortType ? 2 : entry.type == rationalType ? 8 : entry.type == longType ? 4 : 1;
        if (entry.count * unit > 4)
            entry.value = std::uint32_t(place(entry.count * unit));
    }
    const std::uint64_t pixels = place(rowBytes * height);
    if (at > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;

    QByteArray bytes;
    try {
        bytes = QByteArray(qsizetype(at), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::fill(out, out + pixels, std::uint8_t(0));
    std::memcpy(out, "II", 2);
    qToLittleEndian<std::uint16_t>(42, out + 2);
    qToLittleEndian<std::uint32_t>(8, out + 4);
    qToLittleEndian<std::uint16_t>(std::uint16_t(entries.size()), out + 8);
    std::uint8_t* field = out + 10;
    for (const Entry& entry : entries) {
        qToLittleEndian(entry.tag, field);
        qToLittleEndian(entry.type, field + 2);
        qToLittleEndian(entry.count, field + 4);
        // A short inline value sits in the field's first two bytes.
        if (entry.type == shortType && entry.count == 1)
            qToLittleEndian(std::uint16_t(entry.value), field + 8);
        else
            qToLittleEndian(entry.value, field + 8);
        field += 12;
    }
    const auto valueOf = [&entries](std::uint16_t tag) {
        return std::find_if(entries.begin(), entries.end(), [tag](const Entry& entry) { return entry.tag == tag; })
            ->value;
    };
    for (int sample = 0; sample < 4; ++sample)
        qToLittleEndian<std::uint16_t>(8, out + valueOf(bitsPerSample) + 2 * sample);
    for (const std::uint16_t tag : {xResolution, yResolution}) {
        qToLittleEndian(resolution.numerator, out + valueOf(tag));
        qToLittleEndian(resolution.denominator, out + valueOf(tag) + 4);
    }
    // One strip's offset and size fit their entries; more are listed.
    const auto list = [&](std::uint16_t tag, auto valueOfStrip) {
        Entry& entry = *std::find_if(entries.begin(), entries.end(), [tag](const Entry& e) { return e.tag == tag; });
        if (strips == 1) {
            qToLittleEndian(std::uint32_t(valueOfStrip(0)), out + 10 + 12 * (&entry - entries.data()) + 8);
            return;
        }
        for (std::uint32_t strip = 0; strip < strips; ++strip)
            qToLittleEndian(std::uint32_t(valueOfStrip(strip)), out + entry.value + 4 * strip);
    };
    list(stripOffsets, [&](std::uint32_t strip) { return pixels + std::uint64_t(strip) * stripRows * rowBytes; });
    list(stripByteCounts, [&](std::uint32_t strip) {
        return std::uint64_t(std::min(stripRows, height - strip * stripRows)) * rowBytes;
    });
    if (!profile.isEmpty())
        std::memcpy(out + valueOf(iccProfile), profile.constData(), std::size_t(profile.size()));

    const int bands = int((height + rowsPerBand - 1) / rowsPerBand);
    WorkerPool::run(bands, WorkerPool::idealThreads(), [&](int band) {
        const int first = band * rowsPerBand;
        const int end = std::min(int(height), first + rowsPerBand);
        for (int y = first; y < end; ++y) {
            const auto* source = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            std::uint8_t* row = out + pixels + std::uint64_t(y) * rowBytes;
            // In runs through words of our own, which the compiler turns into
            // vector shuffles: written straight into the file's bytes, which
            // may alias anything, each pixel went on its own.
            std::size_t x = 0;
            for (; x + runPixels <= width; x += runPixels) {
                const std::uint32_t* from = source + x;
                std::uint32_t run[runPixels];
                for (std::size_t i = 0; i < runPixels; ++i)
                    run[i] = qToLittleEndian(rgbaBytes(from[i]));
                std::memcpy(row + 4 * x, run, sizeof run);
            }
            for (; x < width; ++x)
                qToLittleEndian(rgbaBytes(source[x]), row + 4 * x);
        }
    });
    return bytes;
}

// The caller's image seen through an image of our own over its pixels, to
// which a resolution is given without copying them; the plugin reads them
// where they are.
QImage viewOf(const QImage& image)
{
    QImage view(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    view.setColorTable(image.colorTable());
    view.setColorSpace(image.colorSpace());
    for (const QString& key : image.textKeys())
        view.setText(key, image.text(key));
    return view;
}

// Any other format through Qt's plugin.
std::optional<QByteArray> encodeWithPlugin(const QImage& image, double dotsPerInch)
{
    // Qt keeps the resolution in whole dots per metre and writes it back as
    // whole dots per inch, so 72 x scale survives exactly for the usual
    // scales.
    QImage sized = viewOf(image);
    const std::int32_t dotsPerMetre = Resolution::dotsPerMetre(dotsPerInch);
    sized.setDotsPerMeterX(dotsPerMetre);
    sized.setDotsPerMeterY(dotsPerMetre);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    if (!writer.write(sized))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> TiffEncoder::encode(const QImage& image, double dotsPerInch) const
{
    if (image.isNull() || !std::isfinite(dotsPerInch) || dotsPerInch <= 0)
        return std::nullopt;
    if (image.format() == QImage::Format_ARGB32_Premultiplied)
        return encodePremultiplied(image, resolutionOf(dotsPerInch));
    return encodeWithPlugin(image, dotsPerInch);
}

} // namespace kelvra
