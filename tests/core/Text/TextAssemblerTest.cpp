/*
 * Pins down how TextAssembler turns loose boxed pieces of text into text in reading order. Pieces
 * are grouped into rows by position, blank ones dropped, and then joined with a space unless a
 * character at the seam is ideographic. The tests follow that path: row grouping, the seam rule,
 * the character ranges behind it, and finally assemble, where all of them show in one result.
 */
#include "core/Text/TextAssembler.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using namespace kelvra;

namespace {

// With the default height of 20, two pieces share a row while their y values differ by less than
// 10.
TextFragment piece(const char* text, double x, double y, double width = 50, double height = 20)
{
    return TextFragment{QString::fromUtf8(text), Rect(x, y, width, height)};
}

// Flattens each row to one string with a bar between its pieces, so one list comparison checks
// grouping and order together: "a|b" is one row of two pieces, "a", "b" are two rows.
QStringList rowTexts(const std::vector<TextFragment>& fragments)
{
    QStringList result;
    for (const std::vector<TextFragment>& row : TextAssembler::rows(fragments)) {
        QStringList texts;
        for (const TextFragment& fragment : row)
            texts.append(fragment.text);
        result.append(texts.join(QLatin1Char('|')));
    }
    return result;
}

} // namespace

TEST(TextAssembler, GroupsRowsAgainstEachRowsFirstPieceWithTheShorterHeight)
{
    struct Case {
        const char* name;
        std::vector<TextFragment> pieces;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"side by side", {piece("Hello", 0, 0), piece("world", 60, 0)}, {"Hello|world"}},
        {"right piece first", {piece("world", 60, 0), piece("Hello", 0, 0)}, {"Hello|world"}},
        // Centres 8 apart (0.4 of 20) share a row; 10 apart (exactly 0.5) do not.
        {"0.4 heights apart", {piece("a", 0, 0), piece("b", 60, 8)}, {"a|b"}},
        {"0.5 heights apart", {piece("a", 0, 0), piece("b", 60, 10)}, {"a", "b"}},
        // Centres 12 apart: under half the tall piece (40), not under half the short one (20).
        {"threshold of the shorter", {piece("tall", 0, 0, 50, 40), piece("short", 60, 22, 50, 20)}, {"tall", "short"}},
        // Each 8 below the previous: the third is 16 below the row's first piece.
        {"slanting run", {piece("a", 0, 0), piece("b", 60, 8), piece("c", 120, 16)}, {"a|b", "c"}},
        {"top row first", {piece("lower", 0, 100), piece("upper", 0, 0)}, {"upper", "lower"}},
        {"blank pieces vanish", {piece("  ", 0, 0), piece("\n\t", 0, 100), piece(" a ", 0, 200)}, {"a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowTexts(c.pieces), c.rows) << c.name;
}

TEST(TextAssembler, JoinsWithASpaceExceptAtAnIdeographicSeam)
{
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    // One ideographic side is enough to drop the space, and an empty side adds none.
    const std::vector<Case> cases = {
        {"Tokyo", "Tower", "Tokyo Tower"},
        {"東京", "タワー", "東京タワー"},
        {"東京", "Tower", "東京Tower"},
        {"Tokyo", "タワー", "Tokyoタワー"},
        {"", "word", "word"},
        {"word", "", "word"},
        {"", "", ""},
        // Hangul is written with spaces.
        {"한국", "사람", "한국 사람"},
        {"Price", "１００", "Price１００"}, // full-width digits
        // Extension B characters are surrogate pairs in UTF-16: the seam test
        // must see the character, not one half of it.
        {"abc", "𠀋", "abc𠀋"},
        {"𠀋", "abc", "𠀋abc"},
        {"𪚥", "𠮷", "𪚥𠮷"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextAssembler::join(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), QString::fromUtf8(c.joined))
            << c.a << " + " << c.b;
}

TEST(TextAssembler, IdeographicRangesIncludeTheirBoundsOnly)
{
    // Bounds are tested from both sides, as with 0x2E7F and 0x2E80. 0xAC00 is a Hangul syllable
    // and must stay outside, or Korean words would lose their spaces; 0xD840 is only the first
    // UTF-16 half of 𠀋 and does not count by itself.
    const std::vector<std::pair<char32_t, bool>> cases = {
        {0x2E7F, false}, {0x2E80, true},  {0x30FF, true},   {0x3100, false}, {0x3400, true},  {0x4DBF, true},
        {0x4DC0, false}, {0x4E00, true},  {0x9FFF, true},   {0xA000, false}, {0xF8FF, false}, {0xF900, true},
        {0xFAFF, true},  {0xFEFF, false}, {0xFF00, true},   {0xFFEF, true},  {0xFFF0, false}, {0x1FFFF, false},
        {0x20000, true}, {0x2FA1F, true}, {0x2FA20, false}, {0xAC00, false}, {U'a', false},   {0xD840, false},
    };
    for (const auto& [scalar, ideographic] : cases)
        EXPECT_EQ(TextAssembler::isIdeographic(scalar), ideographic) << std::hex << std::uint32_t(scalar);
}

TEST(TextAssembler, AssemblesLinesOrOneParagraph)
{
    // The lower row comes first and its right piece before its left, so the expected text depends
    // on sorting by position. The spaces around "second" must go too, or the join would double
    // them.
    const std::vector<TextFragment> pieces = {
        piece("line", 60, 40), piece(" second ", 0, 40), piece("first", 0, 0),
        piece("line", 60, 0),  piece("   ", 0, 80), // a row of blanks makes no empty line
    };
    EXPECT_EQ(TextAssembler::assemble(pieces, false), QStringLiteral("first line\nsecond line"));
    EXPECT_EQ(TextAssembler::assemble(pieces, true), QStringLiteral("first line second line"));

    // Only paragraph mode applies the seam rule between rows; line mode keeps the break even at an
    // ideographic seam.
    const std::vector<TextFragment> japanese = {piece("東京", 0, 0), piece("タワー", 0, 40)};
    EXPECT_EQ(TextAssembler::assemble(japanese, true), QString::fromUtf8("東京タワー"));
    EXPECT_EQ(TextAssembler::assemble(japanese, false), QString::fromUtf8("東京\nタワー"));

    // QString compares null and empty as equal, so these ask only for no text.
    EXPECT_EQ(TextAssembler::assemble({}, false), QString());
    EXPECT_EQ(TextAssembler::assemble({piece(" \n ", 0, 0)}, true), QString());
    EXPECT_TRUE(TextAssembler::rows({piece("\t", 0, 0)}).empty());
}
