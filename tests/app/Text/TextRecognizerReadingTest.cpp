// The recognizer over the real engines, on text drawn with QPainter whose
// words and boxes are known.
#include "app/Text/TextRecognizer.h"

#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/Text/TesseractEngine.h"
#include "tests/support/EnvironmentGuard.h"
#include "tests/support/LogCatcher.h"
#include "tests/support/QrCodePicture.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace kelvra;

namespace {

// A drawn line: its words and their ink boxes in pixels.
struct DrawnLine {
    // Runs parallel to wordBoxes: the same index means the same word.
    QStringList words;
    std::vector<QRect> wordBoxes;
    // The union of the word boxes.
    QRect box;
};

// A page of text lines drawn word by word, so that each word's ink box is
// known exactly.
class Page {
public:
    Page(QSize points, double scale, bool lightOnDark)
        : m_scale(scale), m_paper(lightOnDark ? QColor(38, 40, 44) : QColor(250, 250, 248)),
          m_ink(lightOnDark ? QColor(236, 236, 236) : QColor(24, 24, 28)),
          m_image(QSize(int(points.width() * scale), int(points.height() * scale)), QImage::Format_RGB32)
    {
        // A new QImage holds undefined pixels, so the paper has to be painted before any word.
        m_image.fill(m_paper);
    }

    // Draws the text with its baseline starting at the point (in points).
    void line(const QString& family, int pixelSize, QPointF baseline, const QString& text)
    {
        QFont font(family);
        // The size is in points, since paint() scales the painter: 16 at scale 2 gives glyphs of
        // 32 pixels.
        font.setPixelSize(pixelSize);
        // Measured on the unscaled font, so that advances are in points like the baseline.
        const QFontMetricsF metrics(font);
        DrawnLine drawn;
        const QStringList words = text.split(QLatin1Char(' '));
        // What stands before the current word on the line, blanks included. Its advance gives the
        // word's start, so the words fall about where one drawText() of the whole line would put
        // them.
        QString before;
        for (const QString& word : words) {
            const QPointF at(baseline.x() + metrics.horizontalAdvance(before), baseline.y());
            // Each word is painted twice: on an empty sheet of the page's size, where its ink can
            // be measured without its neighbours, and at the same place on the page itself.
            QImage alone(m_image.size(), QImage::Format_RGB32);
            alone.fill(m_paper);
            paint(alone, font, at, word);
            paint(m_image, font, at, word);
            drawn.words.append(word);
            drawn.wordBoxes.push_back(inkBox(alone));
            // Uniting with the null box of a new line gives the other box, so the first word needs
            // no case of its own.
            drawn.box |= drawn.wordBoxes.back();
            before += word + QLatin1Char(' ');
        }
        m_lines.push_back(drawn);
    }

    // The position and the picture are in image pixels, as this painter is not scaled. It is a
    // temporary, so painting has ended when the statement does.
    void picture(const QImage& picture, QPoint at) { QPainter(&m_image).drawImage(at, picture); }

    const QImage& image() const { return m_image; }
    double scale() const { return m_scale; }
    const std::vector<DrawnLine>& lines() const { return m_lines; }

private:
    void paint(QImage& target, const QFont& font, QPointF at, const QString& text) const
    {
        QPainter painter(&target);
        // The page's scale is applied here alone, so callers give positions and font sizes in
        // points whatever the scale.
        painter.scale(m_scale, m_scale);
        painter.setFont(font);
        painter.setPen(m_ink);
        painter.drawText(at, text);
    }

    // The pixels at least half way from the paper to the ink: what a reader
    // sees as the glyphs.
    QRect inkBox(const QImage& alone) const
    {
        QRect box;
        // The papers have grey levels 249 and 39, the inks 24 and 236. A distance of 100 is thus
        // near the middle in both, and taking its absolute value serves light on dark as well as
        // dark on light.
        const int paper = qGray(m_paper.rgb());
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                if (std::abs(qGray(alone.pixel(x, y)) - paper) >= 100)
                    box |= QRect(x, y, 1, 1);
        // Stays null when no pixel is far enough from the paper.
        return box;
    }

