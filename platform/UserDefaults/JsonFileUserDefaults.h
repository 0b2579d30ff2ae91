#pragma once

#include "platform/UserDefaults/UserDefaults.h"

#include <functional>

namespace kelvra {

// User defaults kept in one JSON file: an object from key to value, with
// data as {"data": "<base64>"}. Every change rewrites the whole file through
// QSaveFile, so a crash leaves either the old or the new file, never half.
//
// The file is the user's and any tool can write it. One that cannot be read
// or is no JSON object is renamed aside ("settings.json.broken-<time>"), kept
// for the user, and the defaults are used. If it cannot be renamed either,
// changes stay in memory for this session rather than overwrite it. Values of
// the wrong type are kept as they are and read through UserDefaults'
// conversions.
class JsonFileUserDefaults final : public UserDefaults {
public:
    // Receives one line per problem met (file set aside, write failed); the
    // application logs it.
    using ProblemReport = std::function<void(const QString& problem)>;

    explicit JsonFileUserDefaults(QString filePath, ProblemReport reportProblem = {});

    // $XDG_CONFIG_HOME/kelvra/settings.json (~/.config when XDG_CONFIG_HOME is unset).
    static QString standardFilePath();

    const QString& filePath() const { return m_filePath; }
    // True when a broken file could not be set aside: nothing is written.
    bool keepsChangesInMemoryOnly() const { return m_memoryOnly; }

protected:
    QVariant storedObject(const QString& key) const override { return m_stored.value(key); }
    void storeObject(const QString& key, const QVariant& value) override;
    void removeStoredObject(const QString& key) override;

private:
    void load();
    void setAside(const QString& reason);
    void save();
    void report(const QString& problem) const;

    QString m_filePath;
    ProblemReport m_reportProblem;
    QVariantMap m_stored;
    bool m_memoryOnly = false;
};

} // namespace kelvra
