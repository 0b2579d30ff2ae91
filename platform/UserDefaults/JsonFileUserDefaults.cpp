#include "platform/UserDefaults/JsonFileUserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace kelvra {

namespace {

const QString dataMember = QStringLiteral("data");

QJsonValue toJson(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QJsonObject{{dataMember, QString::fromLatin1(value.toByteArray().toBase64())}};
    return QJsonValue::fromVariant(value);
}

// An invalid QVariant for what means nothing: null, and numbers JSON cannot
// hold (infinite, NaN), which it would write as null.
QVariant fromJson(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (value.isDouble() && !std::isfinite(value.toDouble()))
        return {};
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const QJsonValue encoded = object.value(dataMember);
        if (object.size() == 1 && encoded.isString()) {
            const auto decoded =
                QByteArray::fromBase64Encoding(encoded.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                return *decoded;
        }
    }
    return value.toVariant();
}

} // namespace

JsonFileUserDefaults::JsonFileUserDefaults(QString filePath, ProblemReport reportProblem)
    : m_filePath(std::move(filePath)), m_reportProblem(std::move(reportProblem))
{
    load();
}

QString JsonFileUserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kelvra/settings.json");
}

void JsonFileUserDefaults::storeObject(const QString& key, const QVariant& value)
{
    // Kept as the file will read it back, so this session and the next agree.
    const QVariant stored = fromJson(toJson(value));
    if (stored.isValid())
        m_stored.insert(key, stored);
    else
        m_stored.remove(key);
    save();
}

void JsonFileUserDefaults::removeStoredObject(const QString& key)
{
    if (m_stored.remove(key) > 0)
        save();
}

void JsonFileUserDefaults::load()
{
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return; // a first launch
    QFile file(m_filePath);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        setAside(QStringLiteral("cannot be read (%1)").arg(info.isDir() ? QStringLiteral("it is a folder") : file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setAside(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        setAside(QStringLiteral("is not valid JSON (%1 at byte %2)").arg(error.errorString(), QString::number(error.offset)));
        return;
    }
    if (!document.isObject()) {
        setAside(QStringLiteral("holds no JSON object"));
        return;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QVariant value = fromJson(it.value());
        if (value.isValid())
            m_stored.insert(it.key(), value);
    }
}

void JsonFileUserDefaults::setAside(const QString& reason)
{
    const QString stem = m_filePath + QStringLiteral(".broken-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = stem + QLatin1Char('-') + QString::number(n);
    if (QDir().rename(m_filePath, target)) {
        report(QStringLiteral("settings file %1 %2; kept as %3, using the default settings")
                   .arg(m_filePath, reason, target));
        return;
    }
    m_memoryOnly = true;
    report(QStringLiteral("settings file %1 %2 and cannot be set aside; using the default settings, "
                          "changes are not saved in this session")
               .arg(m_filePath, reason));
}

void JsonFileUserDefaults::save()
{
    if (m_memoryOnly)
        return;
    QJsonObject object;
    for (auto it = m_stored.cbegin(); it != m_stored.cend(); ++it)
        object.insert(it.key(), toJson(it.value()));
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0 && file.commit();
    if (!written)
        report(QStringLiteral("settings file %1 could not be written (%2)").arg(m_filePath, file.errorString()));
}

void JsonFileUserDefaults::report(const QString& problem) const
{
    if (m_reportProblem)
        m_reportProblem(problem);
}

} // namespace kelvra
