// The recognizer's rules and its use of the engine pool, with scripted
// engines: tiles, stops, codes, failures and the whole-image choice.
#include "app/Text/TextRecognizer.h"

#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/Text/FakeTextEngines.h"
#include "tests/support/LogCatcher.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QObject>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

using namespace kelvra;

namespace {

// Leaves the symbols empty. Such a word can be given a box but cannot be split by the boxes of its
// characters.
EngineWord word(const QString& text, Rect box) { return EngineWord{text, box, {}}; }

// One word in the middle of whatever crop the engine is given, named by the
// crop's origin in the whole image (the tile crops start there).
std::vector<EngineLine> wordInTheMiddle(const QImage& crop, const QString& text)
{
    // In pixels of the crop, as an engine answers: in a crop of 1920 × 1080 the box starts at
    // (940, 535). The middle keeps the word clear of the edges, where neighbouring tiles could
    // matter.
    const Rect box(crop.width() / 2.0 - 20, crop.height() / 2.0 - 5, 40, 10);
    return {EngineLine{box, {word(text, box)}}};
}

// What the recognizer logged about failed passes.
QStringList failures(const test::LogCatcher& log)
{
    QStringList lines;
    for (const test::LoggedLine& line : log.lines())
        if (line.category == QStringLiteral("org.kelvra.Kelvra.capture"))
            lines.append(line.message);
    return lines;
}

// The engines run functions that each test sets and count how often they are called. Tests set
// those functions before they start a reading, since the workers call them from then on.
class TextRecognizerTest : public testing::Test {
protected:
    std::shared_ptr<TextEnginePool> pool(int workers)
    {
        return std::make_shared<TextEnginePool>(engines.factory(), workers);
    }

    // Waits like its counterpart for the real engines but returns the optional itself, so that a
    // test can stop when no answer came.
    std::optional<TextMap> read(TextRecognizer& recognizer, const QImage& image, double scale,
                                std::stop_token stop = {})
    {
        std::optional<TextMap> map;
        recognizer.read(image, scale, stop, &receiver, [&](TextMap result) { map = std::move(result); });
        EXPECT_TRUE(test::waitUntil([&] { return map.has_value(); }));
        return map;
    }

