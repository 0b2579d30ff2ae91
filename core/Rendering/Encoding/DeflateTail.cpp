/*
 * Walks a deflate stream block by block, without producing its output, to learn at which bit the
 * final block begins and at which bit that block ends. The locate function reads each block's
 * header from a BitReader and either jumps over stored bytes or decodes symbols with a pair of
 * HuffmanTable look-ups, the fixed pair or one rebuilt from the block itself. The reader's
 * position is the state all steps share, so every field must be consumed in stream order even
 * where its value is not used. Malformed or truncated input yields nothing.
 */
#include "core/Rendering/Encoding/DeflateTail.h"

#include <algorithm>
#include <array>
#include <memory>

namespace kelvra {

namespace {

constexpr int maxCodeBits = 15;
constexpr int literalLengthSymbols = 288;
constexpr int distanceSymbols = 32;
constexpr int endOfBlock = 256;

// Reads bits least significant first. Bits past the end read as zero; a
// reader that went past the end is exhausted, and every result after that is
// discarded.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // Buffers at least 56 bits, or all that is left.
    void refill()
    {
        // A byte is added only while at most 56 bits are held, so it always fits the 64-bit
        // buffer, which ends with 57 to 64 bits unless the data runs out.
        while (m_count <= 56 && m_position < m_size) {
            m_buffer |= std::uint64_t(m_data[m_position++]) << m_count;
            m_count += 8;
        }
    }
    std::uint32_t peek(int bits) const { return std::uint32_t(m_buffer & ((std::uint64_t(1) << bits) - 1)); }
    bool drop(int bits)
    {
        // A refused drop consumes nothing but leaves the exhausted mark set for good, so callers
        // may read several fields and check once afterwards.
        if (bits > m_count) {
            m_exhausted = true;
            return false;
        }
        m_buffer >>= bits;
        m_count -= bits;
        return true;
    }
    std::uint32_t take(int bits)
    {
        if (m_count < bits)
            refill();
        const std::uint32_t value = peek(bits);
        drop(bits);
        return value;
    }
    // Bytes enter the buffer whole, so the count modulo 8 is what remains of the current byte: 61
    // bits held means 5 bits are dropped.
    void alignToByte() { drop(m_count % 8); }
    // Skips whole bytes; precondition: aligned.
    void skipBytes(std::size_t count)
    {
        // Bytes already in the buffer lie before m_position, so they are used up first; only the
        // rest moves the position, and by then the buffer is empty.
        const std::size_t buffered = std::size_t(m_count / 8);
        const std::size_t fromBuffer = std::min(buffered, count);
        drop(int(fromBuffer * 8));
        count -= fromBuffer;
        if (count > m_size - m_position) {
            m_exhausted = true;
            m_position = m_size;
            return;
        }
        m_position += count;
    }
    // Buffered bits are read from the data but not yet consumed, hence the subtraction: after 8
    // bytes are loaded and 3 bits taken, 64 - 61 gives 3.
    std::uint64_t bitPosition() const { return std::uint64_t(m_position) * 8 - std::uint64_t(m_count); }
    bool exhausted() const { return m_exhausted; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    std::uint64_t m_buffer = 0;
    int m_count = 0;
    bool m_exhausted = false;
};

std::uint32_t reversedBits(std::uint32_t code, int length)
{
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i, code >>= 1)
        reversed = (reversed << 1) | (code & 1);
    return reversed;
}

// A canonical Huffman code as one lookup table indexed by the next
// maxLength bits; each entry holds symbol << 4 | code length, 0 where no
// code matches (an incomplete code).
class HuffmanTable {
public:
    // Lengths must not exceed maxCodeBits, and 0 marks an unused symbol. False means the lengths
    // ask for more codes than exist; the table must not be used then.
    bool build(const std::uint8_t* lengths, int count)
    {
        std::array<int, maxCodeBits + 1> lengthCount{};
        for (int symbol = 0; symbol < count; ++symbol)
            ++lengthCount[lengths[symbol]];
        lengthCount[0] = 0;
        m_maxLength = 0;
        // Counts the codes still free at each length: every free prefix splits in two, then this
        // length's codes are taken. A remainder above 0 at the end is accepted as an incomplete
        // code.
        int left = 1;
        for (int length = 1; length <= maxCodeBits; ++length) {
            left = left * 2 - lengthCount[std::size_t(length)];
            if (left < 0)
                return false; // over-subscribed
            if (lengthCount[std::size_t(length)] > 0)
                m_maxLength = length;
        }
        if (m_maxLength == 0)
            m_maxLength = 1; // no codes: every look-up fails
        // The first code of each length follows the last of the shorter one, shifted left. With
        // the fixed literal lengths, 24 codes of 7 bits make the 8-bit codes start at 48, and 152
        // of those make the 9-bit ones start at 400.
        std::array<std::uint32_t, maxCodeBits + 2> nextCode{};
        for (int length = 1; length <= maxCodeBits; ++length)
            nextCode[std::size_t(length + 1)] =
                (nextCode[std::size_t(length)] + std::uint32_t(lengthCount[std::size_t(length)])) << 1;
        const std::size_t size = std::size_t(1) << m_maxLength;
        // Only the part that maxLength bits can index is cleared; stale entries of an earlier,
        // larger table beyond it are out of reach.
        std::fill_n(m_entries.begin(), size, std::uint16_t(0));
        for (int symbol = 0; symbol < count; ++symbol) {
            const int length = lengths[symbol];
            if (length == 0)
                continue;
            const std::uint32_t code = nextCode[std::size_t(length)]++;
            const auto entry = std::uint16_t(symbol << 4 | length);
            // Huffman codes arrive highest bit first while the reader's first bit is its lowest,
            // so the code is reversed. It is repeated for every value of the bits above it: code
            // 110 becomes 3 and, in a 5-bit table, fills 3, 11, 19 and 27.
            for (std::size_t i = reversedBits(code, length); i < size; i += std::size_t(1) << length)
                m_entries[i] = entry;
        }
        return true;
    }