    double m_scale;
    QColor m_paper, m_ink;
    QImage m_image;
    std::vector<DrawnLine> m_lines;
};

// Within two pixels on every side.
::testing::AssertionResult near(const Rect& points, double scale, const QRect& pixels)
{
    // The recognizer answers in points, the drawing was measured in pixels: both are compared in
    // pixels, so the tolerance stays two pixels at each scale.
    const Rect read(points.minX() * scale, points.minY() * scale, points.width() * scale, points.height() * scale);
    // Built from position and size because QRect::right() and bottom() name the last pixel inside,
    // one less than the far edge that maxX() and maxY() give.
    const Rect drawn(pixels.x(), pixels.y(), pixels.width(), pixels.height());
    const bool close = std::abs(read.minX() - drawn.minX()) <= 2 && std::abs(read.minY() - drawn.minY()) <= 2 &&
                       std::abs(read.maxX() - drawn.maxX()) <= 2 && std::abs(read.maxY() - drawn.maxY()) <= 2;
    if (close)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "read " << read.minX() << "," << read.minY() << " " << read.width() << "x"
                                         << read.height() << ", drawn " << drawn.minX() << "," << drawn.minY() << " "
                                         << drawn.width() << "x" << drawn.height();
}

// Makes recognizers over Tesseract and turns their callbacks into plain return values by waiting.
// The recognizer answers later through the receiver, so read() and recognize() hold the result in
// an optional until it is there.
class TextRecognizerReadingTest : public testing::Test {
protected:
    TextRecognizer recognizer(const QStringList& preferredLanguages, int workers = 2)
    {
        // Each call makes a pool of its own. Tests that read several images keep one recognizer,
        // so that they use the same pool throughout.
        return TextRecognizer(std::make_shared<TextEnginePool>(
                                  TesseractEngine::factory(TesseractSetup::forLanguages(preferredLanguages)), workers),
                              pasteboard);
    }

    TextMap read(const TextRecognizer& recognizer, const QImage& image, double scale)
    {
        std::optional<TextMap> map;
        recognizer.read(image, scale, {}, &receiver, [&](TextMap result) { map = std::move(result); });
        // An empty page also gives a map, so the optional tells "not answered yet" from "nothing
        // read". If the time runs out, the test is marked as failed and goes on with an empty map.
        EXPECT_TRUE(test::waitUntil([&] { return map.has_value(); }, 2 * test::generousWait));
        return map.value_or(TextMap());
    }

    RecognizedContent recognize(const TextRecognizer& recognizer, const QImage& image)
    {
        std::optional<RecognizedContent> content;
        // The false keeps the rows of the text apart with line feeds. No scale is given here; the
        // pages made above leave the image's pixel ratio at 1.
        recognizer.recognize(image, false, &receiver, [&](RecognizedContent result) { content = result; });
        EXPECT_TRUE(test::waitUntil([&] { return content.has_value(); }, 2 * test::generousWait));
        return content.value_or(RecognizedContent::nothing());
    }

    RecordingPasteboard pasteboard;
    QObject receiver;
};

void expectReadAsDrawn(const TextMap& map, const Page& page)
{
    // Stops this function when the counts differ. Equal counts also mean that the map has a line
    // whenever the loop below runs, so the nearest line can be dereferenced.
    ASSERT_EQ(map.lines().size(), page.lines().size());
    for (const DrawnLine& drawn : page.lines()) {
        // The read line nearest in height.
        const auto line = std::min_element(map.lines().begin(), map.lines().end(), [&](const auto& a, const auto& b) {
            // Lines are matched by height, not by index, so the order of the map's lines does not
            // matter. This works as long as the drawn lines lie at clearly different heights.
            return std::abs(a.box.midY() * page.scale() - drawn.box.center().y()) <
                   std::abs(b.box.midY() * page.scale() - drawn.box.center().y());
        });
        QStringList words;
        for (const TextFragment& token : line->tokens)
            words.append(token.text);
        EXPECT_EQ(words, drawn.words);
        EXPECT_TRUE(near(line->box, page.scale(), drawn.box)) << drawn.words.join(' ').toStdString();
        // The word check above does not stop the function, so the counts may differ here. The
        // smaller one keeps both indexes in range.
        for (std::size_t i = 0; i < std::min(line->tokens.size(), drawn.wordBoxes.size()); ++i)
            EXPECT_TRUE(near(line->tokens[i].box, page.scale(), drawn.wordBoxes[i]))
                << drawn.words[int(i)].toStdString();
    }
}

// Reads one page at two scales and in both contrasts. Each line has its own font family, so a
// shift in the boxes of one family shows by its words in the failure.
TEST_F(TextRecognizerReadingTest, LinesAndWordsAreReadWhereTheyWereDrawn)
{
    const auto reader = recognizer({"en-US"});
    for (const double scale : {1.0, 2.0}) {
        for (const bool lightOnDark : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << scale << (lightOnDark ? ", light on dark" : ", dark on light"));
            // The page is 560 × 170 points, which is 1120 × 340 pixels at scale 2. The lines below
            // keep the same coordinates in points.
            Page page(QSize(560, 170), scale, lightOnDark);
            page.line("Liberation Sans", 16, {20, 32}, "Quarterly report shows steady growth");
            page.line("Liberation Serif", 18, {20, 72}, "Meeting moved to Thursday afternoon");
            page.line("DejaVu Sans", 15, {20, 110}, "Download the latest version here");
            page.line("Liberation Mono", 15, {20, 148}, "build 4471 finished in 38 seconds");
            expectReadAsDrawn(read(reader, page.image(), scale), page);
        }
    }
}

