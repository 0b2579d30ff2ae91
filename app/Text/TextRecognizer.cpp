#include "app/Text/TextRecognizer.h"

#include "app/Support/HUDToast.h"
#include "core/Geometry/ImageSpace.h"
#include "core/Rendering/ImageExporter.h"
#include "core/Text/TextAssembler.h"
#include "platform/Support/MainThread.h"
#include "support/AtomicFile.h"
#include "support/LaunchArguments.h"
#include "support/Log.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>
#include <utility>

namespace kelvra {

namespace {

using TextTiles::Tile;
using TextTiles::TileLine;

// Cells of this many points at most are read as one tile...
constexpr Size largestCell{1000, 1100};
// ...and the plan makes them smaller for more workers down to this, below
// which the margins around each cell cost more than the split gains.
constexpr Size smallestCell{480, 360};
// Room around a paragraph read alone, in its tallest line's heights.
constexpr double paragraphRoom = 0.5;
// The layout around a paragraph's focus is first made of the image's rows
// this many points above and below it (paragraphs are wide: their whole
// width is laid out)...
constexpr double layoutReach = 200;
// ...and is enough when the paragraph found there stays this many of its
// tallest line's heights inside it: a line continues a paragraph's line at
// most two of the taller one's heights below it, and is at most 1.6 times
// as tall.
constexpr double continuationReach = 4;
// A gap between two words of a line wider than this many of its heights
// may be a gutter between columns.
constexpr double gutterGap = 2;
// A code covering this share of the image is what the image is about,
// whatever text lies beside it.
constexpr double dominantCodeArea = 0.15;

// One tiled reading, shared by its jobs. The image, plan, scale and stop
// token are set before the jobs start and only read by them; the rest
// belongs to the main thread.
struct TiledReading {
    QImage image;
    double scale = 1;
    std::vector<Tile> plan;
    std::stop_token stop;
    QPointer<QObject> receiver;

