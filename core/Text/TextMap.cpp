/*
 * Holds the lines and codes found in an image and answers questions about them by position or
 * token reference. The constructor drops lines without tokens, then groups the rest into paragraph
 * blocks, each a list of indices into the stored lines. A point lookup yields a block index, which
 * can be expanded into token references, and these are turned back into text or boxes. The
 * references are plain indices, so they belong to the map that produced them.
 */
#include "core/Text/TextMap.h"

#include "core/Text/TextAssembler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace kelvra {

namespace {

// How far below P the line L lies, when L continues P's paragraph: below it
// by more than half a line and at most two lines, of a similar height, and
// starting at the same left edge. No value when it does not continue it.
std::optional<double> continuationGap(const Rect& previous, const Rect& line)
{
    // Heights 10 and 12 give a taller of 12: the centres must be more than 6 and at most 24 apart,
    // the size test holds as 16 >= 12, and the left edges may differ by up to 9.6.
    const double taller = std::max(previous.height(), line.height());
    const double shorter = std::min(previous.height(), line.height());
    const double dy = line.midY() - previous.midY();
    const bool below = dy > 0.5 * taller && dy <= 2 * taller;
    const bool similarSize = shorter * 1.6 >= taller;
    const bool leftAligned = std::abs(line.minX() - previous.minX()) <= 0.8 * taller;
    if (below && similarSize && leftAligned)
        return dy;
    return std::nullopt;
}

} // namespace

TextMap::TextMap(std::vector<TextLine> lines, std::vector<TextFragment> codes) : m_codes(std::move(codes))
{
    m_lines.reserve(lines.size());
    for (TextLine& line : lines) {
        if (!line.tokens.empty())
            m_lines.push_back(std::move(line));
    }
    // Grouped last, because the blocks store indices into m_lines as filtered above.
    m_blocks = paragraphs(m_lines);
}

// Walks the lines by their top edges and attaches each to the nearest earlier line it continues,
// or opens a new block. Side-by-side columns stay apart through the left-edge test, even though
// their lines alternate in the walk. Each line is compared with all before it, so the cost grows
// with the square of the line count.
std::vector<std::vector<int>> TextMap::paragraphs(const std::vector<TextLine>& lines)
{
    std::vector<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lines[a].box.minY() < lines[b].box.minY(); });

    std::vector<std::vector<int>> blocks;
    std::vector<int> blockOfLine(lines.size(), -1);
    for (std::size_t walked = 0; walked < order.size(); ++walked) {
        const int current = order[walked];
        std::optional<int> nearest;
        double nearestGap = 0;
        for (std::size_t earlier = 0; earlier < walked; ++earlier) {
            const int previous = order[earlier];
            const std::optional<double> gap = continuationGap(lines[previous].box, lines[current].box);
            // The strict comparison keeps the earlier candidate when two gaps are equal.
            if (gap && (!nearest || *gap < nearestGap)) {
                nearest = previous;
                nearestGap = *gap;
            }
        }
        if (nearest) {
            // The earlier line was walked already, so its block is set.
            blockOfLine[current] = blockOfLine[*nearest];
        } else {
            blockOfLine[current] = static_cast<int>(blocks.size());
            blocks.emplace_back();
        }
        blocks[blockOfLine[current]].push_back(current);
    }
    return blocks;
}

bool TextMap::continues(const Rect& previous, const Rect& line) { return continuationGap(previous, line).has_value(); }

std::optional<int> TextMap::block(Point point, double tolerance) const
{
    // The negative inset widens the box by the tolerance. Where widened boxes overlap, the first
    // line in stored order wins, not the nearest.
    const auto hit = std::find_if(m_lines.begin(), m_lines.end(), [&](const TextLine& line) {
        return line.box.insetBy(-tolerance, -tolerance).contains(point);
    });
    if (hit == m_lines.end())
        return std::nullopt;
    const int lineIndex = static_cast<int>(hit - m_lines.begin());
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        if (std::find(m_blocks[b].begin(), m_blocks[b].end(), lineIndex) != m_blocks[b].end())
            return static_cast<int>(b);
    }
    return std::nullopt;
}

std::optional<TextFragment> TextMap::code(Point point) const
{
    const auto hit = std::find_if(m_codes.begin(), m_codes.end(),
                                  [&](const TextFragment& code) { return code.box.contains(point); });
    if (hit == m_codes.end())
        return std::nullopt;
    return *hit;
}

std::vector<TextMap::TokenRef> TextMap::tokensOfBlock(int block) const
{
    std::vector<TokenRef> result;
    if (block < 0 || static_cast<std::size_t>(block) >= m_blocks.size())
        return result;
    for (int line : m_blocks[block]) {
        const int count = static_cast<int>(m_lines[line].tokens.size());
        for (int token = 0; token < count; ++token)
            result.push_back(TokenRef{line, token});
    }
    return result;
}

std::vector<TextMap::TokenRef> TextMap::allTokens() const
{
    std::vector<TokenRef> result;
    for (std::size_t block = 0; block < m_blocks.size(); ++block) {
        const std::vector<TokenRef> tokens = tokensOfBlock(static_cast<int>(block));
        result.insert(result.end(), tokens.begin(), tokens.end());
    }
    return result;
}

std::vector<TextFragment> TextMap::selectedParts(const std::vector<TokenRef>& tokens) const
{
    // A selection may come from an older map or a caller's arithmetic, so a
    // reference outside this map is skipped rather than read.
    std::map<int, std::set<int>> byLine;
    for (const TokenRef& ref : tokens) {
        if (ref.line < 0 || static_cast<std::size_t>(ref.line) >= m_lines.size())
            continue;
        if (ref.token < 0 || static_cast<std::size_t>(ref.token) >= m_lines[ref.line].tokens.size())
            continue;
        // The set drops repeated references and puts tokens in index order, whatever order the
        // selection had.
        byLine[ref.line].insert(ref.token);
    }
    std::vector<TextFragment> parts;
    parts.reserve(byLine.size());
    for (const auto& [line, indices] : byLine) {
        TextFragment part{QString(), Rect::null()};
        for (int index : indices) {
            const TextFragment& token = m_lines[line].tokens[index];
            part.text = TextAssembler::join(part.text, token.text);
            part.box = part.box.united(token.box);
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

QString TextMap::text(const std::vector<TokenRef>& tokens, bool mergeLines) const
{
    // The assembler regroups the parts by their boxes, so two lines at the same height end up in
    // one row of text.
    return TextAssembler::assemble(selectedParts(tokens), mergeLines);
}

// Gives one box per line touched, in stored line order rather than block order.
std::vector<Rect> TextMap::boxes(const std::vector<TokenRef>& tokens) const
{
    std::vector<Rect> result;
    for (const TextFragment& part : selectedParts(tokens))
        result.push_back(part.box);
    return result;
}

} // namespace kelvra
