/*
 * Answers typed reads of settings by finding a value first and converting it second. Each typed
 * reader calls objectForKey, which prefers the stored layer supplied by a subclass and falls back
 * to the registered map, and then hands the result to a static conversion or, for bytes, checks
 * the type itself. The scalar conversions sort the QVariant with kindOf and branch on the kind;
 * texts go through parsers that read as much of the beginning as makes sense and ignore the rest.
 * Writes go straight to the subclass's layer and leave the registered map alone.
 */
#include "platform/UserDefaults/UserDefaults.h"

#include "core/Geometry/Rounding.h"
#include "core/Text/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kelvra {

namespace {

// The scalar conversions treat absent and other alike, giving 0, false or no value.
enum class ValueKind { absent, boolean, signedInteger, unsignedInteger, real, text, other };

// Goes by the type held, not the content: a text "12" is text, and an empty QString is still text
// rather than absent, since a QVariant holding one is valid.
ValueKind kindOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return ValueKind::boolean;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return ValueKind::signedInteger;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return ValueKind::unsignedInteger;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::real;
    case QMetaType::QString:
        return ValueKind::text;
    default:
        return value.isValid() ? ValueKind::other : ValueKind::absent;
    }
}

qsizetype skipSpace(QStringView text, qsizetype i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

// ASCII digits only. QChar::isDigit also accepts digits of other scripts, for which subtracting
// u'0' or narrowing to char would give wrong results.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The decimal integer at the start of the text (after white space), as far as
// it goes: " -12px" is -12. Saturates instead of overflowing.
std::int64_t leadingInteger(QStringView text)
{
    qsizetype i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    std::int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i].unicode() - u'0';
        // Digits of a negative number are subtracted as they come, so the lowest 64-bit value is
        // reached without first forming its positive counterpart, which does not fit. "-12" goes
        // 0, -1, -12.
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, negative ? -digit : digit, &value))
            return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return value;
}

// The decimal number at the start of the text ("0.75", "-1e3", " .5"); 0 when
// there is none or it lies beyond the range of a double.
double leadingDouble(QStringView text)
{
    qsizetype i = skipSpace(text, 0);
    // Collects only the characters that form a number, so from_chars never sees trailing text, nor
    // words such as "inf" or "nan".
    std::string number;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        // A plus is skipped but not copied, because from_chars rejects a leading plus.
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    int mantissaDigits = 0;
    const auto takeDigits = [&] {
        int count = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++count)
            number += char(text[i].unicode());
        return count;
    };
    mantissaDigits += takeDigits();
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        ++i;
        mantissaDigits += takeDigits();
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, while "." and
    // "-" give 0.
    if (mantissaDigits == 0)
        return 0;
    // An exponent counts only if digits follow it. The size check guarantees a character after the
    // "e" for the sign test to read.
    if (i + 1 < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        const qsizetype mark = i;
        std::string exponent = "e";
        ++i;
        if (text[i] == u'-' || text[i] == u'+')
            exponent += char(text[i++].unicode());
        const std::string before = number;
        number += exponent;
        // takeDigits appends to number, so a failed exponent is undone from the copy: "2em"
        // becomes "2e", finds no digit and goes back to "2".
        if (takeDigits() == 0) {
            number = before;
            i = mark;
        }
    }
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

// True for a text that begins with "Y", "y", "T", "t" or a digit 1 to 9,
// after white space, a sign and leading zeros: "YES", "true", "1", "0010".
bool leadingTruth(QStringView text)
{
    qsizetype i = skipSpace(text, 0);
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace

void UserDefaults::registerDefaults(const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    QVariant stored = storedObject(key);
    // Any valid stored value hides the registered one, even if it then fails to convert: with
    // "abc" stored over a registered 5, integerForKey gives 0, not 5.
    if (stored.isValid())
        return stored;
    return m_registered.value(key);
}

std::int64_t UserDefaults::integerForKey(const QString& key) const { return toInteger(objectForKey(key)); }
bool UserDefaults::boolForKey(const QString& key) const { return toBool(objectForKey(key)); }
double UserDefaults::doubleForKey(const QString& key) const { return toDouble(objectForKey(key)); }

std::optional<QString> UserDefaults::stringForKey(const QString& key) const { return toString(objectForKey(key)); }

std::optional<QStringList> UserDefaults::stringArrayForKey(const QString& key) const
{
    return toStringArray(objectForKey(key));
}

std::optional<QByteArray> UserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    // The type is checked first because QVariant would itself turn a QString into bytes.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    // After a removal, reads of the key show its registered default again, if it has one.
    if (!value.isValid())
        removeStoredObject(key);
    else
        storeObject(key, value);
}

void UserDefaults::removeObject(const QString& key) { removeStoredObject(key); }

std::int64_t UserDefaults::toInteger(const QVariant& value)
{
    switch (kindOf(value)) {
    case ValueKind::boolean:
        return value.toBool() ? 1 : 0;
    case ValueKind::signedInteger:
        return value.toLongLong();
    case ValueKind::unsignedInteger:
        // Clamped before the cast, so a value above the signed maximum reads as
        // 9223372036854775807 instead of wrapping to a negative number.
        return static_cast<std::int64_t>(
            std::min<qulonglong>(value.toULongLong(), std::numeric_limits<std::int64_t>::max()));
    case ValueKind::real:
        return saturatingInt64(value.toDouble());
    case ValueKind::text:
        return leadingInteger(value.toString());
    case ValueKind::absent:
    case ValueKind::other:
        break;
    }
    return 0;
}

bool UserDefaults::toBool(const QVariant& value)
{
    switch (kindOf(value)) {
    case ValueKind::boolean:
        return value.toBool();
    case ValueKind::signedInteger:
        return value.toLongLong() != 0;
    case ValueKind::unsignedInteger:
        return value.toULongLong() != 0;
    case ValueKind::real: {
        const double number = value.toDouble();
        // NaN compares unequal to 0, so without the second test it would read as true.
        return number != 0 && !std::isnan(number);
    }
    case ValueKind::text:
        return leadingTruth(value.toString());
    case ValueKind::absent:
    case ValueKind::other:
        break;
    }
    return false;
}

double UserDefaults::toDouble(const QVariant& value)
{
    switch (kindOf(value)) {
    case ValueKind::boolean:
        return value.toBool() ? 1 : 0;
    case ValueKind::signedInteger:
        // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(value.toLongLong());
    case ValueKind::unsignedInteger:
        return static_cast<double>(value.toULongLong());
    case ValueKind::real:
        // Passed on unchanged, so an infinity or NaN held as a number, unlike one written as text,
        // reaches the caller.
        return value.toDouble();
    case ValueKind::text:
        return leadingDouble(value.toString());
    case ValueKind::absent:
    case ValueKind::other:
        break;
    }
    return 0;
}

std::optional<QString> UserDefaults::toString(const QVariant& value)
{
    switch (kindOf(value)) {
    case ValueKind::text:
        return value.toString();
    case ValueKind::boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ValueKind::signedInteger:
        return QString::number(value.toLongLong());
    case ValueKind::unsignedInteger:
        return QString::number(value.toULongLong());
    case ValueKind::real:
        return QString::fromStdString(NumberText::shortest(value.toDouble()));
    case ValueKind::absent:
    case ValueKind::other:
        break;
    }
    return std::nullopt;
}

std::optional<QStringList> UserDefaults::toStringArray(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant& element : value.toList()) {
        // Elements are not converted, and one that is not a text rejects the whole list: "a", 1
        // gives none, not "a", "1". An empty list passes and gives an empty result, distinct from
        // none.
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

} // namespace kelvra
