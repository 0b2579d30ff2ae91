#pragma once

#include "app/Text/RecognizedContent.h"
#include "core/Text/TextFocus.h"
#include "core/Text/TextMap.h"
#include "core/Text/TextTiles.h"
#include "platform/Pasteboard/Pasteboard.h"
#include "platform/Screen/Screen.h"
#include "platform/Text/TextEnginePool.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace kelvra {

// Reads text and QR codes out of pixels, on the engine pool's workers: a
// whole display tile by tile into a text map for the overlay's text mode,
// or a whole image in one pass into its text or code for the copy-text
// actions. Keeps nothing between calls; several readings may run at once.
//
// Results come back on the main thread through the completion, unless the
// receiver is gone by then. Failed passes are logged ("text recognition
// failed: …" in the capture log) and skipped.
//
// It also copies what was read, with a confirmation toast.
class TextRecognizer final {
public:
    using LinkOpener = std::function<void(const QUrl&)>;

    // Copies go to the pasteboard, which must outlive the recognizer; the
    // toast's "Open" hands a link to `openLink` (the desktop's browser).
    TextRecognizer(std::shared_ptr<TextEnginePool> engines, Pasteboard& pasteboard,
                   LinkOpener openLink = openInBrowser);

    // Reads a display snapshot of `scale` pixels per point: its tiles spread
    // over the workers, then its QR codes once over the whole image. The
    // map's boxes are in points of the image. A stop asked for leaves the
    // tiles not yet started unread (those running finish and count) and
    // reads no codes; the completion still gets what was read. Main thread.
    void read(const QImage& image, double scale, std::stop_token stop, QObject* receiver,
              std::function<void(TextMap)> completion) const;

    // Reads what a click on text needs of a snapshot: the paragraph at the
    // focus and the codes. The page is laid out first, and only the lines
    // around the paragraph there are read, when nothing outside them could
    // belong to it; otherwise, and when the layout puts no line there, the
    // whole snapshot is read as read() does. The map may hold other lines
    // near the paragraph. Main thread.
    void readParagraph(const QImage& image, double scale, TextFocus focus, std::stop_token stop, QObject* receiver,
                       std::function<void(TextMap)> completion) const;

    // Reads a whole image in one pass: a QR code covering at least 15 % of
    // it, or the only thing found, gives its payload; otherwise the text,
    // its rows as lines or, with mergeLines, as one paragraph. Main thread.
    void recognize(const QImage& image, bool mergeLines, QObject* receiver,
                   std::function<void(RecognizedContent)> completion) const;

    // Readies every worker's engine in the background, before the first
    // reading needs it. Call once at launch.
    void warmUp() const;

    // Why no text can be read (the engines' language data is missing), as
    // the engines said it once one was made; empty while they read or
    // before any was made. Any thread.
    QString unusable() const { return m_engines ? m_engines->unusable() : QString(); }

    // Puts a text or a code's payload on the pasteboard as plain text (or,
    // when kelvra was started with "--debug-ocr FILE", into that file as
    // UTF-8, a failed write ignored), then confirms it with the content's
    // `feedback` in a toast on the screen (the main one when none), with
    // "Open" for a link. Nothing, and false, for nothing. Main thread.
    bool copy(const RecognizedContent& content, std::optional<Screen> screen) const;

    static void openInBrowser(const QUrl& link);

    // The tiles of an image for a pool of `workers`: cells of at most
    // 1000 × 1100 points, made smaller (height, then width, in turn halved)
    // while there are fewer tiles than workers and no cell gets below
    // 480 × 360 points (or the image's size, when that is smaller).
    static std::vector<TextTiles::Tile> plan(int width, int height, double scale, int workers);

    // One token of a line: a run of characters that are neither blank nor
    // ideographic, or one ideographic character. Offsets in UTF-16 units.
    struct TokenRange {
        qsizetype start = 0;
        qsizetype length = 0;

        friend bool operator==(const TokenRange&, const TokenRange&) = default;
    };
    // The tokens of a text in order; blanks belong to none.
    static std::vector<TokenRange> tokenRanges(const QString& text);

    // The line's tokens, boxes in pixels of the image the engine read: one
    // per word, except that a word holding ideographs gives one token per
    // token range, boxed by its characters.
    static std::vector<TextFragment> tokens(const EngineLine& line);

    // What one pass over an image of that size found, as a whole-image
    // reading gives it: the largest code (the first of equal ones) when it
    // covers at least 15 % of the image or there is no text, else the text,
    // else nothing.
    static RecognizedContent content(const std::vector<EngineLine>& lines, const std::vector<EngineCode>& codes,
                                     QSize imageSize, bool mergeLines);

private:
    std::shared_ptr<TextEnginePool> m_engines;
    Pasteboard& m_pasteboard;
    LinkOpener m_openLink;
};

} // namespace kelvra
