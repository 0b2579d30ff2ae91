#include "core/Rendering/Encoding/PngEncoder.h"

#include "core/Geometry/Rounding.h"
#include "core/Rendering/Encoding/BandCompressor.h"
#include "core/Rendering/Encoding/PixelRows.h"
#include "core/Rendering/Encoding/PngRowFilter.h"
#include "core/Rendering/Encoding/Resolution.h"
#include "core/Rendering/WorkerPool.h"

#include <QImage>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace kelvra {

namespace {

// libdeflate's level 6: on screen content as fast as its lower levels and
// about as small as Qt's level 6 with all five filters.
constexpr int compressionLevel = 6;
// zlib header for a 32 KiB window at the default level (a multiple of 31).
constexpr std::uint8_t zlibHeader[2] = {0x78, 0x9C};
// Filtered input per band: small enough for many bands per thread (even
// sharing) and small buffers, large enough that starting each band without
// the previous one's history costs a fraction of a percent.
constexpr std::size_t bandTarget = 1024 * 1024;

struct SampleLayout {
    int bytesPerPixel = 3;
    std::size_t rowBytes = 0;
};

// What one band produced.
struct Band {
    int firstRow = 0;
    int endRow = 0;
    QByteArray deflated;
    std::uint32_t crc = 0;
    std::uint32_t adler = 1;
    std::uint64_t inputLength = 0;
    bool ok = false;
};

// Buffers a band is written with, about two megabytes.
struct Scratch {
    std::vector<std::uint8_t> rowA, rowB, filtered;
    std::unique_ptr<BandCompressor> compressor;

    BandCompressor* compressorFor(int level)
    {
        if (!compressor || compressor->level() != level)
            compressor = std::make_unique<BandCompressor>(level);
        return compressor.get();
    }
};

// One thread's buffers, kept from band to band and encode to encode: they
// stay warm in the caches of the processor that uses them. Held while the
// thread writes a band, so the shelf can empty an idle one from another
// thread.
struct ScratchSlot {
    std::mutex inUse;
    std::unique_ptr<Scratch> scratch;
};

// Every thread's slot, so that PngEncoder::releaseBuffers() can let the
// buffers of idle threads go.
class ScratchShelf {
public:
    static ScratchShelf& shared()
    {
        // Never destroyed: threads may end after it would be.
        static auto* const shelf = new ScratchShelf;
        return *shelf;
    }

    void add(ScratchSlot* slot)
    {
        const std::lock_guard lock(m_mutex);
        m_slots.push_back(slot);
    }

    void remove(ScratchSlot* slot)
    {
        const std::lock_guard lock(m_mutex);
        std::erase(m_slots, slot);
    }

    void clear()
    {
        const std::lock_guard lock(m_mutex);
        for (ScratchSlot* slot : m_slots) {
            // A thread writing a band now keeps its buffers.
            if (!slot->inUse.try_lock())
                continue;
            slot->scratch.reset();
            slot->inUse.unlock();
        }
    }

private:
    std::mutex m_mutex;
    std::vector<ScratchSlot*> m_slots;
};

// The calling thread's slot, on the shelf for as long as the thread runs.
ScratchSlot& threadSlot()
{
    struct Listed {
        ScratchSlot slot;
        Listed() { ScratchShelf::shared().add(&slot); }
        ~Listed() { ScratchShelf::shared().remove(&slot); }
    };
    thread_local Listed listed;
    return listed.slot;
}

void ensureSize(std::vector<std::uint8_t>& buffer, std::size_t size)
{
    if (buffer.size() < size)
        buffer.resize(size);
}

void putBigEndian(std::uint8_t* out, std::uint32_t value)
{
    out[0] = std::uint8_t(value >> 24);
    out[1] = std::uint8_t(value >> 16);
    out[2] = std::uint8_t(value >> 8);
    out[3] = std::uint8_t(value);
}

std::uint32_t chunkTypeCrc(const char* type) { return std::uint32_t(libdeflate_crc32(0, type, 4)); }

// One band's encode: its rows packed and filtered into one buffer, then
// compressed. While writing RGB, the alpha flag stops every band as soon as
// one of them finds a translucent pixel.
class BandWriter {
public:
    BandWriter(const PixelRows& rows, const SampleLayout& layout, std::atomic<bool>* needsAlpha, Scratch& scratch)
        : m_rows(rows), m_layout(layout), m_needsAlpha(needsAlpha), m_scratch(scratch)
    {
    }

