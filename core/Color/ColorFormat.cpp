/*
 * Maps each colour format to its stored name and its title, reads stored names back, and lists the
 * formats to offer. Both texts come from one table, so a new format needs an entry there as well
 * as in allColorFormats. Reading tries the replaced names first and the current raw values last;
 * an unknown name gives no value.
 */
#include "core/Color/ColorFormat.h"

#include "core/Settings/RawValue.h"

namespace kelvra {

namespace {

CaseTexts texts(ColorFormat format)
{
    switch (format) {
    case ColorFormat::hex:
        return {"hex", "HEX"};
    case ColorFormat::rgb:
        return {"rgb", "RGB"};
    case ColorFormat::hsl:
        return {"hsl", "HSL"};
    case ColorFormat::hsb:
        return {"hsb", "HSB"};
    case ColorFormat::qColor:
        return {"qColor", "QColor"};
    case ColorFormat::qml:
        return {"qml", "QML"};
    case ColorFormat::gdkRgba:
        return {"gdkRgba", "GdkRGBA"};
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

// The names of the formats these replaced, which older settings hold.
std::optional<ColorFormat> successor(const QString& stored)
{
    if (stored == QLatin1String("swiftUI"))
        return ColorFormat::qColor;
    if (stored == QLatin1String("uiKit"))
        return ColorFormat::qml;
    if (stored == QLatin1String("appKit"))
        return ColorFormat::gdkRgba;
    return std::nullopt;
}

} // namespace

QString rawValue(ColorFormat format) { return QString::fromLatin1(texts(format).rawValue); }

QString title(ColorFormat format) { return QString::fromLatin1(texts(format).title); }

QString shortTitle(ColorFormat format) { return title(format); }

// Relies on declaration order: hex, rgb and hsl must stay the first three enumerators, or a fixed
// format would become optional.
bool isOptional(ColorFormat format) { return format > ColorFormat::hsl; }

std::optional<ColorFormat> colorFormatFromRawValue(const QString& raw)
{
    return caseWithRawValue<ColorFormat>(allColorFormats, raw);
}

// Handles three old names itself and passes the rest on, so "rgba" gives rgb, "uiKit" gives qml
// and "hsl" gives hsl.
std::optional<ColorFormat> colorFormatFromStored(const QString& stored)
{
    if (stored == QLatin1String("hexLower"))
        return ColorFormat::hex;
    if (stored == QLatin1String("rgba"))
        return ColorFormat::rgb;
    if (stored == QLatin1String("cgFloatTuple"))
        return ColorFormat::qColor;
    return colorFormatFromStoredExtra(stored);
}

std::optional<ColorFormat> colorFormatFromStoredExtra(const QString& stored)
{
    if (const auto format = successor(stored))
        return format;
    return colorFormatFromRawValue(stored);
}

std::vector<ColorFormat> enabledColorFormats(const std::set<ColorFormat>& extras)
{
    std::vector<ColorFormat> formats;
    // Walking the full list and not the extras sets the order and prevents duplicates: extras of
    // qml and hsb give hex, rgb, hsl, hsb, qml.
    for (ColorFormat format : allColorFormats)
        if (!isOptional(format) || extras.contains(format))
            formats.push_back(format);
    return formats;
}

} // namespace kelvra
