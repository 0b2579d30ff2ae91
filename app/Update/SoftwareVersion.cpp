#include "app/Update/SoftwareVersion.h"

#include <QList>

namespace kelvra {

namespace {

// Nine digits always fit the int of a version segment.
constexpr qsizetype maximumDigits = 9;
// A version is short; a long text is no version of ours.
constexpr qsizetype maximumLength = 64;

std::optional<int> parseSegment(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > maximumDigits)
        return std::nullopt;
    int value = 0;
    for (const QChar c : digits) {
        // ASCII digits only: QChar::isDigit() also takes other scripts' digits.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<SoftwareVersion> SoftwareVersion::parse(QStringView text)
{
    if (text.isEmpty() || text.size() > maximumLength)
        return std::nullopt;
    QList<int> segments;
    for (const QStringView part : text.split(u'.')) {
        const std::optional<int> segment = parseSegment(part);
        if (!segment)
            return std::nullopt;
        segments.append(*segment);
    }
    return SoftwareVersion(text.toString(), QVersionNumber(std::move(segments)).normalized());
}

std::strong_ordering operator<=>(const SoftwareVersion& a, const SoftwareVersion& b)
{
    return QVersionNumber::compare(a.m_number, b.m_number) <=> 0;
}

} // namespace kelvra
