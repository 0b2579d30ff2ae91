/*
 * Turns the system's window dictionaries into typed values, filters them and finds the window
 * under a point. The result of parse() can go through captureCandidates() to topmost(); the first
 * two keep the order they are given, and topmost() depends on that order being front to back. The
 * helpers each read or convert one value and give no value when it does not qualify, which leaves
 * parseWindow() to choose between rejecting the entry and using a default. The only shared object
 * is the constant owner list.
 */
#include "core/Capture/WindowInfo.h"

#include <QMetaType>

#include <cmath>

namespace kelvra {

namespace {

// Numbers arrive as whatever numeric type the source stored; strings,
// booleans and everything else do not count as numbers.
std::optional<double> numberValue(const QVariantMap& dictionary, const QString& key)
{
    const auto found = dictionary.constFind(key);
    if (found == dictionary.constEnd())
        return std::nullopt;
    const QVariant& value = *found;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

// A value of another type counts as missing and is not converted, so a number stored under a name
// key does not turn into a title.
std::optional<QString> stringValue(const QVariantMap& dictionary, const QString& key)
{
    const auto found = dictionary.constFind(key);
    if (found == dictionary.constEnd() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

std::optional<QVariantMap> dictionaryValue(const QVariantMap& dictionary, const QString& key)
{
    const auto found = dictionary.constFind(key);
    if (found == dictionary.constEnd())
        return std::nullopt;
    // Either container is accepted; toMap() gives callers a QVariantMap in both cases.
    if (found->typeId() != QMetaType::QVariantMap && found->typeId() != QMetaType::QVariantHash)
        return std::nullopt;
    return found->toMap();
}

// Truncated towards zero; none when not finite or outside the signed 64-bit
// range (2^63 itself does not fit).
std::optional<std::int64_t> int64Value(double value)
{
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    // The lower bound is inclusive because -2^63 fits. The check must come before the cast, which
    // is undefined for a value the integer cannot hold.
    if (whole < -limit || whole >= limit)
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

std::optional<std::int32_t> int32Value(double value)
{
    // The bounds lie one past the 32-bit range because the fraction is cut off afterwards:
    // 2147483647.9 passes and becomes 2147483647, while 2147483648.0 is refused.
    if (!std::isfinite(value) || value <= -2147483649.0 || value >= 2147483648.0)
        return std::nullopt;
    return static_cast<std::int32_t>(std::trunc(value));
}

// Accepts or rejects an entry as a whole. The window number, owner process and all four bounds
// must be numeric; a missing name becomes an empty string.
std::optional<WindowInfo> parseWindow(const QVariantMap& entry)
{
    const auto windowNumber = numberValue(entry, QStringLiteral("kCGWindowNumber"));
    const auto pid = numberValue(entry, QStringLiteral("kCGWindowOwnerPID"));
    const auto bounds = dictionaryValue(entry, QStringLiteral("kCGWindowBounds"));
    if (!windowNumber || !pid || !bounds)
        return std::nullopt;
    const auto x = numberValue(*bounds, QStringLiteral("X"));
    const auto y = numberValue(*bounds, QStringLiteral("Y"));
    const auto width = numberValue(*bounds, QStringLiteral("Width"));
    const auto height = numberValue(*bounds, QStringLiteral("Height"));
    if (!x || !y || !width || !height)
        return std::nullopt;

    WindowInfo window;
    const auto id = int64Value(*windowNumber);
    const auto ownerPID = int32Value(*pid);
    if (!id || !ownerPID)
        return std::nullopt;
    window.id = *id;
    window.ownerPID = *ownerPID;
    window.bounds = Rect(*x, *y, *width, *height);
    window.ownerName = stringValue(entry, QStringLiteral("kCGWindowOwnerName")).value_or(QString());
    window.title = stringValue(entry, QStringLiteral("kCGWindowName")).value_or(QString());
    // A missing or non-numeric layer leaves the default 0, but a numeric one that does not fit 64
    // bits rejects the entry.
    if (const auto layer = numberValue(entry, QStringLiteral("kCGWindowLayer"))) {
        const auto wholeLayer = int64Value(*layer);
        if (!wholeLayer)
            return std::nullopt;
        window.layer = *wholeLayer;
    }
    // Without a numeric alpha the window counts as fully opaque, so captureCandidates() does not
    // drop it on that ground.
    window.alpha = numberValue(entry, QStringLiteral("kCGWindowAlpha")).value_or(1.0);
    return window;
}

} // namespace

std::vector<WindowInfo> WindowInfo::parse(const QList<QVariantMap>& windowList)
{
    std::vector<WindowInfo> windows;
    windows.reserve(std::size_t(windowList.size()));
    for (const QVariantMap& entry : windowList)
        if (auto window = parseWindow(entry))
            windows.push_back(std::move(*window));
    return windows;
}

QVariantMap WindowInfo::dictionary() const
{
    const QVariantMap boundsDictionary{{QStringLiteral("X"), bounds.minX()},
                                       {QStringLiteral("Y"), bounds.minY()},
                                       {QStringLiteral("Width"), bounds.width()},
                                       {QStringLiteral("Height"), bounds.height()}};
    // The integers are stored as qint64, one of the types numberValue() accepts, so parse() can
    // read them back.
    return {{QStringLiteral("kCGWindowNumber"), qint64(id)},
            {QStringLiteral("kCGWindowOwnerPID"), qint64(ownerPID)},
            {QStringLiteral("kCGWindowOwnerName"), ownerName},
            {QStringLiteral("kCGWindowName"), title},
            {QStringLiteral("kCGWindowBounds"), boundsDictionary},
            {QStringLiteral("kCGWindowLayer"), qint64(layer)},
            {QStringLiteral("kCGWindowAlpha"), alpha}};
}

std::vector<WindowInfo> WindowInfo::captureCandidates(const std::vector<WindowInfo>& windows, std::int32_t excludingPID,
                                                      double minSize, std::int64_t maxLayer)
{
    std::vector<WindowInfo> candidates;
    for (const WindowInfo& window : windows) {
        // Both ends are inclusive: with maxLayer 0 only windows on layer 0 remain.
        if (window.layer < 0 || window.layer > maxLayer)
            continue;
        if (window.ownerPID == excludingPID)
            continue;
        // Written so that an alpha that is not a number fails too.
        if (!(window.alpha > 0.01))
            continue;
        // Negated like the alpha test, so a NaN size is dropped too. A side of exactly minSize
        // passes.
        if (!(window.bounds.width() >= minSize && window.bounds.height() >= minSize))
            continue;
        // The match is exact, case included. A window whose owner name was missing has an empty
        // name and is not caught here.
        if (ownerDenylist().contains(window.ownerName))
            continue;
        candidates.push_back(window);
    }
    return candidates;
}

std::optional<WindowInfo> WindowInfo::topmost(Point point, const std::vector<WindowInfo>& windows)
{
    // The first hit is the front-most one only because the list runs front to back. No filter is
    // applied here, so windows that must not be hit have to be removed beforehand.
    for (const WindowInfo& window : windows)
        if (window.bounds.contains(point))
            return window;
    return std::nullopt;
}

const QSet<QString>& WindowInfo::ownerDenylist()
{
    // A function-local static: built once, safely against concurrent first use.
    static const QSet<QString> denylist{
        QStringLiteral("Window Server"),       QStringLiteral("Dock"),           QStringLiteral("Control Center"),
        QStringLiteral("Notification Center"), QStringLiteral("SystemUIServer"),
    };
    return denylist;
}

} // namespace kelvra
