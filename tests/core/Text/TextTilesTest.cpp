#include "core/Text/TextTiles.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace kelvra;
using TextTiles::Tile;
using TextTiles::TileLine;

namespace {

const Size recognizerLimit{1000, 1100};

TextFragment token(const char* text, double minX, double maxX, double y = 100, double height = 20)
{
    return TextFragment{QString::fromUtf8(text), Rect(minX, y, maxX - minX, height)};
}

TextLine lineOf(std::vector<TextFragment> tokens)
{
    Rect box = Rect::null();
    for (const TextFragment& t : tokens)
        box = box.united(t.box);
    return TextLine(box, std::move(tokens));
}

// The tiles (by index) that keep a line holding just this token.
std::vector<std::size_t> keepers(const TextFragment& t, const std::vector<Tile>& plan, int width, int height)
{
    std::vector<std::size_t> result;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (TextTiles::owned(lineOf({t}), plan, i, width, height))
            result.push_back(i);
    }
    return result;
}

// What a recogniser given the tile's crop reports of the true line: the
// tokens the crop shows, boxes cut to the crop, a cut token's text marked.
std::optional<TextLine> recognised(const TextLine& truth, const Tile& tile)
{
    const Rect crop = tile.crop.cgRect();
    std::vector<TextFragment> seen;
    for (const TextFragment& t : truth.tokens) {
        const Rect visible = t.box.intersection(crop);
        if (visible.isEmpty())
            continue;
        seen.push_back(TextFragment{visible == t.box ? t.text : t.text + QStringLiteral("~"), visible});
    }
    if (seen.empty())
        return std::nullopt;
    return lineOf(std::move(seen));
}

QStringList texts(const TextLine& line)
{
    QStringList result;
    for (const TextFragment& t : line.tokens)
        result.append(t.text);
    return result;
}

} // namespace

TEST(TextTiles, PlansOverlappingTilesOfAtMostTheLimit)
{
    // 1500 x 1000 points at scale 2: two columns, one row, a margin of 192 pixels.
    EXPECT_EQ(TextTiles::plan(3000, 2000, 2, recognizerLimit),
              (std::vector<Tile>{Tile{PixelRect{0, 0, 1692, 2000}, PixelRect{0, 0, 1500, 2000}},
                                 Tile{PixelRect{1308, 0, 1692, 2000}, PixelRect{1500, 0, 1500, 2000}}}));
    EXPECT_EQ(TextTiles::plan(800, 600, 1, recognizerLimit),
              (std::vector<Tile>{Tile{PixelRect{0, 0, 800, 600}, PixelRect{0, 0, 800, 600}}}));
    // Cells split by integer division: 500 and 501 pixels.
    EXPECT_EQ(TextTiles::plan(1001, 50, 1, recognizerLimit),
              (std::vector<Tile>{Tile{PixelRect{0, 0, 596, 50}, PixelRect{0, 0, 500, 50}},
                                 Tile{PixelRect{404, 0, 597, 50}, PixelRect{500, 0, 501, 50}}}));
}

TEST(TextTiles, CellsCoverTheImageExactlyRowByRow)
{
    struct Case {
        int width, height;
        double scale;
        std::size_t tiles;
    };
    // The last case asks for cells under a pixel: they stop at one pixel.
    const std::vector<Case> cases = {{5000, 3000, 1, 15}, {5120, 2880, 2, 6}, {2001, 2201, 1, 9}, {30, 20, 1e-6, 600}};
    for (const Case& c : cases) {
        const std::vector<Tile> plan = TextTiles::plan(c.width, c.height, c.scale, recognizerLimit);
        ASSERT_EQ(plan.size(), c.tiles) << c.width << "x" << c.height;
        const std::int64_t margin = std::int64_t(96 * c.scale);
        std::int64_t area = 0;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            const PixelRect& cell = plan[i].owned;
            area += cell.width * cell.height;
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_TRUE(cell.intersection(plan[j].owned).isEmpty()) << i << " overlaps " << j;
                // Row by row, left to right.
                EXPECT_TRUE(plan[j].owned.y < cell.y || (plan[j].owned.y == cell.y && plan[j].owned.x < cell.x));
            }
            // The crop is the cell grown by the margin, cut to the image.
            EXPECT_EQ(plan[i].crop.x, std::max<std::int64_t>(cell.x - margin, 0));
            EXPECT_EQ(plan[i].crop.y, std::max<std::int64_t>(cell.y - margin, 0));
            EXPECT_EQ(plan[i].crop.maxX(), std::min<std::int64_t>(cell.maxX() + margin, c.width));
            EXPECT_EQ(plan[i].crop.maxY(), std::min<std::int64_t>(cell.maxY() + margin, c.height));
        }
        EXPECT_EQ(area, std::int64_t(c.width) * c.height);
    }
}

