#include "platform/Text/TesseractEngine.h"

#include "platform/Text/RecognitionLanguages.h"
#include "platform/Text/TextPolarity.h"
#include "support/Log.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <QLocale>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace kelvra {

namespace {

// Words the recogniser is less sure of than this (0 to 100) are dropped:
// what it reads in icons, pictures and the modules of a QR code scores far
// below real words. Words it reads well but scores low (web addresses,
// "LS(1)", a word cut by a hyphen at a line's end score 20 to 60 in a
// terminal) are kept down to the lower floor when they hold a letter or a
// digit; lone marks ("|" of a cursor, ")" of a border) need the higher one.
constexpr float wordConfidenceFloor = 60;
constexpr float spelledWordConfidenceFloor = 15;

bool holdsLetterOrDigit(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool isSureEnough(const QString& word, float confidence)
{
    return confidence >= wordConfidenceFloor || (confidence >= spelledWordConfidenceFloor && holdsLetterOrDigit(word));
}

// Text on a screen at one pixel per point has letters a few pixels tall
// (the "fixed" font's are 6); the recogniser reads them far better enlarged
// twice, smoothly (cubic), boxes scaled back after. Three times reads the
// smallest a little better still but splits more words of larger text.
int enlargement(double scale) { return std::isfinite(scale) && scale > 0 && scale < 2 ? 2 : 1; }

// Catmull-Rom weights of the four source pixels around a sample a fraction
// t past the second.
std::array<float, 4> cubicWeights(float t)
{
    const float t2 = t * t, t3 = t2 * t;
    return {(-t3 + 2 * t2 - t) / 2, (3 * t3 - 5 * t2 + 2) / 2, (-3 * t3 + 4 * t2 + t) / 2, (t3 - t2) / 2};
}

// Where an enlarged image's pixel samples its source along one side: the
// source pixel before the sample and the four weights from the one before
// that.
struct CubicTap {
    int first = 0;
    std::array<float, 4> weights{};
};

std::vector<CubicTap> cubicTaps(int length, int factor)
{
    std::vector<CubicTap> taps(std::size_t(length) * std::size_t(factor));
    for (std::size_t target = 0; target < taps.size(); ++target) {
        const float at = (float(target) + 0.5f) / float(factor) - 0.5f;
        const int first = int(std::floor(at));
        taps[target] = CubicTap{first, cubicWeights(at - float(first))};
    }
    return taps;
}

// A grey image enlarged a whole number of times, cubic in both directions.
QImage enlarged(const QImage& grey, int factor)
{
    const int w = grey.width(), h = grey.height();
    QImage out(w * factor, h * factor, QImage::Format_Grayscale8);
    if (out.isNull())
        return {};
    const std::vector<CubicTap> across = cubicTaps(w, factor), down = cubicTaps(h, factor);
    // Down first, into a float row per output row, then across.
    std::vector<float> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h * factor; ++y) {
        const CubicTap& tap = down[std::size_t(y)];
        std::fill(row.begin(), row.end(), 0.0f);
        for (int i = 0; i < 4; ++i) {
            const uchar* source = grey.constScanLine(std::clamp(tap.first - 1 + i, 0, h - 1));
            const float weight = tap.weights[std::size_t(i)];
            for (int x = 0; x < w; ++x)
                row[std::size_t(x)] += weight * float(source[x]);
        }
        uchar* line = out.scanLine(y);
        for (int x = 0; x < w * factor; ++x) {
            const CubicTap& column = across[std::size_t(x)];
            float sum = 0;
            for (int i = 0; i < 4; ++i)
                sum += column.weights[std::size_t(i)] * row[std::size_t(std::clamp(column.first - 1 + i, 0, w - 1))];
            line[x] = uchar(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
    return out;
}

Rect shrunk(const Rect& box, int factor)
{
    if (factor == 1 || box.isNull())
        return box;
    const double f = factor;
    return Rect(box.minX() / f, box.minY() / f, box.width() / f, box.height() / f);
}

// The engine prints its diagnostics and leptonica its warnings to standard
// error; neither means anything to a user of ours. Both settings are
// process-wide, so they are made once, before any engine exists.
void quietTheLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        setMsgSeverity(L_SEVERITY_NONE);
        tesseract::TessBaseAPI api;
        api.SetVariable("debug_file", "/dev/null");
    });
}

QString textOf(const std::unique_ptr<char[]>& utf8)
{
    return utf8 ? QString::fromUtf8(utf8.get()).trimmed() : QString();
}

Rect boxOf(const tesseract::PageIterator& iterator, tesseract::PageIteratorLevel level)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!iterator.BoundingBox(level, &left, &top, &right, &bottom))
        return Rect::null();
    return Rect(left, top, right - left, bottom - top);
}

// The engine's black-and-white page: foreground bits are ink.
class InkPage {
public:
    explicit InkPage(Pix* page) : m_page(page) {}
    ~InkPage() { pixDestroy(&m_page); }
    InkPage(const InkPage&) = delete;
    InkPage& operator=(const InkPage&) = delete;

