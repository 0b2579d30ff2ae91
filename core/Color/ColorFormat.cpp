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
    case ColorFormat::swiftUI:
        return {"swiftUI", "SwiftUI Color"};
    case ColorFormat::uiKit:
        return {"uiKit", "UIColor"};
    case ColorFormat::appKit:
        return {"appKit", "NSColor"};
    }
    return {};
}

} // namespace

QString rawValue(ColorFormat format) { return QString::fromLatin1(texts(format).rawValue); }

QString title(ColorFormat format) { return QString::fromLatin1(texts(format).title); }

QString shortTitle(ColorFormat format)
{
    return format == ColorFormat::swiftUI ? QStringLiteral("SwiftUI") : title(format);
}

bool isOptional(ColorFormat format) { return format > ColorFormat::hsl; }

std::optional<ColorFormat> colorFormatFromRawValue(const QString& raw)
{
    return caseWithRawValue<ColorFormat>(allColorFormats, raw);
}

std::optional<ColorFormat> colorFormatFromStored(const QString& stored)
{
    if (stored == QLatin1String("hexLower"))
        return ColorFormat::hex;
    if (stored == QLatin1String("rgba"))
        return ColorFormat::rgb;
    if (stored == QLatin1String("cgFloatTuple"))
        return ColorFormat::swiftUI;
    return colorFormatFromRawValue(stored);
}

std::vector<ColorFormat> enabledColorFormats(const std::set<ColorFormat>& extras)
{
    std::vector<ColorFormat> formats;
    for (ColorFormat format : allColorFormats)
        if (!isOptional(format) || extras.contains(format))
            formats.push_back(format);
    return formats;
}

} // namespace kelvra