    void write(Band& band, bool first, bool last)
    {
        const std::size_t rowBytes = m_layout.rowBytes;
        const std::size_t filteredRow = rowBytes + 1;
        ensureSize(m_scratch.rowA, rowBytes);
        ensureSize(m_scratch.rowB, rowBytes);
        ensureSize(m_scratch.filtered, std::size_t(band.endRow - band.firstRow) * filteredRow);

        std::uint8_t* current = m_scratch.rowA.data();
        std::uint8_t* above = m_scratch.rowB.data();
        const std::uint8_t* previous = nullptr;
        if (band.firstRow > 0) {
            if (!pack(band.firstRow - 1, above))
                return;
            previous = above;
        }
        std::uint8_t* filtered = m_scratch.filtered.data();
        for (int y = band.firstRow; y < band.endRow; ++y, filtered += filteredRow) {
            if (!pack(y, current))
                return;
            PngRowFilter::apply(current, previous, rowBytes, m_layout.bytesPerPixel, filtered);
            previous = current;
            std::swap(current, above);
        }
        band.inputLength = std::uint64_t(filtered - m_scratch.filtered.data());
        band.adler = std::uint32_t(libdeflate_adler32(1, m_scratch.filtered.data(), std::size_t(band.inputLength)));
        if (first)
            band.deflated.append(reinterpret_cast<const char*>(zlibHeader), 2);
        if (!m_scratch.compressorFor(compressionLevel)
                 ->compress(m_scratch.filtered.data(), std::size_t(band.inputLength), last, band.deflated))
            return;
        band.crc = std::uint32_t(
            libdeflate_crc32(chunkTypeCrc("IDAT"), band.deflated.constData(), std::size_t(band.deflated.size())));
        band.ok = true;
    }

private:
    // Packs row y; false (and the flag raised) when RGB cannot hold it.
    bool pack(int y, std::uint8_t* out)
    {
        if (m_layout.bytesPerPixel == 4) {
            m_rows.packWithAlpha(y, out);
            return true;
        }
        if (stopped())
            return false;
        if (m_rows.packOpaque(y, out))
            return true;
        m_needsAlpha->store(true, std::memory_order_relaxed);
        return false;
    }

    // Another band found that RGB cannot hold the image.
    bool stopped() const { return m_needsAlpha && m_needsAlpha->load(std::memory_order_relaxed); }

    const PixelRows& m_rows;
    const SampleLayout& m_layout;
    // Raised when a translucent pixel turns up while writing RGB; null when
    // writing RGBA.
    std::atomic<bool>* m_needsAlpha;
    Scratch& m_scratch;
};

// The bands of an image: rows split so each holds about bandTarget bytes of
// filtered input.
std::vector<Band> planBands(int height, std::size_t rowBytes)
{
    const std::size_t rowsPerBand = std::max<std::size_t>(1, bandTarget / (rowBytes + 1));
    std::vector<Band> bands;
    bands.reserve(std::size_t(height) / rowsPerBand + 1);
    for (std::size_t first = 0; first < std::size_t(height); first += rowsPerBand) {
        Band band;
        band.firstRow = int(first);
        band.endRow = int(std::min<std::size_t>(std::size_t(height), first + rowsPerBand));
        bands.push_back(std::move(band));
    }
    return bands;
}

// Writes every band; false when one failed or asked for alpha.
bool writeBands(const PixelRows& rows, const SampleLayout& layout, std::vector<Band>& bands, int threads,
                std::atomic<bool>* needsAlpha)
{
    const int count = int(bands.size());
    WorkerPool::run(count, threads, [&](int index) {
        try {
            ScratchSlot& slot = threadSlot();
            const std::lock_guard lock(slot.inUse);
            if (!slot.scratch)
                slot.scratch = std::make_unique<Scratch>();
            BandWriter writer(rows, layout, needsAlpha, *slot.scratch);
            writer.write(bands[std::size_t(index)], index == 0, index + 1 == count);
        } catch (...) {
            // Out of memory: the band stays failed.
        }
    });
    return std::all_of(bands.begin(), bands.end(), [](const Band& band) { return band.ok; });
}

class ChunkWriter {
public:
    explicit ChunkWriter(std::uint8_t* out) : m_out(out) {}

