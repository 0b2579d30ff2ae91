/*
 * Rebuilds running text from positioned pieces. The fragments are trimmed, sorted by vertical
 * centre and cut into rows, then each row is sorted from left to right. One seam rule, which looks
 * at the characters on both sides, decides about spaces between words and, when lines are merged,
 * between rows as well. Nothing is kept between calls.
 */
#include "core/Text/TextAssembler.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelvra::TextAssembler {

namespace {

// Characters beyond the first plane (CJK Extension B and up) are two UTF-16
// units; the seam test must see the whole character, not half a pair.
std::optional<char32_t> firstScalar(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QChar first = text.front();
    if (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(1));
    // An unpaired surrogate is returned as it stands; its value lies in none of the ideographic
    // ranges, so the seam treats it like a letter.
    return first.unicode();
}

std::optional<char32_t> lastScalar(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QChar last = text.back();
    const qsizetype size = text.size();
    if (last.isLowSurrogate() && size > 1 && text.at(size - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(size - 2), last);
    return last.unicode();
}

bool startsNewRow(const TextFragment& rowStart, const TextFragment& fragment)
{
    const double smallerHeight = std::min(rowStart.box.height(), fragment.box.height());
    // With heights 10 and 20 the limit is 5: centres 4 apart share a row, 5 apart do not. The
    // negated test also puts a zero-height box in a row of its own, as no distance is below 0.
    return !(std::abs(fragment.box.midY() - rowStart.box.midY()) < 0.5 * smallerHeight);
}

} // namespace

bool isIdeographic(char32_t s)
{
    // Hangul syllables (from 0xAC00) are in none of these ranges, so Korean words keep their
    // spaces.
    return (s >= 0x2E80 && s <= 0x30FF) || (s >= 0x3400 && s <= 0x4DBF) || (s >= 0x4E00 && s <= 0x9FFF) ||
           (s >= 0xF900 && s <= 0xFAFF) || (s >= 0xFF00 && s <= 0xFFEF) || (s >= 0x20000 && s <= 0x2FA1F);
}

QString join(const QString& a, const QString& b)
{
    const std::optional<char32_t> before = lastScalar(a);
    const std::optional<char32_t> after = firstScalar(b);
    // An empty side has no scalar, so loops can start from an empty string without gaining a
    // leading space.
    if (before && after && !isIdeographic(*before) && !isIdeographic(*after))
        return a + QLatin1Char(' ') + b;
    return a + b;
}

std::vector<std::vector<TextFragment>> rows(const std::vector<TextFragment>& fragments)
{
    std::vector<TextFragment> trimmed;
    trimmed.reserve(fragments.size());
    for (const TextFragment& fragment : fragments) {
        QString text = fragment.text.trimmed();
        if (!text.isEmpty())
            trimmed.push_back(TextFragment{std::move(text), fragment.box});
    }
    std::stable_sort(trimmed.begin(), trimmed.end(),
                     [](const TextFragment& a, const TextFragment& b) { return a.box.midY() < b.box.midY(); });

    // Each row is compared with its first fragment, not a running average, so
    // a gently slanting run of words cannot drag one row down the page.
    std::vector<std::vector<TextFragment>> result;
    for (TextFragment& fragment : trimmed) {
        // Comparing with the newest row alone is enough because the centres arrive in ascending
        // order.
        if (result.empty() || startsNewRow(result.back().front(), fragment))
            result.emplace_back();
        result.back().push_back(std::move(fragment));
    }
    for (std::vector<TextFragment>& row : result)
        std::stable_sort(row.begin(), row.end(),
                         [](const TextFragment& a, const TextFragment& b) { return a.box.minX() < b.box.minX(); });
    return result;
}

QString assemble(const std::vector<TextFragment>& fragments, bool mergeLines)
{
    QStringList lines;
    for (const std::vector<TextFragment>& row : rows(fragments)) {
        QString line;
        for (const TextFragment& fragment : row)
            line = join(line, fragment.text);
        if (!line.isEmpty())
            lines.append(line);
    }
    if (!mergeLines)
        return lines.join(QLatin1Char('\n'));
    QString paragraph;
    for (const QString& line : lines)
        paragraph = join(paragraph, line);
    return paragraph;
}

} // namespace kelvra::TextAssembler
