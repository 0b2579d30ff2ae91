/*
 * Writes a backdrop style as compact JSON and reads it back. Both directions spell the same four
 * keys, so a key has to change in both. Reading checks types and the preset, but not ranges.
 */
#include "core/Rendering/BackdropStyle.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace kelvra {

QByteArray BackdropStyle::toJsonData() const
{
    // Qt writes a NaN or infinite number as null, which fromJsonData then refuses.
    const QJsonObject object{
        {"fill", rawValue(fill)}, {"padding", padding}, {"cornerRadius", cornerRadius}, {"shadow", shadow}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<BackdropStyle> BackdropStyle::fromJsonData(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue fill = object.value(QLatin1String("fill"));
    const QJsonValue padding = object.value(QLatin1String("padding"));
    const QJsonValue cornerRadius = object.value(QLatin1String("cornerRadius"));
    const QJsonValue shadow = object.value(QLatin1String("shadow"));
    // A missing key gives an undefined value, which fails these tests too, so one bad field
    // rejects the whole style.
    if (!fill.isString() || !padding.isDouble() || !cornerRadius.isDouble() || !shadow.isBool())
        return std::nullopt;
    const auto preset = backdropFillFromRawValue(fill.toString());
    if (!preset)
        return std::nullopt;
    return BackdropStyle{*preset, padding.toDouble(), cornerRadius.toDouble(), shadow.toBool()};
}

} // namespace kelvra
