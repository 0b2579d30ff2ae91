/*
 * Supplies the default style, limits font sizes and converts styles to and from JSON. fromJson
 * accepts what toJson writes and yields either a whole style or none, never a partly filled one.
 */
#include "core/Annotations/AnnotationStyle.h"

#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

namespace kelvra {

namespace {

std::optional<double> number(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

} // namespace

AnnotationStyle AnnotationStyle::defaultStyle() { return AnnotationStyle{palette[0], 3, std::nullopt, 18, 1}; }

// A size of 8 becomes 10 and 100 becomes 72 with the bounds of fontSizeRange.
double AnnotationStyle::FontSizeRange::clamped(double size) const { return std::clamp(size, lowerBound, upperBound); }

QJsonObject AnnotationStyle::toJson() const
{
    QJsonObject object{{"strokeColor", strokeColor.toJson()},
                       {"strokeWidth", strokeWidth},
                       {"fontSize", fontSize},
                       {"opacity", opacity}};
    if (fillColor)
        object.insert(QLatin1String("fillColor"), fillColor->toJson());
    return object;
}

std::optional<AnnotationStyle> AnnotationStyle::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto strokeColor = RGBA8::fromJson(object.value(QLatin1String("strokeColor")));
    const auto strokeWidth = number(object, "strokeWidth");
    const auto fontSize = number(object, "fontSize");
    const auto opacity = number(object, "opacity");
    if (!strokeColor || !strokeWidth || !fontSize || !opacity)
        return std::nullopt;

    const QJsonValue fill = object.value(QLatin1String("fillColor"));
    std::optional<RGBA8> fillColor;
    // Only a missing or null fill means no fill. Any other value must parse as a colour, so a
    // malformed one rejects the whole style instead of silently dropping the fill.
    if (!fill.isUndefined() && !fill.isNull()) {
        fillColor = RGBA8::fromJson(fill);
        if (!fillColor)
            return std::nullopt;
    }
    return AnnotationStyle{*strokeColor, *strokeWidth, fillColor, *fontSize, *opacity};
}

} // namespace kelvra
