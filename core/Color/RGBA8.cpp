/*
 * Converts an 8-bit colour to and from its JSON object and to a QColor. Reading is all or nothing:
 * one bad component rejects the whole colour.
 */
#include "core/Color/RGBA8.h"

#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

std::optional<std::uint8_t> component(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key yields an undefined value, which fails this test as well.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is checked before the cast below, which could not represent 256. A value of 255.0
    // passes, 127.5 does not.
    if (!(number >= 0 && number <= 255) || std::floor(number) != number)
        return std::nullopt;
    return static_cast<std::uint8_t>(number);
}

} // namespace

QJsonObject RGBA8::toJson() const { return QJsonObject{{"r", int(r)}, {"g", int(g)}, {"b", int(b)}, {"a", int(a)}}; }

std::optional<RGBA8> RGBA8::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto r = component(object, "r");
    const auto g = component(object, "g");
    const auto b = component(object, "b");
    const auto a = component(object, "a");
    if (!r || !g || !b || !a)
        return std::nullopt;
    return RGBA8{*r, *g, *b, *a};
}

QColor cgColor(RGBA8 color) { return QColor(color.r, color.g, color.b, color.a); }

// The colour's own alpha is ignored. Clamping matters because QColor::fromRgbF() returns an
// invalid colour for an alpha outside 0-1.
QColor cgColor(RGBA8 color, double alpha)
{
    return QColor::fromRgbF(float(color.r / 255.0), float(color.g / 255.0), float(color.b / 255.0),
                            float(std::clamp(alpha, 0.0, 1.0)));
}

} // namespace kelvra
