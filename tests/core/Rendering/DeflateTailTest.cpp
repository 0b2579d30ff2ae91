/*
 * Checks that the last block of a raw deflate stream can be found, and that pieces compressed one
 * by one join into a single stream. zlib is the reference on both sides: it makes the streams that
 * DeflateTail::locate takes apart, and it inflates what BandCompressor::compress has appended.
 * Positions in a stream are counted in bits, because deflate blocks need not start or end on a
 * byte boundary.
 */
#include "core/Rendering/Encoding/BandCompressor.h"
#include "core/Rendering/Encoding/DeflateTail.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace kelvra {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A raw deflate stream from zlib; flushAt >= 0 splits it there with a full
// flush (which ends the blocks so far on a byte boundary).
Bytes zlibDeflate(const Bytes& input, int level, int strategy, std::ptrdiff_t flushAt = -1,
                  std::size_t* flushedBytes = nullptr)
{
    z_stream stream{};
    // Negative window bits ask for raw deflate, without zlib's header and checksum, so bit 0 of
    // the output is already the first block's header.
    deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy);
    Bytes out(deflateBound(&stream, uLong(input.size())) + 64);
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    stream.next_in = const_cast<Bytef*>(input.data());
    if (flushAt >= 0) {
        // Only the bytes before the split go in first; after the flush, total_out is the byte at
        // which the next block will start.
        stream.avail_in = uInt(flushAt);
        deflate(&stream, Z_FULL_FLUSH);
        if (flushedBytes)
            *flushedBytes = stream.total_out;
    }
    // deflate has moved next_in past the bytes it took, so only the rest is counted here. Without
    // a split, flushAt is -1, the max gives 0 and the whole input goes in at once.
    stream.avail_in = uInt(input.size() - std::size_t(std::max<std::ptrdiff_t>(flushAt, 0)));
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes inflateRaw(const Bytes& compressed, std::size_t expected)
{
    z_stream stream{};
    inflateInit2(&stream, -15);
    Bytes out(expected + 16);
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = uInt(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    // Unless the stream ends exactly with the last input byte, the result is emptied, so a missing
    // end or trailing bytes show up as a mismatch in the caller's comparison.
    out.resize(result == Z_STREAM_END && stream.avail_in == 0 ? stream.total_out : 0);
    inflateEnd(&stream);
    return out;
}

// Steps through the phrase by 7 and slips one letter further every 13 bytes: i = 13 gives 91 + 1 =
// 92 before the wrap. The bytes repeat enough to compress well and are the same on every run.
Bytes text(std::size_t size)
{
    static const char words[] = "the quick brown fox jumps over the lazy dog while pixels stay put ";
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(words[(i * 7 + i / 13) % (sizeof words - 1)]);
    return bytes;
}

Bytes noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes)
        byte = std::uint8_t(random());
    return bytes;
}

TEST(DeflateTailTest, FindsTheLastBlockOfEachBlockType)
{
    // One fixed-code block: 3 header bits, the literal (8 bits), end (7).
    const Bytes fixed = zlibDeflate(Bytes{'a'}, 6, Z_FIXED);
    auto tail = DeflateTail::locate(fixed.data(), fixed.size());
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->lastBlockBit, 0u);
    // 3 + 8 + 7 = 18 bits; the six bits that pad the third byte are not part of the block.
    EXPECT_EQ(tail->endBit, 18u);

    // One stored block: header padded to a byte, length and complement, data.
    const Bytes stored = zlibDeflate(text(100), 0, Z_DEFAULT_STRATEGY);
    tail = DeflateTail::locate(stored.data(), stored.size());
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->lastBlockBit, 0u);
    // Stored data is byte aligned, so the block ends with the stream's last byte: 5 bytes of
    // header and 100 of data make 840 bits.
    EXPECT_EQ(tail->endBit, stored.size() * 8);

    // Dynamic blocks, ended by a flush: the last block starts right after it.
    std::size_t flushed = 0;
    const Bytes input = text(200'000);
    const Bytes split = zlibDeflate(input, 6, Z_DEFAULT_STRATEGY, 150'000, &flushed);
    tail = DeflateTail::locate(split.data(), split.size());
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->lastBlockBit, flushed * 8);
    // The end may fall inside the last byte, hence the rounding up: 18 bits would occupy 3 bytes.
    EXPECT_EQ((tail->endBit + 7) / 8, split.size());
}

TEST(DeflateTailTest, RejectsWhatIsNotOneWholeStream)
{
    const Bytes whole = zlibDeflate(text(50'000), 6, Z_DEFAULT_STRATEGY);
    for (std::size_t cut : {std::size_t(1), whole.size() / 2, whole.size() - 1})
        EXPECT_FALSE(DeflateTail::locate(whole.data(), cut)) << cut;
    // 0x07 has its three lowest bits set: the final-block flag, then block type 3, which deflate
    // reserves.
    const Bytes reservedType{0x07, 0x00};
    EXPECT_FALSE(DeflateTail::locate(reservedType.data(), reservedType.size()));
    // A final stored block of length 5, whose next two bytes should be the complement 0xFFFA but
    // are zero.
    const Bytes badStoredLength{0x01, 0x05, 0x00, 0x00, 0x00};
    EXPECT_FALSE(DeflateTail::locate(badStoredLength.data(), badStoredLength.size()));
    EXPECT_FALSE(DeflateTail::locate(nullptr, 0));
}

// Pieces written one after another inflate as one stream: text, noise (stored
// blocks) and tiny pieces (fixed codes), at a fast and a thorough level.
TEST(BandCompressorTest, PiecesJoinIntoOneStream)
{
    for (int level : {1, 6, 12}) {
        SCOPED_TRACE(level);
        BandCompressor compressor(level);
        const std::vector<Bytes> pieces{text(300'000), noise(70'000, 1), Bytes{'x'},
                                        text(5),       noise(3, 2),      text(1'000'000)};
        Bytes joined, expected;
        QByteArray stream;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Only the last piece is marked final. An earlier final mark would end the stream
            // there, and inflateRaw would return nothing because input was left over.
            ASSERT_TRUE(compressor.compress(pieces[i].data(), pieces[i].size(), i + 1 == pieces.size(), stream));
            expected.insert(expected.end(), pieces[i].begin(), pieces[i].end());
        }
        joined.assign(stream.begin(), stream.end());
        EXPECT_EQ(inflateRaw(joined, expected.size()), expected);
    }
}

} // namespace
} // namespace kelvra