    // Whether the row holds ink between left and right (excluded).
    bool rowHasInk(int y, int left, int right) const
    {
        if (!m_page || pixGetDepth(m_page) != 1 || y < 0 || y >= int(pixGetHeight(m_page)))
            return false;
        const l_uint32* row = pixGetData(m_page) + std::ptrdiff_t(y) * pixGetWpl(m_page);
        for (int x = std::max(left, 0); x < std::min(right, int(pixGetWidth(m_page))); ++x)
            if (GET_DATA_BIT(row, x))
                return true;
        return false;
    }

private:
    Pix* m_page;
};

// The engine leaves small marks above a word out of its box when they are
// not joined to a letter (the dot of an i in small text). A mark that stands
// alone just above the word, within its width, is taken back in.
Rect withMarksAbove(const Rect& word, const InkPage& ink)
{
    const int left = int(word.minX()), right = int(word.maxX()), top = int(word.minY());
    const int reach = int(std::ceil(0.45 * word.height()));
    std::optional<int> markTop;
    for (int y = top - 1; y >= top - reach; --y) {
        const bool inked = ink.rowHasInk(y, left, right);
        if (inked)
            markTop = y;
        else if (markTop)
            return Rect(word.minX(), *markTop, word.width(), word.maxY() - *markTop);
    }
    // Ink reaching beyond the reach belongs to something else.
    return word;
}

// The page's lines, words and characters, without the words below the
// confidence floor and the lines left without words.
std::vector<EngineLine> linesOf(tesseract::ResultIterator& iterator, const InkPage& ink)
{
    using tesseract::RIL_SYMBOL;
    using tesseract::RIL_TEXTLINE;
    using tesseract::RIL_WORD;
    std::vector<EngineLine> lines;
    bool keepingWord = false;
    if (iterator.Empty(RIL_SYMBOL))
        return lines;
    do {
        if (iterator.IsAtBeginningOf(RIL_TEXTLINE)) {
            if (!lines.empty() && lines.back().words.empty())
                lines.pop_back();
            lines.push_back(EngineLine{boxOf(iterator, RIL_TEXTLINE), {}});
        }
        if (iterator.IsAtBeginningOf(RIL_WORD)) {
            const QString word = textOf(std::unique_ptr<char[]>(iterator.GetUTF8Text(RIL_WORD)));
            keepingWord = !word.isEmpty() && isSureEnough(word, iterator.Confidence(RIL_WORD));
            if (keepingWord)
                lines.back().words.push_back(EngineWord{word, withMarksAbove(boxOf(iterator, RIL_WORD), ink), {}});
        }
        if (keepingWord) {
            const QString symbol = textOf(std::unique_ptr<char[]>(iterator.GetUTF8Text(RIL_SYMBOL)));
            if (!symbol.isEmpty())
                lines.back().words.back().symbols.push_back(EngineSymbol{symbol, boxOf(iterator, RIL_SYMBOL)});
        }
    } while (iterator.Next(RIL_SYMBOL));
    if (!lines.empty() && lines.back().words.empty())
        lines.pop_back();
    return lines;
}

std::vector<EngineCode> qrCodesOf(const QImage& grey)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    std::vector<EngineCode> codes;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        // The position's corners are the code's outermost pixels, in any
        // rotation.
        const ZXing::Position& corners = result.position();
        int left = corners[0].x, right = left, top = corners[0].y, bottom = top;
        for (const ZXing::PointI& corner : corners) {
            left = std::min(left, corner.x), right = std::max(right, corner.x);
            top = std::min(top, corner.y), bottom = std::max(bottom, corner.y);
        }
        codes.push_back(
            EngineCode{QString::fromStdString(result.text()), Rect(left, top, right - left + 1, bottom - top + 1)});
    }
    return codes;
}

// The engine reads one byte of brightness per pixel.
QImage greyOf(const QImage& image) { return image.convertToFormat(QImage::Format_Grayscale8); }

} // namespace

TesseractSetup TesseractSetup::forUser() { return forLanguages(QLocale::system().uiLanguages()); }

TesseractSetup TesseractSetup::forLanguages(const QStringList& preferred)
{
    quietTheLibraries();
    // The engine names its data folder (TESSDATA_PREFIX, else the one it was
    // built with) and what is installed there only once asked to load some:
    // a language that cannot exist fails at once, before any data is read.
    tesseract::TessBaseAPI probe;
    (void)probe.Init(nullptr, "kelvra-probe", tesseract::OEM_LSTM_ONLY);
    std::vector<std::string> available;
    probe.GetAvailableLanguagesAsVector(&available);
    QStringList installed;
    for (const std::string& name : available)
        installed.append(QString::fromStdString(name));
    TesseractSetup setup;
    if (const char* folder = probe.GetDatapath())
        setup.dataPath = folder;
    setup.languages = RecognitionLanguages::engineLanguages(installed, preferred).toUtf8();
    return setup;
}

TextEnginePool::EngineFactory TesseractEngine::factory(TesseractSetup setup)
{
    quietTheLibraries();
    auto reported = std::make_shared<std::atomic<bool>>(false);
    return [setup = std::move(setup), reported](std::stop_token shutdown) -> std::unique_ptr<TextEngine> {
        std::unique_ptr<TesseractEngine> engine(new TesseractEngine(setup, shutdown));
        if (!engine->m_unusable.isEmpty() && !reported->exchange(true))
            Log::error(Log::capture(), "text recognition failed: %s", engine->m_unusable);
        return engine;
    };
}