    // The next symbol, or -1 for bits that match no code.
    int decode(BitReader& bits) const
    {
        // Near the end of the data the peek is padded with zeros and may match a code by chance;
        // the drop refuses it if it is longer than the bits left.
        const std::uint16_t entry = m_entries[bits.peek(m_maxLength)];
        if (entry == 0 || !bits.drop(entry & 15))
            return -1;
        return entry >> 4;
    }

private:
    std::array<std::uint16_t, std::size_t(1) << maxCodeBits> m_entries{};
    int m_maxLength = 1;
};

struct BlockCodes {
    HuffmanTable literals;
    HuffmanTable distances;
};

const BlockCodes& fixedCodes()
{
    static const BlockCodes codes = [] {
        BlockCodes fixed;
        std::array<std::uint8_t, literalLengthSymbols> literalLengths{};
        std::fill(literalLengths.begin(), literalLengths.begin() + 144, 8);
        std::fill(literalLengths.begin() + 144, literalLengths.begin() + 256, 9);
        std::fill(literalLengths.begin() + 256, literalLengths.begin() + 280, 7);
        std::fill(literalLengths.begin() + 280, literalLengths.end(), 8);
        std::array<std::uint8_t, distanceSymbols> distanceLengths{};
        distanceLengths.fill(5);
        fixed.literals.build(literalLengths.data(), literalLengthSymbols);
        fixed.distances.build(distanceLengths.data(), distanceSymbols);
        return fixed;
    }();
    return codes;
}

// Reads a dynamic block's code description into codes.
bool readDynamicCodes(BitReader& bits, BlockCodes& codes)
{
    static constexpr std::array<int, 19> order{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    bits.refill();
    const int literalCount = int(bits.take(5)) + 257;
    const int distanceCount = int(bits.take(5)) + 1;
    const int lengthCodeCount = int(bits.take(4)) + 4;
    if (literalCount > 286 || distanceCount > 30)
        return false;
    std::array<std::uint8_t, 19> lengthCodeLengths{};
    for (int i = 0; i < lengthCodeCount; ++i)
        lengthCodeLengths[std::size_t(order[std::size_t(i)])] = std::uint8_t(bits.take(3));
    HuffmanTable lengthCode;
    if (!lengthCode.build(lengthCodeLengths.data(), 19))
        return false;

    // Both sets of lengths share one array because a repeat may run from the literal lengths into
    // the distance lengths.
    std::array<std::uint8_t, 286 + 30> lengths{};
    const int total = literalCount + distanceCount;
    for (int filled = 0; filled < total;) {
        bits.refill();
        const int symbol = lengthCode.decode(bits);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            lengths[std::size_t(filled++)] = std::uint8_t(symbol);
            continue;
        }
        std::uint8_t value = 0;
        int repeat = 0;
        if (symbol == 16) {
            // Symbol 16 repeats the previous length, so it cannot come first.
            if (filled == 0)
                return false;
            value = lengths[std::size_t(filled - 1)];
            repeat = 3 + int(bits.take(2));
        } else if (symbol == 17) {
            repeat = 3 + int(bits.take(3));
        } else {
            repeat = 11 + int(bits.take(7));
        }
        if (filled + repeat > total)
            return false;
        std::fill_n(lengths.begin() + filled, repeat, value);
        filled += repeat;
    }
    // Without a code for end-of-block the symbol walk could never finish properly. Index 256
    // always belongs to the literals, as there are at least 257 of them.
    if (lengths[endOfBlock] == 0 || bits.exhausted())
        return false;
    return codes.literals.build(lengths.data(), literalCount) &&
           codes.distances.build(lengths.data() + literalCount, distanceCount);
}

// Walks one block's symbols up to its end-of-block code.
bool skipSymbols(BitReader& bits, const BlockCodes& codes)
{
    for (;;) {
        // One refill covers a longest symbol: 15 + 5 + 15 + 13 bits.
        bits.refill();
        const int symbol = codes.literals.decode(bits);
        if (symbol < 0)
            return false;
        if (symbol < endOfBlock)
            continue;
        if (symbol == endOfBlock)
            return !bits.exhausted();
        // The fixed code also has symbols 286 and 287, which stand for no length; they give 29 and
        // 30 and are rejected.
        const int lengthIndex = symbol - 257;
        if (lengthIndex >= 29)
            return false;
        // Extra bits grow by one every four symbols: index 8 has (8 - 4) / 4 = 1 and index 27 has
        // 5. Their values are skipped, since only the position matters.
        const int lengthExtra = lengthIndex < 8 || lengthIndex == 28 ? 0 : (lengthIndex - 4) / 4;
        if (!bits.drop(lengthExtra))
            return false;
        const int distance = codes.distances.decode(bits);
        if (distance < 0 || distance >= 30)
            return false;
        // Extra bits grow by one every two distance symbols: 4 has 1 and 29 has 13. The distance
        // itself is not compared with the amount of data before it.
        if (!bits.drop(distance < 4 ? 0 : (distance - 2) / 2))
            return false;
    }
}

} // namespace