// Compares two ways to the same paragraph: read() of the whole page, then a lookup at a point, and
// readParagraph() at that point. The whole reading sets the expectation, so the test is about the
// two agreeing, not about the exact words.
TEST_F(TextRecognizerReadingTest, AParagraphReadAloneIsTheParagraphAWholeReadingGives)
{
    const auto reader = recognizer({"en-US"});
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        // Two columns, two paragraphs in the left one and one far below
        // them: taller than the rows around a click that are laid out first.
        Page page(QSize(900, 560), scale, false);
        // Rows of a paragraph are 22 to 26 points apart, while 86 points lie between the baselines
        // of the first paragraph's last row and the second's first. The right column starts at 470
        // and shares the baselines 40 and 62 with the left one.
        page.line("Liberation Sans", 16, {20, 40}, "Quarterly report shows steady growth");
        page.line("Liberation Sans", 16, {20, 62}, "across every region this year");
        page.line("Liberation Sans", 16, {20, 84}, "and the next one looks better");
        page.line("Liberation Serif", 18, {20, 170}, "Meeting moved to Thursday afternoon");
        page.line("Liberation Serif", 18, {20, 196}, "in the small room");
        page.line("DejaVu Sans", 15, {470, 40}, "Download the latest version here");
        page.line("DejaVu Sans", 15, {470, 62}, "before the old one expires");
        page.line("Liberation Sans", 16, {20, 480}, "Lunch is served at noon today");
        page.line("Liberation Sans", 16, {20, 502}, "in the main hall downstairs");
        const TextMap whole = read(reader, page.image(), scale);
        // Gives the text of the block at a point, or a null string when there is none. The 4 is
        // the same as in the focus given to readParagraph(), so that both look around the point
        // alike.
        const auto paragraphAt = [](const TextMap& map, Point p) {
            const std::optional<int> block = map.block(p, 4);
            return block ? map.text(map.tokensOfBlock(*block), false) : QString();
        };
        // Each line is tried as the place of the click, so a paragraph has to come out the same
        // from its first row as from its last.
        for (const DrawnLine& drawn : page.lines()) {
            // The boxes are in pixels and the recognizer takes points: a centre at 300 pixels is
            // 150 points at scale 2.
            const Point at{drawn.box.center().x() / scale, drawn.box.center().y() / scale};
            std::optional<TextMap> alone;
            reader.readParagraph(page.image(), scale, TextFocus{at, 4}, {}, &receiver,
                                 [&](TextMap result) { alone = std::move(result); });
            ASSERT_TRUE(test::waitUntil([&] { return alone.has_value(); }, 2 * test::generousWait));
            const QString expected = paragraphAt(whole, at);
            // Without this, two empty strings would pass as equal although no paragraph was found
            // in either reading.
            EXPECT_FALSE(expected.isEmpty()) << drawn.words.join(' ').toStdString();
            EXPECT_EQ(paragraphAt(*alone, at).toStdString(), expected.toStdString());
        }
    }
}