std::unique_ptr<TextEnginePool> TesseractEngine::userPool()
{
    return std::make_unique<TextEnginePool>(factory(TesseractSetup::forUser()), TextEnginePool::defaultWorkerCount());
}

TesseractEngine::TesseractEngine(const TesseractSetup& setup, std::stop_token shutdown)
    : m_api(std::make_unique<tesseract::TessBaseAPI>()), m_shutdown(std::move(shutdown))
{
    const QString folder = setup.dataPath.isEmpty() ? QStringLiteral("the engine's data folder")
                                                    : QString::fromUtf8(setup.dataPath);
    if (setup.languages.isEmpty()) {
        m_unusable = QStringLiteral("no trained data of a known language in %1").arg(folder);
        return;
    }
    const char* dataPath = setup.dataPath.isEmpty() ? nullptr : setup.dataPath.constData();
    if (m_api->Init(dataPath, setup.languages.constData(), tesseract::OEM_LSTM_ONLY) != 0) {
        m_unusable =
            QStringLiteral("cannot load the trained data %1 from %2").arg(QString::fromUtf8(setup.languages), folder);
        return;
    }
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
}

TesseractEngine::~TesseractEngine() = default;

RecognitionOutcome<std::vector<EngineLine>> TesseractEngine::readText(const QImage& image, double scale)
{
    if (!m_unusable.isEmpty() || image.isNull())
        return std::vector<EngineLine>{};
    try {
        setImage(image, scale);
        tesseract::ETEXT_DESC monitor;
        monitor.cancel = [](void* engine, int) {
            return static_cast<TesseractEngine*>(engine)->m_shutdown.stop_requested();
        };
        monitor.cancel_this = this;
        if (m_api->Recognize(&monitor) != 0) {
            clear();
            return RecognitionError{QStringLiteral("the engine could not read the image")};
        }
        std::vector<EngineLine> lines;
        if (const std::unique_ptr<tesseract::ResultIterator> iterator{m_api->GetIterator()})
            lines = linesOf(*iterator, InkPage(m_api->GetThresholdedImage()));
        for (EngineLine& line : lines) {
            line.box = shrunk(line.box, m_enlargement);
            for (EngineWord& word : line.words) {
                word.box = shrunk(word.box, m_enlargement);
                for (EngineSymbol& symbol : word.symbols)
                    symbol.box = shrunk(symbol.box, m_enlargement);
            }
        }
        clear();
        return lines;
    } catch (const std::exception& error) {
        clear();
        return RecognitionError{QString::fromUtf8(error.what())};
    }
}

RecognitionOutcome<std::vector<Rect>> TesseractEngine::findLines(const QImage& image, double scale)
{
    if (!m_unusable.isEmpty() || image.isNull())
        return std::vector<Rect>{};
    try {
        setImage(image, scale);
        std::vector<Rect> boxes;
        if (const std::unique_ptr<tesseract::PageIterator> iterator{m_api->AnalyseLayout()};
            iterator && !iterator->Empty(tesseract::RIL_TEXTLINE)) {
            do {
                if (tesseract::PTIsTextType(iterator->BlockType()))
                    if (const Rect box = boxOf(*iterator, tesseract::RIL_TEXTLINE); !box.isNull())
                        boxes.push_back(shrunk(box, m_enlargement));
            } while (iterator->Next(tesseract::RIL_TEXTLINE));
        }
        clear();
        return boxes;
    } catch (const std::exception& error) {
        clear();
        return RecognitionError{QString::fromUtf8(error.what())};
    }
}

void TesseractEngine::clear()
{
    m_api->Clear();
    m_grey = QImage();
}

void TesseractEngine::setImage(const QImage& image, double scale)
{
    m_grey = greyOf(image);
    TextPolarity::makeTextDarkOnLight(m_grey, scale);
    m_enlargement = enlargement(scale);
    if (m_enlargement > 1) {
        m_grey = enlarged(m_grey, m_enlargement);
        if (m_grey.isNull())
            throw std::bad_alloc();
    }
    m_api->SetImage(m_grey.constBits(), m_grey.width(), m_grey.height(), 1, int(m_grey.bytesPerLine()));
    // Points are 1/72 inch: the size of the text in points tells the engine
    // how large to expect it.
    const double dotsPerInch = std::isfinite(scale) && scale > 0 ? 72 * scale * m_enlargement : 72;
    m_api->SetSourceResolution(int(std::lround(std::clamp(dotsPerInch, 72.0, 2400.0))));
}

RecognitionOutcome<std::vector<EngineCode>> TesseractEngine::readCodes(const QImage& image)
{
    if (image.isNull())
        return std::vector<EngineCode>{};
    try {
        return qrCodesOf(greyOf(image));
    } catch (const std::exception& error) {
        return RecognitionError{QString::fromUtf8(error.what())};
    }
}

} // namespace kelvra