// The second position lies just past the final block's last bit; bytes after it are not looked at,
// so a caller that needs the stream to fill `size` must compare.
std::optional<DeflateTail> DeflateTail::locate(const std::uint8_t* data, std::size_t size)
{
    if (!data || size == 0)
        return std::nullopt;
    BitReader bits(data, size);
    // Dynamic tables are large; one set per thread is made on first use.
    thread_local std::unique_ptr<BlockCodes> dynamicCodes;
    if (!dynamicCodes)
        dynamicCodes = std::make_unique<BlockCodes>();
    // Reused by later blocks and calls on this thread; each dynamic block rebuilds both tables
    // before any symbol is decoded with them.
    BlockCodes& dynamic = *dynamicCodes;
    for (;;) {
        // Taken before the header is read, so that it names the final-block bit itself, which
        // makeContinuable clears.
        const std::uint64_t blockStart = bits.bitPosition();
        bits.refill();
        const bool last = bits.take(1) == 1;
        const std::uint32_t type = bits.take(2);
        if (type == 0) {
            bits.alignToByte();
            const std::uint32_t length = bits.take(16);
            const std::uint32_t inverse = bits.take(16);
            if ((length ^ 0xFFFF) != inverse)
                return std::nullopt;
            bits.skipBytes(length);
        } else if (type == 1) {
            if (!skipSymbols(bits, fixedCodes()))
                return std::nullopt;
        } else if (type == 2) {
            if (!readDynamicCodes(bits, dynamic) || !skipSymbols(bits, dynamic))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        if (bits.exhausted())
            return std::nullopt;
        if (last)
            return DeflateTail{blockStart, bits.bitPosition()};
    }
}

} // namespace kelvra