    FakeTextEngines engines;
    RecordingPasteboard pasteboard;
    QObject receiver;
};

TEST_F(TextRecognizerTest, TokenRangesSplitAtBlanksAndAroundEachIdeograph)
{
    using Ranges = std::vector<TextRecognizer::TokenRange>;
    // A range is a start and a length in UTF-16 units; blanks belong to no range.
    EXPECT_EQ(TextRecognizer::tokenRanges(QString()), Ranges{});
    // The last character is the ideographic space, which separates words like a blank or a tab.
    EXPECT_EQ(TextRecognizer::tokenRanges(QStringLiteral(" \t \u3000")), Ranges{});
    EXPECT_EQ(TextRecognizer::tokenRanges(QStringLiteral("世界")), (Ranges{{0, 1}, {1, 1}}));
    // Units 0 to 4 are "Hello", 5 and 6 the two ideographs, 7 the blank and 8 to 10 "foo".
    EXPECT_EQ(TextRecognizer::tokenRanges(QStringLiteral("Hello世界 foo")), (Ranges{{0, 5}, {5, 1}, {6, 1}, {8, 3}}));
    EXPECT_EQ(TextRecognizer::tokenRanges(QStringLiteral("  a  bc ")), (Ranges{{2, 1}, {5, 2}}));
    // An ideograph beyond the first plane is two UTF-16 units and one token.
    EXPECT_EQ(TextRecognizer::tokenRanges(QStringLiteral("x\U00020000y")), (Ranges{{0, 1}, {1, 2}, {3, 1}}));
}

TEST_F(TextRecognizerTest, WordsHoldingIdeographsAreSplitIntoTheirCharactersBoxes)
{
    EngineWord mixed{QStringLiteral("Hello世界"), Rect(0, 0, 90, 20), {}};
    // The letters start ten pixels apart and are nine wide, so their union runs from 0 to 40 + 9 =
    // 49 and from 2 to 18. The expected box of "Hello" is this union, not a share of the word's
    // own box.
    for (int i = 0; i < 5; ++i)
        mixed.symbols.push_back(EngineSymbol{QString(QStringLiteral("Hello")[i]), Rect(i * 10, 2, 9, 16)});
    mixed.symbols.push_back(EngineSymbol{QStringLiteral("世"), Rect(50, 0, 18, 20)});
    mixed.symbols.push_back(EngineSymbol{QStringLiteral("界"), Rect(70, 0, 18, 20)});
    // "foo" has no symbols and no ideographs, so it keeps the box of the word.
    const EngineLine line{Rect(0, 0, 140, 20), {mixed, word(QStringLiteral("foo"), Rect(100, 4, 40, 16))}};
    const std::vector<TextFragment> expected{
        {QStringLiteral("Hello"), Rect(0, 2, 49, 16)},
        {QStringLiteral("世"), Rect(50, 0, 18, 20)},
        {QStringLiteral("界"), Rect(70, 0, 18, 20)},
        {QStringLiteral("foo"), Rect(100, 4, 40, 16)},
    };
    EXPECT_EQ(TextRecognizer::tokens(line), expected);

    // Characters that do not spell the word leave it whole.
    mixed.symbols.pop_back();
    EXPECT_EQ(TextRecognizer::tokens(EngineLine{mixed.box, {mixed}}),
              (std::vector<TextFragment>{{mixed.text, mixed.box}}));
}

TEST_F(TextRecognizerTest, PlanMakesAboutOneTilePerWorkerDownToACellSize)
{
    // Width and height are in pixels, and the scale says how many of them make a point.
    struct Case {
        int width, height;
        double scale;
        int workers;
        std::size_t tiles;
    };
    // The rows with 1920 × 1080 show both limits: one worker still gets two tiles, and sixteen get
    // no more than the eight that eight workers get. At scale 2 an image of 3840 × 2160 is cut
    // like one of 1920 × 1080 at scale 1. One pixel is still a tile; a width of zero gives none.
    const Case cases[] = {
        {1920, 1080, 1, 1, 2}, {1920, 1080, 1, 2, 2},  {1920, 1080, 1, 4, 4}, {1920, 1080, 1, 8, 8},
        {3840, 2160, 2, 8, 8}, {1920, 1080, 1, 16, 8}, {2560, 1440, 1, 4, 6}, {600, 400, 1, 8, 1},
        {1000, 300, 1, 8, 2},  {1, 1, 1, 8, 1},        {0, 100, 1, 8, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextRecognizer::plan(c.width, c.height, c.scale, c.workers).size(), c.tiles)
            << c.width << "x" << c.height << " @" << c.scale << " workers " << c.workers;
    // Halving the height comes first.
    const auto four = TextRecognizer::plan(1920, 1080, 1, 4);
    // Four tiles are two by two here, each owning 960 × 540. Columns alone would be 480 wide and
    // 1080 high.
    EXPECT_EQ(four[0].owned, (PixelRect{0, 0, 960, 540}));
}

TEST_F(TextRecognizerTest, ReadingGivesEveryTilesLinesAndTheCodesInPoints)
{
    // Atomic because four workers may run the function at the same time. The number makes the
    // names differ but does not tell which tile was read first.
    std::atomic<int> calls{0};
    engines.text = [&](const QImage& crop, double scale) {
        EXPECT_EQ(scale, 2);
        return wordInTheMiddle(crop, QStringLiteral("tile%1").arg(calls++));
    };
    engines.codes = [](const QImage& image) {
        // Codes are looked for in the whole image, not in tiles, so their boxes are already in
        // image pixels.
        EXPECT_EQ(image.size(), QSize(3840, 2160));
        // The second code has an empty payload and must not reach the map.
        return std::vector<EngineCode>{{QStringLiteral("https://example.org"), Rect(100, 200, 60, 60)},
                                       {QString(), Rect(0, 0, 10, 10)}};
    };
    TextRecognizer recognizer(pool(4), pasteboard);
    // The pixels stay unset, since the scripted engines look at the size alone.
    const auto map = read(recognizer, QImage(3840, 2160, QImage::Format_Grayscale8), 2);
    ASSERT_TRUE(map);
    // The plan makes four tiles of this size at scale 2 for four workers, and each of them gives
    // one line.
    EXPECT_EQ(map->lines().size(), 4u);
    for (const TextLine& line : map->lines()) {
        ASSERT_EQ(line.tokens.size(), 1u);
        // The 40 × 10 pixels of the word are 20 × 5 points at scale 2; the code's box is halved in
        // the same way below.
        EXPECT_EQ(line.tokens[0].box.size, (Size{20, 5}));
        EXPECT_EQ(line.box, line.tokens[0].box);
    }
    EXPECT_EQ(map->codes(),
              (std::vector<TextFragment>{{QStringLiteral("https://example.org"), Rect(50, 100, 30, 30)}}));
    EXPECT_EQ(engines.codeReadings(), 1);
}

TEST_F(TextRecognizerTest, StoppedReadingKeepsTheTilesReadSoFarAndNoCodes)
{
    constexpr int readBeforeStop = 3;
    std::stop_source stop;
    std::atomic<int> calls{0};
    engines.text = [&](const QImage& crop, double) {
        // The name takes the count before it is raised, so the third call gives "tile2" and then
        // asks for the stop. Its own lines are still returned and have to be kept.
        auto lines = wordInTheMiddle(crop, QStringLiteral("tile%1").arg(calls));
        if (++calls == readBeforeStop)
            stop.request_stop();
        return lines;
    };
    engines.codes = [](const QImage&) { return std::vector<EngineCode>{{QStringLiteral("code"), Rect(0, 0, 9, 9)}}; };
    // A single worker reads the tiles one after another, which makes the count at the stop exact.
    // With more workers, other tiles could be under way at that moment.
    TextRecognizer recognizer(pool(1), pasteboard);
    const QImage image(4000, 2200, QImage::Format_Grayscale8);
    // Makes sure that there is something left to stop: five of the eight tiles must stay unread.
    ASSERT_EQ(TextRecognizer::plan(image.width(), image.height(), 1, 1).size(), 8u);
    const auto map = read(recognizer, image, 1, stop.get_token());
    ASSERT_TRUE(map);
    EXPECT_EQ(engines.textReadings(), readBeforeStop);
    // The single worker has not looked for codes by the time of the stop, and must not do so
    // afterwards.
    EXPECT_EQ(engines.codeReadings(), 0);
    EXPECT_TRUE(map->codes().empty());
    QStringList texts;
    for (const TextLine& line : map->lines())
        texts.append(line.tokens.at(0).text);
    // The map's order follows the places of the lines, not the order of the reading, so the names
    // are sorted before they are compared.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"tile0", "tile1", "tile2"}));
}

TEST_F(TextRecognizerTest, AFailedTileIsLoggedAndSkipped)
{
    std::atomic<int> calls{0};
    engines.text = [&](const QImage& crop, double) -> RecognitionOutcome<std::vector<EngineLine>> {
        // The first call fails and later ones succeed, so the test sees both what is logged and
        // what is kept.
        if (calls++ == 0)
            return RecognitionError{QStringLiteral("out of memory")};
        return wordInTheMiddle(crop, QStringLiteral("word"));
    };
    TextRecognizer recognizer(pool(1), pasteboard);
    test::LogCatcher log;
    const auto map = read(recognizer, QImage(1920, 1080, QImage::Format_Grayscale8), 1);
    ASSERT_TRUE(map);
    // One worker gets two tiles for this size; one failed, so a single line remains.
    EXPECT_EQ(map->lines().size(), 1u);
    EXPECT_EQ(failures(log), QStringList{"text recognition failed: out of memory"});
}

TEST_F(TextRecognizerTest, NothingToReadGivesAnEmptyMap)
{
    TextRecognizer recognizer(pool(2), pasteboard);
    // Both images are null to Qt. The callback still has to come, with an empty map, or a caller
    // would wait for ever.
    for (const QImage& image : {QImage(), QImage(0, 5, QImage::Format_Grayscale8)}) {
        const auto map = read(recognizer, image, 1);
        ASSERT_TRUE(map);
        EXPECT_TRUE(map->lines().empty());
    }
    // Not a number compares false with everything, so a check for a scale of zero or less would
    // let it through.
    const auto badScale = read(recognizer, QImage(100, 100, QImage::Format_Grayscale8), std::nan(""));
    ASSERT_TRUE(badScale);
    EXPECT_TRUE(badScale->lines().empty());
    EXPECT_EQ(engines.textReadings(), 0);
}

TEST_F(TextRecognizerTest, ResultsAreDroppedWhenTheReceiverIsGone)
{
    // Kept as a handle of its own, so that the test can queue a job behind the reading on the same
    // worker.
    const auto workers = pool(1);
    TextRecognizer recognizer(workers, pasteboard);
    bool called = false;
    auto gone = std::make_unique<QObject>();
    recognizer.read(QImage(800, 600, QImage::Format_Grayscale8), 1, {}, gone.get(), [&](TextMap) { called = true; });
    // The receiver goes while no events have been handled since the call, so a result cannot have
    // reached it before.
    gone.reset();
    // One worker takes jobs in order: this one runs after the reading's.
    std::atomic<bool> after{false};
    workers->run([&](TextEngine&) { after = true; });
    ASSERT_TRUE(test::waitUntil([&] { return after.load(); }));
    // Handles what may have been posted to this thread, so that a result not dropped would be
    // delivered now and show up in the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

// A text line across the top of an image of 1000 × 1000 pixels.
std::vector<EngineLine> someText()
{
    return {EngineLine{Rect(10, 10, 500, 20), {word("Hello", Rect(10, 10, 80, 20))}}};
}

// A square code covering the share of 1000 × 1000 pixels.
EngineCode squareCode(const QString& payload, double share, double x = 500)
{
    // The side follows from the area: a share of 0.2 gives about 447 pixels, and 447 × 447 is
    // about a fifth of the million pixels.
    const double side = std::sqrt(share) * 1000;
    // Starts below the text of someText(), which ends at 30, so the two do not overlap.
    return EngineCode{payload, Rect(x, 400, side, side)};
}

TEST_F(TextRecognizerTest, WholeImageGivesADominantOrLoneCodeElseTheText)
{
    const QSize size(1000, 1000);
    struct Case {
        const char* name;
        std::vector<EngineLine> lines;
        std::vector<EngineCode> codes;
        RecognizedContent content;
    };
    // The edge case is given as 300 × 500 pixels, exactly 150000 of a million, because a side
    // taken from a square root could fall just below the limit. Shares count against text only: 10
    // % loses beside text but wins alone. Of two equal codes the first in the list is taken.
    const Case cases[] = {
        {"20 % beside text", someText(), {squareCode("big", 0.2)}, RecognizedContent::code("big")},
        {"exactly 15 % beside text", someText(), {{"edge", Rect(0, 400, 300, 500)}}, RecognizedContent::code("edge")},
        {"10 % beside text", someText(), {squareCode("small", 0.1)}, RecognizedContent::text("Hello")},
        {"10 % alone", {}, {squareCode("small", 0.1)}, RecognizedContent::code("small")},
        {"two equal codes",
         {},
         {squareCode("first", 0.1, 0), squareCode("second", 0.1)},
         RecognizedContent::code("first")},
        {"the larger code", {}, {squareCode("one", 0.05), squareCode("two", 0.1)}, RecognizedContent::code("two")},
        {"a code without payload", {}, {squareCode("", 0.3)}, RecognizedContent::nothing()},
        {"nothing", {}, {}, RecognizedContent::nothing()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextRecognizer::content(c.lines, c.codes, size, false), c.content) << c.name;
}

TEST_F(TextRecognizerTest, WholeImageTextKeepsOrMergesItsRows)
{
    // Two rows that together show the joints: Latin beside Latin, and Latin beside ideographs.
    const std::vector<EngineLine> lines{
        EngineLine{Rect(10, 10, 200, 20), {word("two", Rect(10, 10, 40, 20)), word("words", Rect(60, 10, 80, 20))}},
        EngineLine{Rect(10, 40, 200, 20), {word("next", Rect(10, 40, 40, 20)), word("世界", Rect(60, 40, 40, 20))}},
    };
    // A blank goes between "two" and "words" but none before the ideographs. With the last
    // argument true, the line feed between the rows becomes a blank as well.
    EXPECT_EQ(TextRecognizer::content(lines, {}, QSize(300, 100), false),
              RecognizedContent::text("two words\nnext世界"));
    EXPECT_EQ(TextRecognizer::content(lines, {}, QSize(300, 100), true), RecognizedContent::text("two words next世界"));
}

TEST_F(TextRecognizerTest, RecognizeReadsTextAndCodesInOnePass)
{
    engines.text = [](const QImage& image, double scale) {
        // The whole image arrives in one call and is not cut into tiles, as read() would do.
        EXPECT_EQ(image.size(), QSize(1000, 1000));
        EXPECT_EQ(scale, 2);
        return someText();
    };
    engines.codes = [](const QImage&) { return std::vector<EngineCode>{squareCode("https://example.org", 0.2)}; };
    TextRecognizer recognizer(pool(2), pasteboard);
    QImage image(1000, 1000, QImage::Format_Grayscale8);
    // recognize() takes no scale argument; the engine sees the ratio set here as its scale.
    image.setDevicePixelRatio(2);
    std::optional<RecognizedContent> content;
    recognizer.recognize(image, false, &receiver, [&](RecognizedContent result) { content = result; });
    ASSERT_TRUE(test::waitUntil([&] { return content.has_value(); }));
    // The code covers a fifth of the image, so it wins over the text that the same pass found.
    EXPECT_EQ(*content, RecognizedContent::code("https://example.org"));
}

TEST_F(TextRecognizerTest, RecognizeGivesNothingWhenThePassFails)
{
    engines.text = [](const QImage&, double) -> RecognitionOutcome<std::vector<EngineLine>> {
        return RecognitionError{QStringLiteral("broken")};
    };
    TextRecognizer recognizer(pool(1), pasteboard);
    test::LogCatcher log;
    // The first image reaches the engine and fails there. The null image gives the same answer
    // without a message, which is why one line is expected in the log after both.
    for (const QImage& image : {QImage(50, 50, QImage::Format_Grayscale8), QImage()}) {
        std::optional<RecognizedContent> content;
        recognizer.recognize(image, true, &receiver, [&](RecognizedContent result) { content = result; });
        ASSERT_TRUE(test::waitUntil([&] { return content.has_value(); }));
        EXPECT_EQ(*content, RecognizedContent::nothing());
    }
    EXPECT_EQ(failures(log), QStringList{"text recognition failed: broken"});
}

TEST_F(TextRecognizerTest, WarmUpReadiesEveryWorker)
{
    TextRecognizer recognizer(pool(3), pasteboard);
    recognizer.warmUp();
    // Three engines and three readings are expected from three workers: being ready includes
    // having read something once, not just having been created. The work is done by the workers,
    // so the test waits for the counts.
    ASSERT_TRUE(test::waitUntil([&] { return engines.created() == 3 && engines.textReadings() == 3; }));
}

} // namespace

namespace {

// A page whose pixels tell where they are, so that the scripted engine knows
// which part of it a crop is: its lines (image pixels) are read as far as a
// crop holds them, and laid out as `layout` says (the lines by default).
struct PositionPage {
    // Large enough that the rows around a click are just a part of it.
    QImage image{1000, 700, QImage::Format_RGB32};
    std::vector<EngineLine> lines;
    std::optional<std::vector<Rect>> layout;
    // Sizes of the crops given to each function, in call order. They are filled on the worker
    // without a lock, so a page belongs with a pool of one worker, and they are looked at after
    // the result has arrived.
    std::vector<QSize> readSizes;
    std::vector<QSize> laidOutSizes;

    PositionPage()
    {
        // Red and green hold the low eight bits of x and y; blue holds the bits above them, x in
        // its lower half and y in its upper. The pixel (600, 300) becomes red 88, green 44 and
        // blue 2 + 16 = 18. This is unique for coordinates below 4096.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x & 255, y & 255, (x >> 8) | ((y >> 8) << 4)));
    }

    void line(const QString& text, double x, double y, double width)
    {
        const Rect box(x, y, width, 20);
        lines.push_back(EngineLine{box, {word(text, box)}});
    }

    // A line of two words far apart.
    void gapped(const QString& left, const QString& right, double x, double y)
    {
        // The words are 100 wide with 100 between them, and the line's box spans both and the gap.
        const Rect leftBox(x, y, 100, 20), rightBox(x + 200, y, 100, 20);
        lines.push_back(EngineLine{leftBox.united(rightBox), {word(left, leftBox), word(right, rightBox)}});
    }

    // The part of the page a crop is.
    static Rect where(const QImage& crop)
    {
        // Undoes the packing from the constructor: 88 + 2 × 256 = 600 and 44 + 1 × 256 = 300. The
        // crop must not be empty, scaled or turned grey, or its corner would no longer tell its
        // place.
        const QRgb corner = crop.pixel(0, 0);
        return Rect(qRed(corner) | ((qBlue(corner) & 15) << 8), qGreen(corner) | ((qBlue(corner) >> 4) << 8),
                    crop.width(), crop.height());
    }

    std::vector<Rect> lineBoxes() const
    {
        std::vector<Rect> boxes;
        for (const EngineLine& line : lines)
            boxes.push_back(line.box);
        return boxes;
    }

    void script(FakeTextEngines& engines)
    {
        // The functions keep a pointer to this page, so it has to outlive the readings made with
        // these engines.
        engines.text = [this](const QImage& crop, double) {
            const Rect read = where(crop);
            readSizes.push_back(crop.size());
            std::vector<EngineLine> seen;
            for (const EngineLine& line : lines)
                if (const Rect cut = line.box.intersection(read); !cut.isEmpty()) {
                    // Engines answer in pixels of the crop: a box at (100, 130) in a crop starting
                    // at (80, 90) is returned at (20, 40).
                    seen.push_back(EngineLine{cut.offsetBy(-read.minX(), -read.minY()), {}});
                    // A word cut by the crop keeps its whole text and just its box gets shorter. A
                    // cut therefore shows as a box touching the crop's edge, and words wholly
                    // outside are left out.
                    for (const EngineWord& whole : line.words)
                        if (const Rect part = whole.box.intersection(read); !part.isEmpty())
                            seen.back().words.push_back(word(whole.text, part.offsetBy(-read.minX(), -read.minY())));
                }
            return seen;
        };
        engines.lines = [this](const QImage& crop, double) -> RecognitionOutcome<std::vector<Rect>> {
            const Rect read = where(crop);
            laidOutSizes.push_back(crop.size());
            std::vector<Rect> boxes;
            // The layout may differ from the lines that a reading gives, which lets a test have
            // boxes shorter than the text.
            for (const Rect& box : layout.value_or(lineBoxes()))
                if (const Rect cut = box.intersection(read); !cut.isEmpty())
                    boxes.push_back(cut.offsetBy(-read.minX(), -read.minY()));
            return boxes;
        };
    }
};

QStringList textsOf(const TextMap& map)
{
    QStringList texts;
    // Takes the first token of each line, so a line of two words is named by its left one.
    for (const TextLine& line : map.lines())
        texts.append(line.tokens.at(0).text);
    return texts;
}

} // namespace

TEST_F(TextRecognizerTest, AParagraphIsReadAloneUnlessMoreOfTheImageCouldBelongToIt)
{
    struct Case {
        const char* name;
        Point focus;
        bool layoutShortensTheLines;
        bool gappedLine;
        QStringList texts;
        // How often the whole page is laid out, after the rows around the click, and how often it
        // is read as a whole.
        int wholeLayouts;
        int wholeReadings;
    };
    const QStringList paragraph{"alpha-one", "alpha-two", "alpha-three"};
    QStringList tall;
    // Twelve rows, 30 pixels apart from 250 on, so the paragraph reaches down to 600.
    for (int i = 1; i <= 12; ++i)
        tall.append(QStringLiteral("delta-%1").arg(i));
    // In the order of the map's blocks: the left column, the tall paragraph, then the line at the
    // right. The line with the gap is missing, as no case that expects this list adds it.
    const QStringList everything = QStringList{"alpha-one", "alpha-two", "alpha-three", "beta"} + tall + QStringList{"gamma"};
    const std::vector<Case> cases{
        // Only the rows around the click are laid out.
        {"on the paragraph", {150, 142}, false, false, paragraph, 0, 0},
        // It reaches beyond them: the whole image is laid out.
        {"on a paragraph taller than the rows laid out", {500, 260}, false, false, tall, 1, 0},
        // A gap in a line read from those rows could be a gutter the
        // engine missed with less of the page: the whole image is laid out.
        {"on a line with a gap", {150, 310}, false, true, {"epsilon-left"}, 1, 0},
        // No line there: the whole image, as a reading of it gives it.
        {"on nothing", {800, 600}, false, false, everything, 0, 1},
        // The layout boxes the lines shorter than they are: the crop cuts
        // them, whichever layout it follows.
        {"lines wider than laid out", {150, 142}, true, false, everything, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New engines and a new page for each case start the counts at zero. This name hides the
        // fixture's engines.
        FakeTextEngines engines;
        PositionPage page;
        page.line(QStringLiteral("alpha-one"), 100, 100, 300);
        page.line(QStringLiteral("alpha-two"), 100, 130, 300);
        page.line(QStringLiteral("alpha-three"), 100, 160, 200);
        page.line(QStringLiteral("beta"), 100, 400, 300);
        page.line(QStringLiteral("gamma"), 600, 100, 300);
        // The click at (500, 260) falls into the first of these rows, whose box runs from (450,
        // 250) to (550, 270).
        for (int i = 0; i < tall.size(); ++i)
            page.line(tall[i], 450, 250 + 30 * i, 100);
        if (c.gappedLine)
            page.gapped(QStringLiteral("epsilon-left"), QStringLiteral("epsilon-right"), 100, 300);
        // The first two boxes end at 250 while their lines reach 400, and the third ends 50 pixels
        // early. A crop made from these boxes cuts through the words, so the whole image is read
        // in the end.
        if (c.layoutShortensTheLines)
            page.layout = std::vector<Rect>{Rect(100, 100, 150, 20), Rect(100, 130, 150, 20), Rect(100, 160, 150, 20)};
        page.script(engines);
        // One worker keeps the page's lists free of concurrent writes.
        TextRecognizer recognizer(std::make_shared<TextEnginePool>(engines.factory(), 1), pasteboard);
        std::optional<TextMap> map;
        recognizer.readParagraph(page.image, 1, TextFocus{c.focus, 4}, {}, &receiver,
                                 [&](TextMap result) { map = std::move(result); });
        ASSERT_TRUE(test::waitUntil([&] { return map.has_value(); }));
        EXPECT_EQ(textsOf(*map), c.texts);
        // The rows around the click are laid out first in each case. This has to stop the test on
        // failure, since the next line takes the first entry of the list.
        ASSERT_EQ(engines.lineFindings(), 1 + c.wholeLayouts);
        EXPECT_NE(page.laidOutSizes.front(), page.image.size());
        // Together with the total above this shows which layouts took place: one of a part, and
        // the rest of the full page.
        EXPECT_EQ(std::count(page.laidOutSizes.begin(), page.laidOutSizes.end(), page.image.size()), c.wholeLayouts);
        EXPECT_EQ(std::count(page.readSizes.begin(), page.readSizes.end(), page.image.size()), c.wholeReadings);
        // Codes are looked for once for the paragraph, and once more when the whole image is read
        // after all.
        EXPECT_EQ(engines.codeReadings(), 1 + c.wholeReadings);
    }
}
