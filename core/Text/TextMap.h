#pragma once

#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Text/TextFragment.h"
#include "core/Text/TextLine.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace kelvra {

// The recognised text of one image as the overlay's text mode uses it: lines
// split into tokens, the lines grouped into paragraph blocks, and the
// machine-readable codes found in the image. Boxes are in points of the
// recognised image (origin top left, y down); the rules hold in any such unit.
// Read-only once built.
class TextMap {
public:
    // One token: an index into lines() and one into that line's tokens.
    struct TokenRef {
        int line = 0;
        int token = 0;

        friend bool operator==(const TokenRef&, const TokenRef&) = default;
    };

    TextMap() = default;
    // Lines without tokens are dropped; the blocks are computed once here.
    TextMap(std::vector<TextLine> lines, std::vector<TextFragment> codes);

    const std::vector<TextLine>& lines() const { return m_lines; }
    // Paragraphs: indices into lines(), each block top line first.
    const std::vector<std::vector<int>>& blocks() const { return m_blocks; }
    const std::vector<TextFragment>& codes() const { return m_codes; }

    // The paragraph of the first line (in lines() order) whose box, grown by
    // tolerance on every side, contains the point.
    std::optional<int> block(Point point, double tolerance) const;
    // The first code whose box contains the point, with no tolerance.
    std::optional<TextFragment> code(Point point) const;

    // Every token of a block, line by line, each line left to right; nothing
    // for an index that is not a block.
    std::vector<TokenRef> tokensOfBlock(int block) const;
    std::vector<TokenRef> allTokens() const;

    // The text of a selection, read by position: parts of different lines at
    // the same height (two columns) form one row. References to tokens that
    // do not exist are skipped, repeated ones count once.
    QString text(const std::vector<TokenRef>& tokens, bool mergeLines) const;
    // One box per line the selection touches, for highlighting, in no
    // particular order.
    std::vector<Rect> boxes(const std::vector<TokenRef>& tokens) const;

    // Groups lines into paragraphs: a line joins the block of the nearest line
    // above it of similar height and the same left edge.
    static std::vector<std::vector<int>> paragraphs(const std::vector<TextLine>& lines);
    // Whether a line with that box may continue the paragraph of the line
    // above it (the rule paragraphs() joins lines by).
    static bool continues(const Rect& previous, const Rect& line);

private:
    // Per touched line, its selected tokens as one fragment (texts joined,
    // boxes united).
    std::vector<TextFragment> selectedParts(const std::vector<TokenRef>& tokens) const;

    std::vector<TextLine> m_lines;
    std::vector<std::vector<int>> m_blocks;
    std::vector<TextFragment> m_codes;
};

} // namespace kelvra

template <>
struct std::hash<kelvra::TextMap::TokenRef> {
    std::size_t operator()(const kelvra::TextMap::TokenRef& ref) const noexcept
    {
        return std::hash<int>()(ref.line) * 1000003u ^ std::hash<int>()(ref.token);
    }
};