    std::function<void(TextMap)> completion;
    std::vector<TileLine> lines;
    std::vector<TextFragment> codes;
    std::size_t outstanding = 0;
};

Rect inPoints(const Rect& pixels, double scale)
{
    const Rect box = pixels.standardized();
    return Rect(box.minX() / scale, box.minY() / scale, box.width() / scale, box.height() / scale);
}

void logFailure(const RecognitionError& error)
{
    Log::error(Log::capture(), "text recognition failed: %s", error.description);
}

// Whether every cell of the plan is at least the smallest size, or as large
// as the image allows.
bool cellsLargeEnough(const std::vector<Tile>& plan, int width, int height, double scale)
{
    const double leastWidth = std::min(smallestCell.width, width / scale);
    const double leastHeight = std::min(smallestCell.height, height / scale);
    return std::all_of(plan.begin(), plan.end(), [&](const Tile& tile) {
        return double(tile.owned.width) / scale >= leastWidth && double(tile.owned.height) / scale >= leastHeight;
    });
}

std::optional<char32_t> firstScalar(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

// The lines one tile read that it keeps, in pixels of the whole image.
std::vector<TileLine> readTile(TextEngine& engine, const TiledReading& reading, std::size_t index)
{
    const Tile& tile = reading.plan[index];
    const auto crop = ImageExporter::crop(reading.image, tile.crop);
    if (!crop)
        return {};
    auto outcome = engine.readText(*crop, reading.scale);
    if (const auto* error = std::get_if<RecognitionError>(&outcome)) {
        logFailure(*error);
        return {};
    }
    const double dx = double(tile.crop.x), dy = double(tile.crop.y);
    std::vector<TileLine> kept;
    for (const EngineLine& read : std::get<std::vector<EngineLine>>(outcome)) {
        TextLine line(read.box.offsetBy(dx, dy), TextRecognizer::tokens(read));
        for (TextFragment& token : line.tokens)
            token.box = token.box.offsetBy(dx, dy);
        if (auto owned = TextTiles::owned(line, reading.plan, index, reading.image.width(), reading.image.height()))
            kept.push_back(TileLine{int(index), std::move(*owned)});
    }
    return kept;
}

std::vector<TextFragment> readCodes(TextEngine& engine, const QImage& image, double scale)
{
    auto outcome = engine.readCodes(image);
    if (const auto* error = std::get_if<RecognitionError>(&outcome)) {
        logFailure(*error);
        return {};
    }
    std::vector<TextFragment> codes;
    for (const EngineCode& code : std::get<std::vector<EngineCode>>(outcome))
        if (!code.payload.isEmpty())
            codes.push_back(TextFragment{code.payload, inPoints(code.box, scale)});
    return codes;
}

// Main thread: one job is done; the last one hands the map over.
void finishJob(TiledReading& reading)
{
    if (--reading.outstanding > 0)
        return;
    // Codes are read last: a reading stopped on the way has none.
    if (reading.stop.stop_requested())
        reading.codes.clear();
    std::vector<TextLine> lines = TextTiles::joined(std::move(reading.lines));
    for (TextLine& line : lines) {
        line.box = inPoints(line.box, reading.scale);
        for (TextFragment& token : line.tokens)
            token.box = inPoints(token.box, reading.scale);
    }
    reading.completion(TextMap(std::move(lines), std::move(reading.codes)));
}

// Reads a whole image tile by tile on the pool's workers (TextRecognizer::read).
void readTiled(const std::shared_ptr<TextEnginePool>& engines, const QImage& image, double scale,
               std::stop_token stop, QObject* receiver, std::function<void(TextMap)> completion)
{
    auto reading = std::make_shared<TiledReading>();
    reading->image = image;
    reading->scale = scale;
    reading->stop = std::move(stop);
    reading->receiver = receiver;
    reading->completion = std::move(completion);
    if (ImageSpace{scale, 0, 0}.hasValidScale())
        reading->plan = TextRecognizer::plan(image.width(), image.height(), scale, engines->workerCount());
    if (reading->plan.empty()) {
        runOnMainThread(receiver, [reading] { reading->completion(TextMap()); });
        return;
    }
    reading->outstanding = reading->plan.size() + 1;
    for (std::size_t index = 0; index < reading->plan.size(); ++index) {
        engines->run([reading, index](TextEngine& engine) {
            std::vector<TileLine> kept;
            if (!reading->stop.stop_requested())
                kept = readTile(engine, *reading, index);
            runOnMainThread(reading->receiver, [reading, kept = std::move(kept)]() mutable {
                std::move(kept.begin(), kept.end(), std::back_inserter(reading->lines));
                finishJob(*reading);
            });
        });
    }
    // After the tiles, so that a stop that ends the tiles early also keeps
    // the codes from being read.
    engines->run([reading](TextEngine& engine) {
        std::vector<TextFragment> codes;
        if (!reading->stop.stop_requested())
            codes = readCodes(engine, reading->image, reading->scale);
        runOnMainThread(reading->receiver, [reading, codes = std::move(codes)]() mutable {
            reading->codes = std::move(codes);
            finishJob(*reading);
        });
    });
}

// A reading of the paragraph at a focus: its lines, read by one job, and
// the codes, by another. Like TiledReading, set up before the jobs start.
struct FocusedReading {
    QImage image;
    double scale = 1;
    TextFocus focus;
    std::stop_token stop;
    QPointer<QObject> receiver;

    std::function<void(TextMap)> completion;
    // In pixels of the image; none when the whole image must be read.
    std::optional<std::vector<TextLine>> lines;
    std::vector<TextFragment> codes;
    int outstanding = 2;
};

std::vector<TextLine> inPoints(std::vector<TextLine> lines, double scale)
{
    for (TextLine& line : lines) {
        line.box = inPoints(line.box, scale);
        for (TextFragment& token : line.tokens)
            token.box = inPoints(token.box, scale);
    }
    return lines;
}

// The text lines the engine lays out in a part of the image, in points of
// the whole image.
std::optional<std::vector<Rect>> linesIn(TextEngine& engine, const FocusedReading& reading, const PixelRect& part)
{
    const bool whole = part.x == 0 && part.y == 0 && part.width == reading.image.width() &&
                       part.height == reading.image.height();
    std::optional<QImage> crop;
    if (!whole && !(crop = ImageExporter::crop(reading.image, part)))
        return std::nullopt;
    auto found = engine.findLines(whole ? reading.image : *crop, reading.scale);
    if (const auto* error = std::get_if<RecognitionError>(&found)) {
        logFailure(*error);
        return std::nullopt;
    }
    std::vector<Rect> layout;
    for (const Rect& box : std::get<std::vector<Rect>>(found))
        layout.push_back(inPoints(box.offsetBy(double(part.x), double(part.y)), reading.scale));
    return layout;
}

// The paragraph the layout puts at the focus: its bounds and its tallest
// line's height.
struct LaidOutParagraph {
    Rect bounds;
    double tallest = 0;
};

std::optional<LaidOutParagraph> paragraphAt(const std::vector<Rect>& layout, const TextFocus& focus)
{
    std::vector<TextLine> laidOut;
    for (const Rect& box : layout)
        laidOut.emplace_back(QStringLiteral("?"), box);
    const TextMap map(std::move(laidOut), {});
    const std::optional<int> block = map.block(focus.point, focus.tolerance);
    if (!block)
        return std::nullopt;
    LaidOutParagraph paragraph{Rect::null(), 0};
    for (const int index : map.blocks()[std::size_t(*block)]) {
        const Rect& box = map.lines()[std::size_t(index)].box;
        paragraph.bounds = paragraph.bounds.isNull() ? box : paragraph.bounds.united(box);
        paragraph.tallest = std::max(paragraph.tallest, box.height());
    }
    return paragraph;
}

PixelRect wholePixels(const Rect& points, double scale)
{
    const Rect pixels =
        Rect(points.minX() * scale, points.minY() * scale, points.width() * scale, points.height() * scale).integral();
    return PixelRect{std::int64_t(pixels.minX()), std::int64_t(pixels.minY()), std::int64_t(pixels.width()),
                     std::int64_t(pixels.height())};
}

// Whether a line has a gap between two of its words wider than a column's
// gutter could be: then it may run across columns.
bool spansAGutter(const TextLine& line)
{
    for (std::size_t i = 1; i < line.tokens.size(); ++i)
        if (line.tokens[i].box.minX() - line.tokens[i - 1].box.maxX() > gutterGap * line.box.height())
            return true;
    return false;
}

// The lines of the paragraph that the layout shows at the focus, and
// whatever else a crop around them holds, read from that crop alone, in
// pixels of the image. None when that may not be what a reading of the whole
// image gives there: the crop finds no paragraph at the focus, one of its
// lines is cut by the crop, or a line left out of the crop could continue
// it; with a partial layout, also when one of its lines spans a gutter.
std::optional<std::vector<TextLine>> readAround(TextEngine& engine, const FocusedReading& reading,
                                                const std::vector<Rect>& layout, const LaidOutParagraph& paragraph,
                                                bool partialLayout)
{
    const double scale = reading.scale;
    const Rect bounds(0, 0, reading.image.width() / scale, reading.image.height() / scale);
    // Half a line of room on every side, so that the engine sees the lines
    // whole, as it does in the whole image.
    const double room = paragraphRoom * paragraph.tallest;
    const Rect grown = paragraph.bounds.insetBy(-room, -room).intersection(bounds);
    const PixelRect cropPixels = wholePixels(grown, scale);
    const auto crop = ImageExporter::crop(reading.image, cropPixels);
    if (!crop)
        return std::nullopt;
    auto outcome = engine.readText(*crop, scale);
    if (const auto* error = std::get_if<RecognitionError>(&outcome)) {
        logFailure(*error);
        return std::nullopt;
    }
    const double dx = double(cropPixels.x), dy = double(cropPixels.y);
    std::vector<TextLine> lines;
    for (const EngineLine& read : std::get<std::vector<EngineLine>>(outcome)) {
        TextLine line(read.box.offsetBy(dx, dy), TextRecognizer::tokens(read));
        for (TextFragment& token : line.tokens)
            token.box = token.box.offsetBy(dx, dy);
        lines.push_back(std::move(line));
    }

    const TextMap readMap(inPoints(lines, scale), {});
    const std::optional<int> readBlock = readMap.block(reading.focus.point, reading.focus.tolerance);
    if (!readBlock)
        return std::nullopt;
    const Rect cropped =
        inPoints(Rect(dx, dy, double(cropPixels.width), double(cropPixels.height)), scale);
    // A side of the crop that is not the image's cuts what reaches it.
    const double edge = 1 / scale;
    const Rect whole(cropped.minX() > 0 ? cropped.minX() + edge : -1, cropped.minY() > 0 ? cropped.minY() + edge : -1,
                     0, 0);
    const double right = cropped.maxX() < bounds.maxX() ? cropped.maxX() - edge : bounds.maxX() + 1;
    const double bottom = cropped.maxY() < bounds.maxY() ? cropped.maxY() - edge : bounds.maxY() + 1;
    const Rect uncut(whole.minX(), whole.minY(), right - whole.minX(), bottom - whole.minY());
    for (const int index : readMap.blocks()[std::size_t(*readBlock)]) {
        const TextLine& line = readMap.lines()[std::size_t(index)];
        if (!uncut.contains(line.box))
            return std::nullopt;
        // The engine tells columns apart by how the lines of the page line
        // up: with fewer of them it may run lines across a gutter.
        if (partialLayout && spansAGutter(line))
            return std::nullopt;
        for (const Rect& other : layout)
            if (!cropped.contains(other) &&
                (TextMap::continues(line.box, other) || TextMap::continues(other, line.box)))
                return std::nullopt;
    }
    return lines;
}

// The paragraph at the focus read alone (readAround), or none when a reading
// of the whole image is needed.
//
// Laying the page out costs about as much as reading the paragraph, and more
// the more text it sees: the rows around the focus are laid out first, and
// the whole image only when the paragraph found there comes near their top
// or bottom, or reading it from them fails.
std::optional<std::vector<TextLine>> readParagraphAlone(TextEngine& engine, const FocusedReading& reading)
{
    const double scale = reading.scale;
    const Rect bounds(0, 0, reading.image.width() / scale, reading.image.height() / scale);
    const Point focus = reading.focus.point;
    const Rect near = Rect(bounds.minX(), focus.y - layoutReach, bounds.width(), 2 * layoutReach).intersection(bounds);
    if (near.isEmpty())
        return std::nullopt;
    const PixelRect nearPixels = wholePixels(near, scale);
    const bool partial = nearPixels.height < reading.image.height();
    const std::optional<std::vector<Rect>> layout = linesIn(engine, reading, nearPixels);
    if (!layout)
        return std::nullopt;
    const std::optional<LaidOutParagraph> found = paragraphAt(*layout, reading.focus);
    if (!found)
        return std::nullopt;
    if (!partial)
        return readAround(engine, reading, *layout, *found, false);
    // A line that could continue the paragraph, or one of its own that
    // reaches further, lies within this margin of it.
    const double margin = continuationReach * found->tallest;
    const Rect neighbourhood = found->bounds.insetBy(-margin, -margin).intersection(bounds);
    const Rect laidOut = inPoints(
        Rect(double(nearPixels.x), double(nearPixels.y), double(nearPixels.width), double(nearPixels.height)), scale);
    if (laidOut.contains(neighbourhood))
        if (auto lines = readAround(engine, reading, *layout, *found, true))
            return lines;
    const std::optional<std::vector<Rect>> wholeLayout =
        linesIn(engine, reading, PixelRect{0, 0, reading.image.width(), reading.image.height()});
    if (!wholeLayout)
        return std::nullopt;
    const std::optional<LaidOutParagraph> wholeFound = paragraphAt(*wholeLayout, reading.focus);
    if (!wholeFound)
        return std::nullopt;
    return readAround(engine, reading, *wholeLayout, *wholeFound, false);
}

QString lineText(const EngineLine& line)
{
    QString text;
    for (const EngineWord& word : line.words)
        text = TextAssembler::join(text, word.text);
    return text;
}

} // namespace

TextRecognizer::TextRecognizer(std::shared_ptr<TextEnginePool> engines, Pasteboard& pasteboard, LinkOpener openLink)
    : m_engines(std::move(engines)), m_pasteboard(pasteboard), m_openLink(std::move(openLink))
{
}

void TextRecognizer::read(const QImage& image, double scale, std::stop_token stop, QObject* receiver,
                          std::function<void(TextMap)> completion) const
{
    readTiled(m_engines, image, scale, std::move(stop), receiver, std::move(completion));
}

void TextRecognizer::readParagraph(const QImage& image, double scale, TextFocus focus, std::stop_token stop,
                                   QObject* receiver, std::function<void(TextMap)> completion) const
{
    if (image.isNull() || !ImageSpace{scale, 0, 0}.hasValidScale()) {
        read(image, scale, std::move(stop), receiver, std::move(completion));
        return;
    }
    auto reading = std::make_shared<FocusedReading>();
    reading->image = image;
    reading->scale = scale;
    reading->focus = focus;
    reading->stop = std::move(stop);
    reading->receiver = receiver;
    reading->completion = std::move(completion);
    // Held weakly: the jobs carry this to their workers, where the last
    // owner of the pool must never let it go.
    const std::weak_ptr<TextEnginePool> pool = m_engines;
    const auto finish = [pool, reading] {
        if (--reading->outstanding > 0)
            return;
        if (!reading->lines && !reading->stop.stop_requested()) {
            if (const std::shared_ptr<TextEnginePool> engines = pool.lock()) {
                readTiled(engines, reading->image, reading->scale, reading->stop, reading->receiver,
                          std::move(reading->completion));
                return;
            }
        }
        if (reading->stop.stop_requested())
            reading->codes.clear();
        std::vector<TextLine> lines = inPoints(std::move(reading->lines).value_or(std::vector<TextLine>{}), reading->scale);
        reading->completion(TextMap(std::move(lines), std::move(reading->codes)));
    };
    m_engines->run([reading, finish](TextEngine& engine) {
        std::optional<std::vector<TextLine>> lines;
        if (!reading->stop.stop_requested())
            lines = readParagraphAlone(engine, *reading);
        runOnMainThread(reading->receiver, [reading, finish, lines = std::move(lines)]() mutable {
            reading->lines = std::move(lines);
            finish();
        });
    });
    m_engines->run([reading, finish](TextEngine& engine) {
        std::vector<TextFragment> codes;
        if (!reading->stop.stop_requested())
            codes = readCodes(engine, reading->image, reading->scale);
        runOnMainThread(reading->receiver, [reading, finish, codes = std::move(codes)]() mutable {
            reading->codes = std::move(codes);
            finish();
        });
    });
}

void TextRecognizer::recognize(const QImage& image, bool mergeLines, QObject* receiver,
                               std::function<void(RecognizedContent)> completion) const
{
    if (image.isNull()) {
        runOnMainThread(receiver, [completion = std::move(completion)] { completion(RecognizedContent::nothing()); });
        return;
    }
    m_engines->run([image, mergeLines, receiver = QPointer<QObject>(receiver),
                    completion = std::move(completion)](TextEngine& engine) {
        auto lines = engine.readText(image, image.devicePixelRatio());
        auto codes = engine.readCodes(image);
        RecognizedContent content = RecognizedContent::nothing();
        if (const auto* error = std::get_if<RecognitionError>(&lines))
            logFailure(*error);
        else if (const auto* error = std::get_if<RecognitionError>(&codes))
            logFailure(*error);
        else
            content = TextRecognizer::content(std::get<std::vector<EngineLine>>(lines),
                                              std::get<std::vector<EngineCode>>(codes), image.size(), mergeLines);
        runOnMainThread(receiver, [completion, content = std::move(content)] { completion(content); });
    });
}

void TextRecognizer::warmUp() const { m_engines->warmUp(); }

bool TextRecognizer::copy(const RecognizedContent& content, std::optional<Screen> screen) const
{
    if (content.kind() == RecognizedContent::Kind::nothing)
        return false;
    // A developer's way to see what would be copied without a clipboard.
    if (const auto file = LaunchArguments::current().after(u"--debug-ocr"))
        (void)writeFileAtomically(*file, content.string().toUtf8());
    else
        m_pasteboard.replaceContents({PasteboardItem{QStringLiteral("text/plain"), content.string().toUtf8()}});
    std::optional<HUDToast::Action> open;
    if (const auto link = content.link())
        open = HUDToast::Action{QStringLiteral("Open"), [openLink = m_openLink, url = *link] { openLink(url); }};
    HUDToast::show(content.feedback(), Lucide::clipboardCheck, std::move(screen), HUDToast::defaultDuration,
                   std::move(open));
    return true;
}

void TextRecognizer::openInBrowser(const QUrl& link) { QDesktopServices::openUrl(link); }

std::vector<Tile> TextRecognizer::plan(int width, int height, double scale, int workers)
{
    Size limit = largestCell;
    std::vector<Tile> tiles = TextTiles::plan(width, height, scale, limit);
    if (!ImageSpace{scale, 0, 0}.hasValidScale())
        return tiles;
    bool heightTurn = true;
    bool heightDone = false, widthDone = false;
    while (int(tiles.size()) < workers && !(heightDone && widthDone)) {
        bool& done = heightTurn ? heightDone : widthDone;
        if (!done) {
            const Size smaller = heightTurn ? Size{limit.width, limit.height / 2} : Size{limit.width / 2, limit.height};
            // Below the smallest cell a limit could only make cells too
            // small, or leave a side the image is too short to split.
            const bool limitTooSmall = smaller.width < smallestCell.width || smaller.height < smallestCell.height;
            std::vector<Tile> candidate;
            if (!limitTooSmall)
                candidate = TextTiles::plan(width, height, scale, smaller);
            if (!limitTooSmall && cellsLargeEnough(candidate, width, height, scale)) {
                limit = smaller;
                tiles = std::move(candidate);
            } else {
                done = true;
            }
        }
        heightTurn = !heightTurn;
    }
    return tiles;
}

std::vector<TextRecognizer::TokenRange> TextRecognizer::tokenRanges(const QString& text)
{
    std::vector<TokenRange> ranges;
    std::optional<qsizetype> runStart;
    const auto endRun = [&](qsizetype at) {
        if (runStart)
            ranges.push_back(TokenRange{*runStart, at - *runStart});
        runStart.reset();
    };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        const char32_t scalar = firstScalar(QStringView(text).mid(start, end - start)).value_or(U' ');
        if (QChar::isSpace(scalar)) {
            endRun(start);
        } else if (TextAssembler::isIdeographic(scalar)) {
            endRun(start);
            ranges.push_back(TokenRange{start, end - start});
        } else if (!runStart) {
            runStart = start;
        }
        start = end;
    }
    endRun(text.size());
    return ranges;
}

std::vector<TextFragment> TextRecognizer::tokens(const EngineLine& line)
{
    std::vector<TextFragment> tokens;
    for (const EngineWord& word : line.words) {
        const std::vector<TokenRange> ranges = tokenRanges(word.text);
        if (ranges.size() <= 1) {
            if (!ranges.empty())
                tokens.push_back(TextFragment{word.text, word.box});
            continue;
        }
        // The characters' boxes, each at its offset in the word's text; a
        // word whose characters do not spell it stays whole.
        std::vector<std::pair<qsizetype, Rect>> characters;
        qsizetype offset = 0;
        for (const EngineSymbol& symbol : word.symbols) {
            characters.emplace_back(offset, symbol.box);
            offset += symbol.text.size();
        }
        QString spelled;
        for (const EngineSymbol& symbol : word.symbols)
            spelled += symbol.text;
        if (spelled != word.text) {
            tokens.push_back(TextFragment{word.text, word.box});
            continue;
        }
        for (const TokenRange& range : ranges) {
            Rect box = Rect::null();
            for (const auto& [at, characterBox] : characters)
                if (at >= range.start && at < range.start + range.length)
                    box = box.united(characterBox);
            if (!box.isNull())
                tokens.push_back(TextFragment{word.text.mid(range.start, range.length), box});
        }
    }
    return tokens;
}

RecognizedContent TextRecognizer::content(const std::vector<EngineLine>& lines, const std::vector<EngineCode>& codes,
                                          QSize imageSize, bool mergeLines)
{
    const double width = imageSize.width(), height = imageSize.height();
    if (!(width > 0 && height > 0))
        return RecognizedContent::nothing();
    const auto normalized = [&](const Rect& box) {
        const Rect b = box.standardized();
        return Rect(b.minX() / width, b.minY() / height, b.width() / width, b.height() / height);
    };
    std::vector<TextFragment> fragments;
    for (const EngineLine& line : lines)
        fragments.push_back(TextFragment{lineText(line), normalized(line.box)});
    const QString text = TextAssembler::assemble(fragments, mergeLines);

    const EngineCode* largest = nullptr;
    double largestArea = 0;
    for (const EngineCode& code : codes) {
        const Rect box = normalized(code.box);
        const double area = box.width() * box.height();
        if (!code.payload.isEmpty() && (!largest || area > largestArea))
            largest = &code, largestArea = area;
    }
    if (largest && (text.isEmpty() || largestArea >= dominantCodeArea))
        return RecognizedContent::code(largest->payload);
    if (!text.isEmpty())
        return RecognizedContent::text(text);
    return RecognizedContent::nothing();
}

} // namespace kelvra
