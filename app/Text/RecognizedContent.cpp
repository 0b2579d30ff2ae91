/*
 * Words the confirmation for copied content and finds the web address in a code. feedback picks
 * the phrase by kind: a text goes through textFeedback, which takes one line, shortens it if
 * needed and quotes it, while a code is named by whether link finds an address. link parses the
 * payload anew on each call.
 */
#include "app/Text/RecognizedContent.h"

#include <QTextBoundaryFinder>

namespace kelvra {

namespace {

constexpr qsizetype longestLine = 30;
const QString ellipsis = QStringLiteral("…");

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

// Leading breaks are skipped, so "\n\nab\ncd" gives "ab". An empty text, or one of breaks only,
// comes back unchanged.
QString firstLine(const QString& text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isLineBreak(text[i])) {
            if (i > start)
                return text.mid(start, i - start);
            start = i + 1;
        }
    }
    return text;
}

// Spaces and tabs, not line breaks.
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString trimmedOfBlanks(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The text cut to its first `count` characters as a reader counts them;
// nothing when it has no more than `limit`.
std::optional<QString> cutToCharacters(const QString& text, qsizetype count, qsizetype limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    qsizetype cut = text.size();
    // Counting goes on past the cut, since only the total tells whether the text exceeds the
    // limit.
    while (finder.toNextBoundary() != -1) {
        ++characters;
        if (characters == count)
            cut = finder.position();
    }
    if (characters <= limit)
        return std::nullopt;
    return text.left(cut);
}

QString textFeedback(const QString& text)
{
    QString line = firstLine(text);
    // A line of 30 characters stays whole; one of 31 keeps 29, less blanks at either end, plus the
    // ellipsis.
    if (const auto cut = cutToCharacters(line, longestLine - 1, longestLine))
        line = trimmedOfBlanks(*cut) + ellipsis;
    // A shortened line also differs from the text, but already ends in the ellipsis and must not
    // get a second.
    const bool more = line != text && !line.endsWith(ellipsis);
    return QStringLiteral("Copied “") + line + (more ? ellipsis : QString()) + QStringLiteral("”");
}

} // namespace

QString RecognizedContent::feedback() const
{
    switch (m_kind) {
    case Kind::text:
        return textFeedback(m_string);
    case Kind::code:
        return link() ? QStringLiteral("Copied link") : QStringLiteral("Copied QR code");
    case Kind::nothing:
        return QStringLiteral("No text found");
    }
    return {};
}

std::optional<QUrl> RecognizedContent::link() const
{
    if (m_kind != Kind::code)
        return std::nullopt;
    // Strict parsing refuses a payload that is not a well-formed URL, where the tolerant mode
    // would try to repair it.
    const QUrl url(m_string.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

} // namespace kelvra
