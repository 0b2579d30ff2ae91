#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kelvra {

// Where a raw deflate stream's last block begins and where the stream ends,
// in bits from its start (bits count from the least significant bit of each
// byte, as deflate writes them).
//
// A compressor that can only write whole streams (libdeflate) still lets
// several threads write one stream: each piece's last block is found here,
// its final-block bit cleared, and the piece padded to a byte boundary so
// the next piece may follow. Finding the last block means walking the
// Huffman codes of every block before it; nothing is decompressed.
struct DeflateTail {
    std::uint64_t lastBlockBit = 0;
    std::uint64_t endBit = 0;

    // None when the bytes are not one complete, well-formed raw deflate
    // stream (ended by a block marked final) or the stream stops short.
    static std::optional<DeflateTail> locate(const std::uint8_t* data, std::size_t size);
};

} // namespace kelvra