    void raw(const void* data, std::size_t length)
    {
        if (length > 0)
            std::memcpy(m_out, data, length);
        m_out += length;
    }
    void word(std::uint32_t value)
    {
        putBigEndian(m_out, value);
        m_out += 4;
    }
    // data must not be null even when empty: libdeflate's CRC of a null
    // buffer is its initial value, not a continuation.
    void chunk(const char* type, const std::uint8_t* data, std::size_t length)
    {
        word(std::uint32_t(length));
        raw(type, 4);
        raw(data, length);
        word(std::uint32_t(libdeflate_crc32(chunkTypeCrc(type), data, length)));
    }

private:
    std::uint8_t* m_out;
};

constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t chunkOverhead = 12;

// Pixels per metre for pHYs, saturated to the field.
std::uint32_t pixelsPerMetre(double dotsPerInch) { return std::uint32_t(Resolution::dotsPerMetre(dotsPerInch)); }

QByteArray assemble(int width, int height, const SampleLayout& layout, double dotsPerInch, std::vector<Band>& bands)
{
    std::uint32_t adler = 1;
    for (const Band& band : bands)
        adler = std::uint32_t(adler32_combine(adler, band.adler, z_off_t(band.inputLength)));
    std::uint8_t adlerBytes[4];
    putBigEndian(adlerBytes, adler);
    Band& last = bands.back();
    last.deflated.append(reinterpret_cast<const char*>(adlerBytes), 4);
    last.crc = std::uint32_t(libdeflate_crc32(last.crc, adlerBytes, 4));

    std::uint8_t header[13];
    putBigEndian(header, std::uint32_t(width));
    putBigEndian(header + 4, std::uint32_t(height));
    header[8] = 8;                                 // bits per sample
    header[9] = layout.bytesPerPixel == 4 ? 6 : 2; // RGBA or RGB
    header[10] = header[11] = header[12] = 0;      // deflate, adaptive filters, no interlace
    const std::uint8_t srgb[1] = {0};              // perceptual intent
    std::uint8_t physical[9];
    putBigEndian(physical, pixelsPerMetre(dotsPerInch));
    putBigEndian(physical + 4, pixelsPerMetre(dotsPerInch));
    physical[8] = 1; // unit: metre

    std::size_t total = sizeof signature + chunkOverhead * 4 + sizeof header + sizeof srgb + sizeof physical;
    for (const Band& band : bands)
        total += chunkOverhead + std::size_t(band.deflated.size());
    QByteArray png(qsizetype(total), Qt::Uninitialized);
    ChunkWriter out(reinterpret_cast<std::uint8_t*>(png.data()));
    out.raw(signature, sizeof signature);
    out.chunk("IHDR", header, sizeof header);
    out.chunk("sRGB", srgb, sizeof srgb);
    out.chunk("pHYs", physical, sizeof physical);
    for (const Band& band : bands) {
        out.word(std::uint32_t(band.deflated.size()));
        out.raw("IDAT", 4);
        out.raw(band.deflated.constData(), std::size_t(band.deflated.size()));
        out.word(band.crc);
    }
    out.chunk("IEND", header, 0);
    return png;
}

std::optional<QByteArray> encodeAs(int bytesPerPixel, const PixelRows& rows, double dotsPerInch, int threads,
                                   std::atomic<bool>* needsAlpha)
{
    const SampleLayout layout{bytesPerPixel, std::size_t(rows.width()) * std::size_t(bytesPerPixel)};
    std::vector<Band> bands = planBands(rows.height(), layout.rowBytes);
    if (!writeBands(rows, layout, bands, threads, needsAlpha))
        return std::nullopt;
    return assemble(rows.width(), rows.height(), layout, dotsPerInch, bands);
}

// RGB first, since screen captures are nearly always opaque; the check is
// part of packing, so it costs nothing until a translucent pixel turns up.
std::optional<QByteArray> encodeRows(const PixelRows& rows, double dotsPerInch, int threads)
{
    std::atomic<bool> needsAlpha{false};
    if (auto rgb = encodeAs(3, rows, dotsPerInch, threads, &needsAlpha))
        return rgb;
    if (!needsAlpha.load())
        return std::nullopt;
    return encodeAs(4, rows, dotsPerInch, threads, nullptr);
}

// A picture of a few bands with the texture of a screen (flat runs, edges,
// noise), so that warming up runs the same code, buffers and tables as
// saving a capture.
QImage warmUpPicture()
{
    constexpr int width = 1024;
    const int height = int(3 * bandTarget / (width * 3 + 1)) + 1;
    QImage picture(width, height, QImage::Format_RGB32);
    std::uint32_t noise = 2463534242u;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const bool ink = (x / 7 + y / 11) % 5 == 0 && noise % 3 != 0;
            line[x] = ink ? qRgb(int(noise % 80), 40, 60) : qRgb(240, 240, 236 + (y / 64) % 16);
        }
    }
    return picture;
}

} // namespace

void PngEncoder::warmUp()
{
    const QImage picture = warmUpPicture();
    // One thread per encode: each thread writes every band itself.
    const PngEncoder encoder(1);
    WorkerPool::warmUp([&] { (void)encoder.encode(picture, 72); });
}

void PngEncoder::releaseBuffers() { ScratchShelf::shared().clear(); }

PngEncoder::PngEncoder(int threads) : m_threads(threads > 0 ? threads : WorkerPool::idealThreads()) {}

std::optional<QByteArray> PngEncoder::encode(const QImage& image, double dotsPerInch) const
{
    if (image.isNull() || !(dotsPerInch > 0) || !std::isfinite(dotsPerInch))
        return std::nullopt;
    try {
        const auto rows = PixelRows::of(image);
        if (!rows)
            return std::nullopt;
        return encodeRows(*rows, dotsPerInch, m_threads);
    } catch (...) {
        // Out of memory for a huge image: no file, as any failure.
        return std::nullopt;
    }
}

} // namespace kelvra
