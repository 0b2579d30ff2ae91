/*
 * Draws a reproducible page of text together with the list of words on it, and scores how many of
 * those words a reading found. One seeded generator picks both the words and the paragraph
 * lengths, so the order of the drawing steps is part of the result: moving a step changes
 * everything drawn after it. The recorded words then serve as the truth that a reading is compared
 * with.
 */
#include "bench/support/DenseTextScreen.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cstdint>

namespace kelvra::bench {

namespace {

// Adding, removing or reordering entries changes the text of every screen, and figures taken
// before and after are no longer comparable.
const char* const vocabulary[] = {
    "account",  "action",   "address",  "answer",   "archive",  "balance",  "before",   "branch",   "budget",
    "button",   "calendar", "capture",  "change",   "channel",  "chapter",  "client",   "closing",  "column",
    "comment",  "common",   "complete", "contact",  "content",  "control",  "country",  "create",   "current",
    "customer", "dashboard", "database", "default", "delivery", "design",   "details",  "display",  "document",
    "download", "editor",   "element",  "engine",   "evening",  "event",    "example",  "export",   "feature",
    "figure",   "filter",   "folder",   "format",   "forward",  "garden",   "general",  "graphic",  "handle",
    "header",   "history",  "holiday",  "import",   "invoice",  "journal",  "kitchen",  "language", "launch",
    "layout",   "library",  "license",  "listing",  "machine",  "manager",  "market",   "meeting",  "member",
    "message",  "method",   "minute",   "mission",  "module",   "monday",   "morning",  "network",  "notice",
    "number",   "object",   "office",   "option",   "outline",  "package",  "partner",  "payment",  "picture",
    "planning", "player",   "pointer",  "preview",  "printer",  "problem",  "process",  "product",  "profile",
    "project",  "public",   "quality",  "quarter",  "question", "reading",  "record",   "region",   "release",
    "report",   "request",  "research", "result",   "review",   "river",    "sample",   "schedule", "screen",
    "search",   "second",   "section",  "select",   "server",   "service",  "session",  "setting",  "shortcut",
    "signal",   "simple",   "source",   "station",  "status",   "storage",  "street",   "student",  "subject",
    "summary",  "support",  "system",   "table",    "target",   "teacher",  "thursday", "ticket",   "toolbar",
    "traffic",  "travel",   "update",   "upload",   "version",  "village",  "weather",  "window",   "winter",
    "worker",   "writing",  "yellow",   "the",      "and",      "for",      "with",     "from",     "into",
    "over",     "under",    "after",    "about",    "green",    "blue",     "quick",    "small",    "large",
    "open",     "save",     "copy",     "paste",    "print",    "north",    "south",    "2024",     "1280",
    "4471",     "38",       "512",      "16",       "907",      "2048",
};
constexpr int vocabularySize = int(sizeof vocabulary / sizeof vocabulary[0]);

struct Face {
    const char* family;
    int pixelSize;
};
const Face faces[] = {{"Liberation Sans", 16}, {"Liberation Serif", 18}, {"DejaVu Sans", 15},
                      {"Liberation Mono", 14}, {"Liberation Sans", 20}, {"DejaVu Sans", 14}};

// A small generator of our own: the same sequence on every library.
class Sequence {
public:
    // Returns a number from 0 to bound - 1; bound must be positive. The state wraps at 64 bits by
    // design. The shift drops the low bits, which repeat with short periods in this kind of
    // generator, and leaves 31 bits, enough to fit an int.
    int next(int bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_state >> 33) % std::uint64_t(bound));
    }

private:
    std::uint64_t m_state = 20240611;
};

} // namespace

