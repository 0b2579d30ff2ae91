#include "core/Color/ColorFormatter.h"

#include "core/Geometry/Rounding.h"
#include "core/Text/NumberText.h"

#include <string>

namespace kelvra::ColorFormatter {

namespace {

QString number(long long value) { return QString::fromStdString(NumberText::integer(value)); }

// Hue, saturation and the third component as whole numbers. A hue just under
// 360 stays 360: wrapping it to 0 would jump to the other end of the wheel.
QString wholeNumber(double value) { return number(saturatingRound(value)); }

// Three decimals without trailing zeros, but always one decimal, so that the
// text reads as a floating-point literal in the target language: 1 -> "1.0",
// 0.2 -> "0.2", 128/255 -> "0.502".
QString fraction(double value)
{
    std::string text = NumberText::fixed(value, 3);
    while (text.ends_with('0') && !text.ends_with(".0"))
        text.pop_back();
    return QString::fromStdString(text);
}

// The three fractions in a template with %1, %2 and %3 for red, green and
// blue.
QString components(const SampledColor& color, const QString& pattern)
{
    return pattern.arg(fraction(color.red()), fraction(color.green()), fraction(color.blue()));
}

QString cylinder(const char* name, double h, double s, double third)
{
    return QStringLiteral("%1(%2, %3%, %4%)")
        .arg(QLatin1String(name), wholeNumber(h), wholeNumber(s * 100), wholeNumber(third * 100));
}

} // namespace

QString format(const SampledColor& color, ColorFormat format, bool lowercaseHex)
{
    switch (format) {
    case ColorFormat::hex:
        return lowercaseHex ? color.hexLower() : color.hex();
    case ColorFormat::rgb:
        return QStringLiteral("rgb(%1, %2, %3)").arg(number(color.rgba.r), number(color.rgba.g), number(color.rgba.b));
    case ColorFormat::hsl: {
        const auto hsl = color.hsl();
        return cylinder("hsl", hsl.h, hsl.s, hsl.l);
    }
    case ColorFormat::hsb: {
        const auto hsb = color.hsb();
        return cylinder("hsb", hsb.h, hsb.s, hsb.b);
    }
    case ColorFormat::qColor:
        return components(color, QStringLiteral("QColor::fromRgbF(%1, %2, %3)"));
    case ColorFormat::qml:
        return components(color, QStringLiteral("Qt.rgba(%1, %2, %3, 1.0)"));
    case ColorFormat::gdkRgba:
        // A C compound literal, valid for GTK 3's doubles and GTK 4's floats.
        return components(color, QStringLiteral("(GdkRGBA){.red = %1, .green = %2, .blue = %3, .alpha = 1.0}"));
    }
    return color.hex();
}

} // namespace kelvra::ColorFormatter
