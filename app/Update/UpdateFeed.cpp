/*
 * Turns the feed's bytes into a version and an optional page, checking from the outside in: size,
 * JSON syntax, top-level object, then version. The first failed check ends the parse with its
 * reason.
 */
#include "app/Update/UpdateFeed.h"

#include "app/Update/HttpsUrl.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace kelvra {

namespace {

// Lets each check fail in one return statement; a caller that passes no `problem` just gets
// nullopt.
std::optional<UpdateFeed> refuse(QString* problem, const QString& reason)
{
    if (problem)
        *problem = reason;
    return std::nullopt;
}

} // namespace

std::optional<UpdateFeed> UpdateFeed::parse(const QByteArray& json, QString* problem)
{
    // Checked before parsing, so an oversized feed costs no parsing; exactly 65536 bytes still
    // pass.
    if (json.size() > maximumSize)
        return refuse(problem, QStringLiteral("the feed is larger than 64 KiB"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return refuse(problem, QStringLiteral("the feed is no JSON: ") + error.errorString());
    if (!document.isObject())
        return refuse(problem, QStringLiteral("the feed is no JSON object"));
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QLatin1String("version"));
    // Also catches a missing key, and a bare number such as 1.4.
    if (!version.isString())
        return refuse(problem, QStringLiteral("the feed names no version"));
    std::optional<SoftwareVersion> parsed = SoftwareVersion::parse(version.toString());
    if (!parsed)
        return refuse(problem, QStringLiteral("the feed's version is no version number"));
    return UpdateFeed{std::move(*parsed), httpsUrl(object.value(QLatin1String("url")).toString())};
}

} // namespace kelvra
