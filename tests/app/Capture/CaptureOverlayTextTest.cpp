// Text mode of the overlay: what a click, a drag and Return read and copy,
// with a recognizer that answers after a set delay on the fake clock.
#include "app/Capture/CaptureOverlayView.h"

#include "app/Support/Scheduler.h"
#include "tests/app/Capture/OverlayHarness.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// A display whose every pixel tells where it is, so that the fake reader
// knows which part of it it was given: red and green the low bytes of x
// and y, blue their high bits.
DisplaySnapshot positionSnapshot(double width, double height)
{
    DisplaySnapshot snapshot = makeSnapshot(topLeftFrame(width, height));
    QImage& image = snapshot.image;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb(x & 255, y & 255, (x >> 8) | ((y >> 8) << 4));
    }
    return snapshot;
}

// The text on the display, in overlay points; it reads the part it is
// given (lines cut to it), answering `delay` seconds later on the clock.
struct FakeReader {
    std::vector<TextLine> lines;
    std::vector<TextFragment> codes;
    double delay = 0.1;
    std::vector<Rect> reads;
    // The focus of each read; a map of the whole region answers them all.
    std::vector<std::optional<TextFocus>> focuses;
    int answers = 0;

    CaptureOverlayView::TextReader function()
    {
        return [this](const QImage& image, double scale, std::optional<TextFocus> focus, std::stop_token stop,
                      QObject* receiver, std::function<void(TextMap)> completion) {
            focuses.push_back(focus);
            const QRgb corner = image.pixel(0, 0);
            const double x = qRed(corner) | ((qBlue(corner) & 15) << 8);
            const double y = qGreen(corner) | ((qBlue(corner) >> 4) << 8);
            const Rect region(x / scale, y / scale, image.width() / scale, image.height() / scale);
            reads.push_back(region);
            TextMap map = seen(region);
            Scheduler::main().after(delay, receiver, [this, stop, map, completion] {
                if (stop.stop_requested())
                    return;
                ++answers;
                completion(map);
            });
        };
    }

    TextMap seen(const Rect& region) const
    {
        const auto local = [&](const Rect& r) {
            const Rect cut = r.intersection(region);
            return Rect(cut.minX() - region.minX(), cut.minY() - region.minY(), cut.width(), cut.height());
        };
        std::vector<TextLine> inside;
        for (const TextLine& line : lines) {
            if (line.box.intersection(region).isEmpty())
                continue;
            TextLine cut;
            cut.box = local(line.box);
            for (const TextFragment& token : line.tokens)
                if (!token.box.intersection(region).isEmpty())
                    cut.tokens.push_back(TextFragment{token.text, local(token.box)});
            inside.push_back(cut);
        }
        std::vector<TextFragment> found;
        for (const TextFragment& code : codes)
            if (region.contains(code.box))
                found.push_back(TextFragment{code.text, local(code.box)});
        return TextMap(inside, found);
    }
};

// A line of words 10 points apart, each 8 points wide per character.
TextLine line(const QString& text, double x, double y)
{
    TextLine result;
    double left = x;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        result.tokens.push_back(TextFragment{word, Rect(left, y, 8.0 * word.size(), 20)});
        left += 8.0 * word.size() + 10;
    }
    result.box = Rect(x, y, left - 10 - x, 20);
    return result;
}

struct TextOverlay {
    explicit TextOverlay(double width = 1600, double height = 1200) : overlay({}, positionSnapshot(width, height))
    {
        overlay.view->textReader = reader.function();
        overlay.view->textCopier = [this](const RecognizedContent& content, const Screen& screen) {
            copies.push_back(content);
            screens.push_back(screen);
            cancelsAtCopy.push_back(overlay.cancels);
        };
        overlay.key(Qt::Key_T);
    }
    void click(Point p) { overlay.drag(p, p); }

    FakeClock clock;
    Overlay overlay;
    FakeReader reader;
    std::vector<RecognizedContent> copies;
    std::vector<Screen> screens;
    std::vector<int> cancelsAtCopy;
};

} // namespace