DenseTextScreen DenseTextScreen::make(QSize size)
{
    DenseTextScreen screen;
    screen.image = QImage(size, QImage::Format_RGB32);
    screen.image.fill(QColor(250, 250, 248));
    QPainter painter(&screen.image);
    Sequence sequence;
    // Fills one line with words until the next would cross the right edge. With x 40, width 100,
    // words 45 wide and a space of 4, words land at 40 and 89; a third at 138 would end past 140.
    const auto write = [&](const QFont& font, const QColor& ink, int x, int baseline, int width) {
        painter.setFont(font);
        painter.setPen(ink);
        const QFontMetrics metrics(font);
        const int space = metrics.horizontalAdvance(QLatin1Char(' '));
        for (int at = x;;) {
            const QString word = QString::fromLatin1(vocabulary[sequence.next(vocabularySize)]);
            const int advance = metrics.horizontalAdvance(word);
            // The word that does not fit has already been taken from the sequence, but it is
            // neither drawn nor recorded, so words holds only what is on the image.
            if (at + advance > x + width)
                break;
            painter.drawText(at, baseline, word);
            screen.words.append(word);
            at += advance + space;
        }
    };

    // A dark bar across the top.
    const int barHeight = std::min(32, size.height() / 8);
    painter.fillRect(0, 0, size.width(), barHeight, QColor(36, 38, 42));

    // Three columns of paragraphs, a face per paragraph; the last column
    // ends in a dark panel of light text.
    const int gutter = 40;
    // Three columns need four gutters, counting both margins. A width of 1920 gives columns of 586
    // pixels at x 40, 666 and 1292.
    const int columnWidth = (size.width() - 4 * gutter) / 3;
    const int panelTop = size.height() * 3 / 4;
    // Declared outside the column loop, so the faces carry on from one column to the next instead
    // of starting over.
    int faceIndex = 0;
    for (int column = 0; column < 3; ++column) {
        const int x = gutter + column * (columnWidth + gutter);
        int y = barHeight + 16;
        const bool panelBelow = column == 2;
        // The panel is written before the paragraphs above it, so its words come first among the
        // third column's words. Its background reaches half a gutter beyond the text on either
        // side.
        if (panelBelow) {
            painter.fillRect(x - gutter / 2, panelTop, columnWidth + gutter, size.height() - panelTop,
                             QColor(30, 32, 36));
            QFont mono(QStringLiteral("Liberation Mono"));
            mono.setPixelSize(14);
            for (int baseline = panelTop + 28; baseline < size.height() - 8; baseline += 21)
                write(mono, QColor(220, 224, 220), x, baseline, columnWidth);
        }
        // Paragraphs in the last column stop 8 pixels above the panel; at a height of 1080 that is
        // 802, with the panel starting at 810.
        const int bottom = panelBelow ? panelTop - 8 : size.height() - 8;
        while (true) {
            const Face& face = faces[faceIndex++ % std::size(faces)];
            QFont font(QString::fromLatin1(face.family));
            font.setPixelSize(face.pixelSize);
            const int lineHeight = face.pixelSize * 3 / 2;
            // Gives three to six lines. The count is drawn before the fit is checked, so a
            // paragraph that is turned away still uses up a number and a face.
            const int lines = 3 + sequence.next(4);
            // A paragraph is placed whole or not at all, and the first that does not fit ends the
            // column.
            if (y + lines * lineHeight > bottom)
                break;
            for (int line = 0; line < lines; ++line) {
                // y is the baseline, so it moves down before the line is written.
                y += lineHeight;
                // The last line of a paragraph is shorter.
                write(font, QColor(28, 28, 32), x, y, line + 1 == lines ? columnWidth * 2 / 3 : columnWidth);
            }
            y += lineHeight / 2;
        }
    }
    return screen;
}

// Order does not matter, words must match exactly, and extra words that were read cost nothing.
// For a truth of "the", "the", "save" and a reading of "the", "save" the result is 2/3.
double wordRecall(const QStringList& truth, const QStringList& read)
{
    // With nothing to find the recall counts as complete, which also avoids dividing by zero.
    if (truth.isEmpty())
        return 1;
    QHash<QString, int> available;
    for (const QString& word : read)
        ++available[word];
    int found = 0;
    for (const QString& word : truth) {
        auto match = available.find(word);
        if (match != available.end() && *match > 0) {
            // Uses up one reading, so a word read once cannot match two occurrences in the truth.
            --*match;
            ++found;
        }
    }
    return double(found) / double(truth.size());
}

} // namespace kelvra::bench