TEST_F(TextRecognizerReadingTest, WordsMixingLatinAndIdeographsSplitIntoCharacters)
{
    // "Hello世界" has no blank in it, so splitting at blanks alone would give two tokens where four
    // are expected. The boxes are not looked at in this test.
    Page page(QSize(300, 60), 1, false);
    page.line("WenQuanYi Micro Hei", 20, {20, 38}, QStringLiteral("Hello世界 foo"));
    const TextMap map = read(recognizer({"zh-Hans-CN", "en-US"}), page.image(), 1);
    // Guards the access to the first line below, which would be out of range on an empty map.
    ASSERT_EQ(map.lines().size(), 1u);
    QStringList tokens;
    for (const TextFragment& token : map.lines()[0].tokens)
        tokens.append(token.text);
    EXPECT_EQ(tokens, (QStringList{"Hello", "世", "界", "foo"}));
}

TEST_F(TextRecognizerReadingTest, QrCodeGivesItsPayloadAndBoxAndNoText)
{
    const QString payload = QStringLiteral("https://example.org/kelvra?from=qr");
    const QImage code = test::qrCodePicture(payload, 4);
    for (const double scale : {1.0, 2.0}) {
        Page page(QSize(400, 300), scale, false);
        // The picture keeps its size in pixels at both scales and just its place moves. At scale 2
        // it lies at (240, 140) in pixels, which is again (120, 70) in points.
        const QPoint at(int(120 * scale), int(70 * scale));
        page.picture(code, at);
        const TextMap map = read(recognizer({"en-US"}), page.image(), scale);
        // The pattern of the code must not come out as letters.
        EXPECT_TRUE(map.lines().empty());
        ASSERT_EQ(map.codes().size(), 1u);
        EXPECT_EQ(map.codes()[0].text, payload);
        // The box is returned in points and near() takes it back to pixels, where it has to match
        // the whole picture.
        EXPECT_TRUE(near(map.codes()[0].box, scale, QRect(at, code.size())));
    }
}

// The same call gives text for a page of text and the payload for a page with a code alone.
// Weighing a code against text beside it is left to the tests with scripted engines.
TEST_F(TextRecognizerReadingTest, RecognizeChoosesBetweenTextAndCode)
{
    const auto reader = recognizer({"en-US"});
    Page text(QSize(420, 90), 1, false);
    text.line("Liberation Sans", 18, {20, 34}, "First line of text");
    text.line("Liberation Sans", 18, {20, 70}, "and the second one");
    // The two rows are joined by a line feed because recognize() above asks for rows to be kept.
    EXPECT_EQ(recognize(reader, text.image()), RecognizedContent::text("First line of text\nand the second one"));

    Page code(QSize(200, 200), 1, false);
    code.picture(test::qrCodePicture(QStringLiteral("WIFI:S:home;T:WPA;P:secret;;"), 4), QPoint(30, 30));
    EXPECT_EQ(recognize(reader, code.image()), RecognizedContent::code("WIFI:S:home;T:WPA;P:secret;;"));
}

TEST_F(TextRecognizerReadingTest, NothingInTinyOrBlankImages)
{
    const auto reader = recognizer({"en-US"});
    QImage onePixel(1, 1, QImage::Format_RGB32);
    onePixel.fill(Qt::white);
    QImage blank(200, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Catches what is logged from here on, as such images must give an empty result without being
    // reported as failures.
    test::LogCatcher log;
    // A null image, one of a single pixel and one of a usual size without any ink: each still has
    // to be answered, or the helpers' waits would fail.
    for (const QImage& image : {QImage(), onePixel, blank}) {
        EXPECT_TRUE(read(reader, image, 1).lines().empty());
        EXPECT_EQ(recognize(reader, image), RecognizedContent::nothing());
    }
    // Fails once for each line caught, so that the report shows the messages and not just a count.
    for (const test::LoggedLine& line : log.lines())
        ADD_FAILURE() << line.message.toStdString();
}

TEST_F(TextRecognizerReadingTest, WithoutTrainedDataNothingIsReadAndThatIsLoggedOnce)
{
    QTemporaryDir empty;
    // Points Tesseract at a folder without trained data. It has to be in place before the
    // recognizer is made, and it must last through both readings.
    const test::EnvironmentGuard prefix("TESSDATA_PREFIX", QFile::encodeName(empty.path()));
    Page page(QSize(400, 60), 1, false);
    page.line("Liberation Sans", 18, {20, 36}, "Some words to read");
    test::LogCatcher log;
    // Four workers and two calls could each report the same trouble; one line in the log is
    // expected for all of them.
    const auto reader = recognizer({"en-US"}, 4);
    EXPECT_TRUE(read(reader, page.image(), 1).lines().empty());
    EXPECT_EQ(recognize(reader, page.image()), RecognizedContent::nothing());
    // Has to stop the test on failure, as the checks below use the first line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].message.startsWith("text recognition failed: no trained data"))
        << log.lines()[0].message.toStdString();
    // The message names the folder that was searched, which is the one set above.
    EXPECT_TRUE(log.lines()[0].message.contains(empty.path()));
}

} // namespace

