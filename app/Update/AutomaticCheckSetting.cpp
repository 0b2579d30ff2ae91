/*
 * Keeps one boolean in a small JSON file, read afresh at each call and never cached here. Reading
 * turns every failure into true, so callers need no error path; writing makes the folder first,
 * then replaces the file, and returns whether both worked.
 */
#include "app/Update/AutomaticCheckSetting.h"

#include "support/AtomicFile.h"
#include "support/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace kelvra {

namespace {

constexpr QLatin1StringView key("checksAutomatically");
// Far more than the file ever holds; a larger file is not ours.
constexpr qint64 maximumSize = 4096;

} // namespace

QString AutomaticCheckSetting::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kelvra/updates.json");
}

bool AutomaticCheckSetting::read() const
{
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        Log::error(Log::app(), "update settings unreadable, checking automatically: %s", file.errorString());
        return true;
    }
    // Reads at most 4097 bytes, so an oversized file is not loaded whole; the size test below then
    // rejects it.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(maximumSize + 1));
    const QJsonValue value = document.object().value(key);
    // Text that does not parse gives an empty object and so an undefined value: isBool() catches
    // that, a missing key and a quoted "true" alike.
    if (file.size() > maximumSize || !value.isBool()) {
        Log::error(Log::app(), "update settings damaged, checking automatically: %s", m_path);
        return true;
    }
    return value.toBool();
}

bool AutomaticCheckSetting::write(bool on) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        Log::error(Log::app(), "update settings not written: cannot create %s", folder);
        return false;
    }
    const QByteArray json = QJsonDocument(QJsonObject{{key, on}}).toJson(QJsonDocument::Indented);
    if (const std::optional<QString> failure = writeFileAtomically(m_path, json)) {
        Log::error(Log::app(), "update settings not written: %s", *failure);
        return false;
    }
    return true;
}

} // namespace kelvra
