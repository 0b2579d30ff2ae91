#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_compressor;

namespace kelvra {

// Compresses the bands of one deflate stream that several threads write at
// once, with libdeflate: per thread about twice as fast as zlib at the same
// size on screen content. libdeflate only writes whole streams, so every
// band but the last is made continuable afterwards: its last block loses the
// final-block mark and an empty stored block pads it to a byte boundary (as
// a zlib sync flush would), so the next band's blocks follow directly.
// Bands start without a preset dictionary; that costs a fraction of a
// percent at a megabyte a band.
//
// One instance per thread is reused from band to band.
class BandCompressor {
public:
    explicit BandCompressor(int level);
    ~BandCompressor();
    BandCompressor(const BandCompressor&) = delete;
    BandCompressor& operator=(const BandCompressor&) = delete;

    int level() const { return m_level; }

    // Appends the compressed band to out; last marks the stream's end.
    bool compress(const std::uint8_t* data, std::size_t size, bool last, QByteArray& out);

private:
    libdeflate_compressor* m_compressor = nullptr;
    int m_level = 0;
    std::vector<std::uint8_t> m_piece;
};

} // namespace kelvra
