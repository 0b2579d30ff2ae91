#include "core/Rendering/Encoding/BandCompressor.h"

#include "core/Rendering/Encoding/DeflateTail.h"

#include <libdeflate.h>

namespace kelvra {

namespace {

// An empty stored block after its 3-bit header (not final, type 0) and the
// padding to the byte boundary: length 0 and its complement.
constexpr std::uint8_t emptyStoredLength[4] = {0x00, 0x00, 0xFF, 0xFF};

// Clears the last block's final mark and appends the empty stored block.
// Returns the piece's new size, or 0 when it is not a well-formed stream.
std::size_t makeContinuable(std::uint8_t* piece, std::size_t size)
{
    const auto tail = DeflateTail::locate(piece, size);
    if (!tail || (tail->endBit + 7) / 8 != size)
        return 0;
    piece[tail->lastBlockBit / 8] &= std::uint8_t(~(1u << (tail->lastBlockBit % 8)));
    const unsigned usedInLastByte = unsigned(tail->endBit % 8);
    if (usedInLastByte != 0)
        piece[size - 1] &= std::uint8_t((1u << usedInLastByte) - 1);
    // The stored block's three header bits are zeros: they fit in the last
    // byte's free bits, or start a new zero byte.
    const unsigned freeBits = usedInLastByte == 0 ? 0 : 8 - usedInLastByte;
    if (freeBits < 3)
        piece[size++] = 0;
    for (std::uint8_t byte : emptyStoredLength)
        piece[size++] = byte;
    return size;
}

} // namespace

BandCompressor::BandCompressor(int level) : m_compressor(libdeflate_alloc_compressor(level)), m_level(level) {}

BandCompressor::~BandCompressor() { libdeflate_free_compressor(m_compressor); }

bool BandCompressor::compress(const std::uint8_t* data, std::size_t size, bool last, QByteArray& out)
{
    if (!m_compressor)
        return false;
    // Room for the stored block and a padding byte after the stream. The
    // buffer is kept: a fresh one of a megabyte would cost page faults on
    // every band.
    const std::size_t bound = libdeflate_deflate_compress_bound(m_compressor, size);
    if (m_piece.size() < bound + 5)
        m_piece.resize(bound + 5);
    std::size_t written = libdeflate_deflate_compress(m_compressor, data, size, m_piece.data(), bound);
    if (written != 0 && !last)
        written = makeContinuable(m_piece.data(), written);
    if (written == 0)
        return false;
    out.append(reinterpret_cast<const char*>(m_piece.data()), qsizetype(written));
    return true;
}

} // namespace kelvra