TEST(TextTiles, UnusableScaleOrLimitPlansOneTileAndNoPixelsNone)
{
    const Tile whole{PixelRect{0, 0, 300, 200}, PixelRect{0, 0, 300, 200}};
    for (double scale : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(TextTiles::plan(300, 200, scale, {10, 10}), std::vector<Tile>{whole}) << scale;
    for (Size limit : {Size{0, 10}, Size{10, -1}, Size{std::nan(""), 10}})
        EXPECT_EQ(TextTiles::plan(300, 200, 1, limit), std::vector<Tile>{whole});
    EXPECT_TRUE(TextTiles::plan(0, 200, 1, recognizerLimit).empty());
    EXPECT_TRUE(TextTiles::plan(300, -1, 1, recognizerLimit).empty());
}

TEST(TextTiles, EachTokenIsKeptByExactlyOneTile)
{
    const std::vector<Tile> plan = TextTiles::plan(3000, 2000, 2, recognizerLimit);
    using Keepers = std::vector<std::size_t>;
    struct Case {
        const char* name;
        TextFragment token;
        Keepers keepers;
    };
    const std::vector<Case> cases = {
        {"seen by both crops, centre left", token("word", 1400, 1480), Keepers{0}},
        {"seen by both crops, centre right", token("word", 1520, 1600), Keepers{1}},
        {"centre on the shared border", token("word", 1490, 1510), Keepers{1}},
        {"centre just left of the border", token("word", 1489.8, 1509.8), Keepers{0}},
        {"at the image's left edge", token("word", 0, 50), Keepers{0}},
        {"at the image's right edge", token("word", 2950, 3000), Keepers{1}},
        {"at the top and bottom edges", token("word", 10, 50, 0, 2000), Keepers{0}},
        // 380 pixels centred on the border: within 2 pixels of the owning
        // (right) tile's crop edge, but whole and off the edge in the left
        // tile's crop, which keeps it.
        {"long token centred on the border", token("https://example.com/some/long/path", 1310, 1690), Keepers{0}},
        {"long token, owner cuts and holds it", token("https://example.com/some/long/paths", 1308, 1690), Keepers{0}},
        // Wider than any crop can show whole around a border.
        {"too long for every crop", token("https://example.com/far/too/long/a/path", 1200, 1800), Keepers{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keepers(c.token, plan, 3000, 2000), c.keepers) << c.name;

    // The same across a horizontal border (rows of 1000 at scale 1, margin 96).
    const std::vector<Tile> rows = TextTiles::plan(500, 3000, 1, recognizerLimit);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(keepers(token("word", 100, 200, 990, 20), rows, 500, 3000), Keepers{1});
    EXPECT_EQ(keepers(token("tall", 100, 200, 905, 190), rows, 500, 3000), Keepers{0});
}

TEST(TextTiles, KeepsTheOwnedTokensOfALineInOrder)
{
    const std::vector<Tile> plan = TextTiles::plan(3000, 2000, 2, recognizerLimit);
    const TextLine line = lineOf({token("a", 1000, 1100), token("b", 1400, 1480, 104), token("c", 1600, 1700)});

    const std::optional<TextLine> left = TextTiles::owned(line, plan, 0, 3000, 2000);
    ASSERT_TRUE(left);
    EXPECT_EQ(texts(*left), (QStringList{"a", "b"}));
    EXPECT_EQ(left->box, Rect(1000, 100, 480, 24));
    EXPECT_EQ(texts(*TextTiles::owned(line, plan, 1, 3000, 2000)), QStringList{"c"});

    EXPECT_FALSE(TextTiles::owned(lineOf({token("x", 2000, 2100)}), plan, 0, 3000, 2000));
    EXPECT_FALSE(TextTiles::owned(line, plan, 2, 3000, 2000)) << "no such tile";
    EXPECT_FALSE(TextTiles::owned(line, {}, 0, 3000, 2000));
}

TEST(TextTiles, JoinsLinesATileBorderCut)
{
    const TextLine leftPart = lineOf({token("a", 1300, 1380), token("b", 1400, 1480)});
    const TextLine rightPart = lineOf({token("c", 1490, 1510), token("d", 1520, 1600)});
    const std::vector<TextLine> split = TextTiles::joined({{1, rightPart}, {0, leftPart}});
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(texts(split[0]), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(split[0].box, Rect(1300, 100, 300, 20));

    // Height 20: seams are gaps under 20 or overlaps under 10, with at least
    // 12 of vertical overlap.
    struct Case {
        const char* name;
        double gap;
        double dy;
        int rightTile;
        std::size_t lines;
    };
    const std::vector<Case> cases = {
        {"gap of 300", 300, 0, 1, 2},  {"gap of 19", 19, 0, 1, 1},      {"gap of 20", 20, 0, 1, 2},
        {"overlap of 9", -9, 0, 1, 1}, {"overlap of 10", -10, 0, 1, 2}, {"8 lower", 5, 8, 1, 1},
        {"9 lower", 5, 9, 1, 2},       {"same tile", 5, 0, 0, 2},
    };
    for (const Case& c : cases) {
        const TextLine left = lineOf({token("l", 0, 100)});
        const TextLine right = lineOf({token("r", 100 + c.gap, 200 + c.gap, 100 + c.dy)});
        EXPECT_EQ(TextTiles::joined({{0, left}, {c.rightTile, right}}).size(), c.lines) << c.name;
    }

    // A line across three tiles, given in any order, comes back whole.
    const std::vector<TextLine> three = TextTiles::joined(
        {{2, lineOf({token("z", 220, 300)})}, {0, lineOf({token("x", 0, 100)})}, {1, lineOf({token("y", 110, 210)})}});
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(texts(three[0]), (QStringList{"x", "y", "z"}));
    EXPECT_TRUE(TextTiles::joined({}).empty());
}

// Recognise every tile, keep what each owns and join: every word comes back
// once and whole, the long one on the border included.
TEST(TextTiles, RecognisingTileByTileLosesAndRepeatsNothing)
{
    const int width = 3000, height = 2000;
    const std::vector<Tile> plan = TextTiles::plan(width, height, 2, recognizerLimit);
    const std::vector<TextLine> truth = {
        lineOf({token("one", 900, 1000), token("two", 1020, 1120), token("three", 1140, 1290),
                token("https://example.com/some/long/path", 1310, 1690), token("four", 1700, 1800),
                token("five", 1820, 1900)}),
        lineOf({token("left", 1300, 1380, 200), token("mid", 1400, 1480, 200), token("border", 1490, 1510, 200),
                token("right", 1520, 1600, 200)}),
    };

    std::vector<TileLine> kept;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        for (const TextLine& line : truth) {
            const std::optional<TextLine> seen = recognised(line, plan[i]);
            if (!seen)
                continue;
            if (std::optional<TextLine> own = TextTiles::owned(*seen, plan, i, width, height))
                kept.push_back(TileLine{int(i), std::move(*own)});
        }
    }
    const std::vector<TextLine> lines = TextTiles::joined(kept);
    ASSERT_EQ(lines.size(), truth.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], truth[i]) << texts(lines[i]).join(' ').toStdString();
}

TEST(TextTiles, AnAbsurdPlanIsRefusedPromptly)
{
    // A tiny limit over a huge image would ask for billions of tiles.
    EXPECT_TRUE(TextTiles::plan(2'000'000'000, 2'000'000'000, 1, Size{1e-6, 1e-6}).empty());
    EXPECT_TRUE(TextTiles::plan(100'000, 100'000, 1, Size{1, 1}).empty());
    EXPECT_EQ(TextTiles::plan(1000, 1000, 1, Size{10, 10}).size(), 10'000u) << "the largest plan still made";
}