// Screens of real terminals (xterm, grabbed whole): the end of a man page in
// DejaVu Sans Mono 12 and one in the "fixed" bitmap font, with their true
// text. Words the engine scores low but reads right (web addresses, "LS(1)",
// a word cut by a hyphen) and letters six pixels tall were lost.
TEST_F(TextRecognizerReadingTest, TerminalScreensKeepEveryWordTheEngineReads)
{
    // The true text is one string with single blanks between words, as it is split at blanks
    // below. Words in mustRead have to appear exactly, punctuation included; the rest may miss a
    // few.
    struct Screen {
        const char* file;
        QString truth;
        QStringList mustRead;
    };
    const std::vector<Screen> screens{
        {"man-page-end.png",
         QStringLiteral("AUTHOR Written by Richard M. Stallman and David MacKenzie. REPORTING BUGS GNU coreutils "
                        "online help: <https://www.gnu.org/software/coreutils/> Report any translation bugs to "
                        "<https://translationproject.org/team/> COPYRIGHT Copyright (C) 2022 Free Software "
                        "Foundation, Inc. License GPLv3+: GNU GPL version 3 or later "
                        "<https://gnu.org/licenses/gpl.html>. This is free software: you are free to change and "
                        "redistribute it. There is NO WARRANTY, to the extent permitted by law. SEE ALSO "
                        "dircolors(1) Full documentation <https://www.gnu.org/software/coreutils/ls> or available "
                        "locally via: info '(coreutils) ls invocation' GNU coreutils 9.1 September 2022 LS(1)"),
         {"AUTHOR", "later", "<https://gnu.org/licenses/gpl.html>.", "LS(1)"}},
        {"fixed-font-terminal.png",
         QStringLiteral("CP(1) User Commands CP(1) NAME cp - copy files and directories SYNOPSIS cp [OPTION]... "
                        "[-T] SOURCE DEST cp [OPTION]... SOURCE... DIRECTORY cp [OPTION]... -t DIRECTORY "
                        "SOURCE... DESCRIPTION Copy SOURCE to DEST, or multiple SOURCE(s) to DIRECTORY. Mandatory "
                        "arguments to long options are mandatory for short options too. -a, --archive same as -dR "
                        "--preserve=all --attributes-only don't copy the file data, just the attributes "
                        "--backup[=CONTROL]"),
         {"User", "Commands", "copy", "files", "directories", "SYNOPSIS", "DESCRIPTION", "--attributes-only"}},
    };
    const auto reader = recognizer({"en-US"});
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.file);
        // The pictures are found through the source folder named in the environment. A missing
        // variable or file gives a null image, which the next line stops at.
        const QImage image(qEnvironmentVariable("KELVRA_SOURCE_DIR") + "/tests/app/Text/fixtures/" + screen.file);
        ASSERT_FALSE(image.isNull());
        const TextMap map = read(reader, image, 1);
        // From here on this name hides the fixture's read(), which has been called by then.
        QStringList read;
        for (const TextLine& line : map.lines())
            for (const TextFragment& token : line.tokens)
                read.append(token.text);
        for (const QString& word : screen.mustRead)
            EXPECT_TRUE(read.contains(word)) << word.toStdString() << " in " << read.join(' ').toStdString();
        // Nine in ten words of the true text, counted with their number.
        QStringList left = read;
        // Each word read can match one word of the truth: removeOne() takes it out of the list, so
        // "CP(1)", which stands twice in the second text, has to be read twice to count twice.
        // What is left at the end was read but is not in the text.
        int found = 0;
        const QStringList truth = screen.truth.split(u' ');
        for (const QString& word : truth)
            if (left.removeOne(word))
                ++found;
        // The first text has 81 words, so at least 73 of them have to be found. The limit below
        // divides in whole numbers and lets 8 extra words pass.
        EXPECT_GE(double(found) / double(truth.size()), 0.9) << read.join(' ').toStdString();
        EXPECT_LE(left.size(), truth.size() / 10) << "words read that are not there: " << left.join(' ').toStdString();
    }
}
