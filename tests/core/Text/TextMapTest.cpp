#include "core/Text/TextMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

using namespace kelvra;
using TokenRef = TextMap::TokenRef;

namespace {

// A line of words laid out left to right from x, each word 10 per character
// plus a 10 gap.
TextLine words(std::initializer_list<const char*> texts, double x, double y, double height = 20)
{
    TextLine line;
    line.box = Rect::null();
    double left = x;
    for (const char* text : texts) {
        const QString word = QString::fromUtf8(text);
        const Rect box(left, y, 10.0 * double(word.size()), height);
        line.tokens.push_back(TextFragment{word, box});
        line.box = line.box.united(box);
        left = box.maxX() + 10;
    }
    return line;
}

TextLine bar(double x, double y, double height = 20)
{
    return TextLine(QStringLiteral("text"), Rect(x, y, 300, height));
}

} // namespace

TEST(TextMap, GroupsLinesIntoParagraphs)
{
    struct Case {
        const char* name;
        std::vector<TextLine> lines;
        std::vector<std::vector<int>> blocks;
    };
    const std::vector<Case> cases = {
        {"body lines 30 apart", {bar(0, 0), bar(0, 30), bar(0, 60)}, {{0, 1, 2}}},
        {"given bottom up", {bar(0, 60), bar(0, 30), bar(0, 0)}, {{2, 1, 0}}},
        // 36 is more than 1.6 x 20; 32 is not.
        {"heading above", {bar(0, 0, 36), bar(0, 46), bar(0, 76)}, {{0}, {1, 2}}},
        {"slightly taller first line", {bar(0, 0, 32), bar(0, 36)}, {{0, 1}}},
        {"indented by 20", {bar(0, 0), bar(0, 30), bar(20, 60)}, {{0, 1}, {2}}},
        {"indented by 16", {bar(0, 0), bar(16, 30)}, {{0, 1}}},
        // 45 below the previous centre is more than two heights.
        {"gap of 45", {bar(0, 0), bar(0, 30), bar(0, 75)}, {{0, 1}, {2}}},
        {"exactly two heights", {bar(0, 0), bar(0, 40)}, {{0, 1}}},
        {"half a height is not below", {bar(0, 0), bar(0, 10)}, {{0}, {1}}},
        // Two columns: each line continues the one above it in its own column.
        {"two columns", {bar(0, 0), bar(400, 0), bar(0, 30), bar(400, 30)}, {{0, 2}, {1, 3}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextMap::paragraphs(c.lines), c.blocks) << c.name;
        EXPECT_EQ(TextMap(c.lines, {}).blocks(), c.blocks) << c.name;
    }
}

TEST(TextMap, ALineJoinsTheNearestAcceptedLineAbove)
{
    // Lines 0 and 1 are less than half a line apart, so each opens a block;
    // line 2 continues both, and the nearer one (line 1, dy 32 against 40)
    // takes it.
    EXPECT_EQ(TextMap::paragraphs({bar(0, 0), bar(8, 8), bar(4, 40)}), (std::vector<std::vector<int>>{{0}, {1, 2}}));
    // At equal distance the line walked first takes it.
    EXPECT_EQ(TextMap::paragraphs({bar(0, 0), bar(10, 0), bar(5, 30)}), (std::vector<std::vector<int>>{{0, 2}, {1}}));
}

TEST(TextMap, FindsBlocksAndCodesUnderAPoint)
{
    const TextMap map({bar(0, 0), bar(0, 30), TextLine(Rect(0, 200, 10, 10), {}), bar(0, 300)},
                      {TextFragment{QStringLiteral("https://a"), Rect(500, 0, 50, 50)},
                       TextFragment{QStringLiteral("second"), Rect(520, 20, 50, 50)}});
    ASSERT_EQ(map.lines().size(), 3u) << "a line without tokens is dropped";
    EXPECT_EQ(map.blocks(), (std::vector<std::vector<int>>{{0, 1}, {2}}));

    EXPECT_EQ(map.block(Point{10, 35}, 0), 0);
    EXPECT_EQ(map.block(Point{10, 305}, 0), 1);
    EXPECT_EQ(map.block(Point{10, 25}, 0), std::nullopt) << "between the lines";
    EXPECT_EQ(map.block(Point{10, 23}, 4), 0) << "within the tolerance";
    EXPECT_EQ(map.block(Point{10, 24}, 4), std::nullopt) << "the grown box is half-open too";
    EXPECT_EQ(map.block(Point{300, 10}, 0), std::nullopt) << "the right edge is outside";
    EXPECT_EQ(map.block(Point{1000, 1000}, 10), std::nullopt);

    EXPECT_EQ(map.code(Point{530, 30})->text, QStringLiteral("https://a")) << "the first code wins";
    EXPECT_EQ(map.code(Point{560, 60})->text, QStringLiteral("second"));
    EXPECT_EQ(map.code(Point{550, 10}), std::nullopt) << "no tolerance, right edge outside";
}

TEST(TextMap, ListsTokensBlockByBlock)
{
    const TextMap map({words({"one", "two", "six"}, 0, 0), words({"ten", "fig"}, 0, 30), words({"far"}, 0, 300)}, {});
    EXPECT_EQ(map.tokensOfBlock(0), (std::vector<TokenRef>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}));
    EXPECT_EQ(map.tokensOfBlock(1), (std::vector<TokenRef>{{2, 0}}));
    EXPECT_TRUE(map.tokensOfBlock(2).empty());
    EXPECT_TRUE(map.tokensOfBlock(-1).empty());
    EXPECT_EQ(map.allTokens(), (std::vector<TokenRef>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(map.text(map.allTokens(), false), QStringLiteral("one two six\nten fig\nfar"));
    EXPECT_EQ(map.text(map.allTokens(), true), QStringLiteral("one two six ten fig far"));

    const std::vector<TokenRef> all = map.allTokens();
    EXPECT_EQ(std::unordered_set<TokenRef>(all.begin(), all.end()).size(), all.size());
}

TEST(TextMap, ReadsASelectionByPosition)
{
    const TextMap map(
        {words({"left", "column"}, 0, 0), words({"right", "side"}, 400, 2), words({"東", "京", "𠀋", "x"}, 0, 40)}, {});
    // Tokens picked in reverse order still read left to right.
    EXPECT_EQ(map.text({{0, 1}, {0, 0}}, false), QStringLiteral("left column"));
    // Parts of two lines at the same height are one row.
    EXPECT_EQ(map.text({{1, 0}, {0, 0}}, false), QStringLiteral("left right"));
    // No space inside the ideographic run, Extension B included, nor before x.
    EXPECT_EQ(map.text({{2, 3}, {2, 2}, {2, 1}, {2, 0}}, false), QString::fromUtf8("東京𠀋x"));
    // References that point nowhere are skipped, repeated ones count once.
    EXPECT_EQ(map.text({{0, 0}, {0, 0}, {0, 9}, {7, 0}, {-1, 0}, {0, -1}}, true), QStringLiteral("left"));

    EXPECT_EQ(map.text({}, false), QString());
    EXPECT_TRUE(map.boxes({}).empty());
    EXPECT_TRUE(map.boxes({{9, 9}}).empty());

    // One box per touched line: the union of its picked tokens.
    std::vector<Rect> boxes = map.boxes({{0, 0}, {0, 1}, {1, 1}});
    std::sort(boxes.begin(), boxes.end(), [](const Rect& a, const Rect& b) { return a.minX() < b.minX(); });
    EXPECT_EQ(boxes, (std::vector<Rect>{Rect(0, 0, 110, 20), Rect(460, 2, 40, 20)}));
}