TEST(CaptureOverlayText, RoomGrowsTowardTheSidesAParagraphTouches)
{
    TextOverlay text;
    const CaptureOverlayView& view = *text.overlay.view;
    const Rect region(320, 280, 960, 640);
    struct Row {
        const char* name;
        Rect paragraph;
        Rect expected;
    };
    const std::vector<Row> rows{
        {"none", Rect(400, 400, 300, 100), region},
        {"left", Rect(331, 400, 300, 100), Rect(0, 280, 1600, 640)},
        {"right", Rect(900, 400, 369, 100), Rect(0, 280, 1600, 640)},
        {"12 points from the left is not touching", Rect(332, 400, 300, 100), region},
        {"top", Rect(400, 285, 300, 100), Rect(320, 0, 960, 920)},
        {"bottom", Rect(400, 800, 300, 115), Rect(320, 280, 960, 920)},
        {"top and right", Rect(900, 281, 379, 100), Rect(0, 0, 1600, 920)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(view.room(row.paragraph, region), row.expected) << row.name;
    // Near the bounds the growth is cut to them.
    EXPECT_EQ(view.room(Rect(400, 1100, 300, 95), Rect(320, 560, 960, 640)), Rect(320, 560, 960, 640));
    EXPECT_EQ(view.room(Rect(400, 10, 300, 95), Rect(320, 0, 960, 640)), Rect(320, 0, 960, 640));
}

TEST(CaptureOverlayText, AClickCopiesItsParagraphAfterOneLargerReadWhenItTouchesTheEdge)
{
    TextOverlay text;
    // Twelve lines of one paragraph from y 590 down to 940; the click's
    // region ends at 920.
    for (int i = 0; i < 12; ++i)
        text.reader.lines.push_back(line(QStringLiteral("line number %1").arg(i), 600, 590 + 30 * i));
    text.click(Point{700, 600});
    text.clock.advance(1);
    ASSERT_EQ(text.reader.reads.size(), 2u);
    EXPECT_EQ(text.reader.reads[0], Rect(220, 280, 960, 640));
    EXPECT_EQ(text.reader.reads[1], Rect(220, 280, 960, 920));
    // Both only for the paragraph at the click, in points of what they read.
    const TextFocus click{Point{480, 320}, CaptureOverlayView::paragraphTolerance};
    EXPECT_EQ(text.reader.focuses, (std::vector<std::optional<TextFocus>>{click, click}));
    ASSERT_EQ(text.copies.size(), 1u);
    EXPECT_EQ(text.copies[0].kind(), RecognizedContent::Kind::text);
    EXPECT_TRUE(text.copies[0].string().startsWith(QStringLiteral("line number 0\nline number 1\n")));
    EXPECT_TRUE(text.copies[0].string().endsWith(QStringLiteral("line number 11")));
    // The capture ends first, then the copy is confirmed on this screen.
    EXPECT_EQ(text.cancelsAtCopy, std::vector<int>{1});
    EXPECT_EQ(text.screens[0].frame, text.overlay.snapshot.screen.frame);
}

TEST(CaptureOverlayText, AParagraphStillTouchingAfterTheSecondReadIsCopiedAsItIs)
{
    TextOverlay text(1600, 1000);
    // Down to the bottom of the display: every read touches it.
    for (int i = 0; i < 15; ++i)
        text.reader.lines.push_back(line(QStringLiteral("row %1").arg(i), 600, 590 + 30 * i));
    text.overlay.settings->setMergeTextLines(true);
    text.click(Point{610, 600});
    text.clock.advance(1);
    EXPECT_EQ(text.reader.reads.size(), 2u) << "never a third read";
    ASSERT_EQ(text.copies.size(), 1u);
    EXPECT_FALSE(text.copies[0].string().contains(QLatin1Char('\n'))) << "merged lines";
    EXPECT_TRUE(text.copies[0].string().startsWith(QStringLiteral("row 0 row 1 row 2")));
}

TEST(CaptureOverlayText, CodesClicksOnNothingAndDrags)
{
    const TextFragment code{QStringLiteral("https://example.com/q"), Rect(1000, 100, 200, 200)};
    {
        // A click on a code outside any paragraph copies its payload.
        TextOverlay text;
        text.reader.codes = {code};
        text.reader.lines = {line(QStringLiteral("Hello there"), 200, 200)};
        text.click(Point{1100, 200});
        text.clock.advance(1);
        ASSERT_EQ(text.copies.size(), 1u);
        EXPECT_EQ(text.copies[0], RecognizedContent::code(code.text));
    }
    {
        // A drag over the code alone gives only its payload.
        TextOverlay text;
        text.reader.codes = {code};
        text.reader.lines = {line(QStringLiteral("Hello there"), 200, 200)};
        text.overlay.drag(Point{980, 80}, Point{1220, 320});
        EXPECT_EQ(text.overlay.view->textDrag(), Rect(980, 80, 240, 240));
        text.clock.advance(1);
        EXPECT_EQ(text.reader.focuses, std::vector<std::optional<TextFocus>>{std::nullopt}) << "all of it is needed";
        ASSERT_EQ(text.copies.size(), 1u);
        EXPECT_EQ(text.copies[0], RecognizedContent::code(code.text));
    }
    {
        // A drag over words copies them; a click on empty space flashes and
        // stays.
        TextOverlay text;
        text.reader.lines = {line(QStringLiteral("Hello there"), 200, 200), line(QStringLiteral("far away"), 200, 900)};
        text.click(Point{700, 600});
        text.clock.advance(1);
        EXPECT_TRUE(text.copies.empty());
        EXPECT_EQ(text.overlay.view->flashText(), QStringLiteral("No text here"));
        EXPECT_EQ(text.overlay.cancels, 0);
        text.overlay.drag(Point{190, 190}, Point{400, 230});
        text.clock.advance(1);
        ASSERT_EQ(text.copies.size(), 1u);
        EXPECT_EQ(text.copies[0], RecognizedContent::text(QStringLiteral("Hello there")));
    }
    {
        // A drag over nothing, and one of 3 × 50 points.
        TextOverlay text;
        text.overlay.drag(Point{500, 500}, Point{503, 550});
        EXPECT_FALSE(text.overlay.view->textDrag());
        EXPECT_TRUE(text.reader.reads.empty());
        text.overlay.drag(Point{500, 500}, Point{600, 600});
        text.clock.advance(1);
        EXPECT_FALSE(text.overlay.view->textDrag());
        EXPECT_EQ(text.overlay.view->flashText(), QStringLiteral("No text in the selection"));
        EXPECT_EQ(text.overlay.cancels, 0);
    }
    {
        // Ctrl+A on a display with only a code.
        TextOverlay text;
        text.reader.codes = {code};
        text.overlay.key(Qt::Key_A, Qt::ControlModifier);
        text.clock.advance(1);
        EXPECT_TRUE(text.copies.empty());
        EXPECT_EQ(text.overlay.view->flashText(), QStringLiteral("No text on this display"));
        EXPECT_EQ(text.reader.reads, std::vector<Rect>{Rect(0, 0, 1600, 1200)});
    }
}

TEST(CaptureOverlayText, OneReadAtATimeWithItsMessageOnlyWhenItIsSlow)
{
    {
        TextOverlay text;
        text.reader.lines = {line(QStringLiteral("Hello"), 200, 200)};
        text.reader.delay = 0.25;
        text.overlay.key(Qt::Key_Return);
        text.click(Point{300, 300});
        text.overlay.key(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(text.reader.reads.size(), 1u) << "clicks and keys wait for the read";
        text.clock.advance(1);
        EXPECT_NE(text.overlay.view->flashText(), QStringLiteral("Reading text\u2026"));
        EXPECT_EQ(text.copies.size(), 1u);
    }
    {
        TextOverlay text;
        text.reader.lines = {line(QStringLiteral("Hello"), 200, 200)};
        text.reader.delay = 0.5;
        text.overlay.key(Qt::Key_Enter, Qt::KeypadModifier);
        text.clock.advance(0.31);
        EXPECT_EQ(text.overlay.view->flashText(), QStringLiteral("Reading text\u2026"));
        EXPECT_EQ(text.overlay.view->toast().alpha(), 1);
        text.clock.advance(0.2);
        EXPECT_EQ(text.copies.size(), 1u);
        EXPECT_EQ(text.overlay.view->toast().alpha(), 0) << "the message goes with the result";
    }
    {
        // Escape during a read cancels and the read's answer never comes.
        TextOverlay text;
        text.reader.lines = {line(QStringLiteral("Hello"), 200, 200)};
        text.overlay.key(Qt::Key_Return);
        text.overlay.key(Qt::Key_Escape);
        EXPECT_EQ(text.overlay.cancels, 1);
        text.clock.advance(1);
        EXPECT_EQ(text.reader.answers, 0);
        EXPECT_TRUE(text.copies.empty());
        EXPECT_FALSE(text.overlay.view->isReadingText());
    }
}

TEST(CaptureOverlayText, TheTextPosesReadWhereTheySay)
{
    {
        TextOverlay text;
        text.reader.lines = {line(QStringLiteral("Kelvra reads text on screen"), 330, 190)};
        text.overlay.view->debugShow(QStringLiteral("text"));
        text.clock.advance(1);
        EXPECT_EQ(text.reader.reads.front(), Rect(0, 0, 880, 527));
        ASSERT_EQ(text.copies.size(), 1u);
        EXPECT_EQ(text.copies[0].string(), QStringLiteral("Kelvra reads text on screen"));
    }
    {
        TextOverlay text;
        text.overlay.view->debugShow(QStringLiteral("textcopy"));
        EXPECT_EQ(text.reader.reads, std::vector<Rect>{Rect(499, 190, 85, 34)});
    }
    {
        TextOverlay text;
        text.overlay.view->debugShow(QStringLiteral("qr"));
        EXPECT_EQ(text.reader.reads, std::vector<Rect>{Rect(680, 330, 240, 240)});
    }
}
