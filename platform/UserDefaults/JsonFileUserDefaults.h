#pragma once

#include "platform/UserDefaults/UserDefaults.h"
#include "support/AtomicFile.h"

#include <QMetaObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace kelvra {

// User defaults kept in one JSON file: an object from key to value, with
// data as {"data": "<base64>"}. Reads are answered from memory. A change
// hands the file over to a writer thread of its own, which rewrites the whole
// file atomically (a crash leaves either the old or the new file, never half);
// it writes at most once every 200 ms, and changes made meanwhile are written
// together by its next write, so a slider dragged for a second costs a few
// writes, not one per step (a crash loses at most the last 200 ms). The
// latest state reaches the file at flush(), at destruction and when the
// application is about to quit (which a SIGTERM turns into).
//
// The file is the user's and any tool can write it. It is read only when it
// is a regular file of at most 1 MB (never waiting on a pipe). A symbolic
// link there, as dotfile managers make, is followed to the regular file it
// names: that file is read and written, replaced atomically in its own
// folder, and the link stays. A file that is none of these (a link to
// nothing or to a folder, a pipe), that cannot be read or is no JSON object
// is renamed aside ("settings.json.broken-<time>"), kept for the user, and
// the defaults are used. If it cannot be renamed either,
// changes stay in memory for this session rather than overwrite it. Values of
// the wrong type are kept as they are and read through UserDefaults'
// conversions. A write that fails keeps the values in memory, is reported
// (once until a write succeeds again) and is tried again with the next change.
class JsonFileUserDefaults final : public UserDefaults {
public:
    // Receives one line per problem met (file set aside, write failed); the
    // application logs it. Called on the main thread or on the writer thread:
    // it must be safe to call from either.
    using ProblemReport = std::function<void(const QString& problem)>;

    // A settings file above this size is no settings file: it is set aside
    // unread.
    static constexpr std::int64_t maximumFileBytes = 1024 * 1024;

    // `disk` is how the file reaches the disk; tests act out a full one.
    explicit JsonFileUserDefaults(QString filePath, ProblemReport reportProblem = {},
                                  DiskCalls disk = DiskCalls::system());
    // Finishes a pending write.
    ~JsonFileUserDefaults() override;
    JsonFileUserDefaults(const JsonFileUserDefaults&) = delete;
    JsonFileUserDefaults& operator=(const JsonFileUserDefaults&) = delete;

    // $XDG_CONFIG_HOME/kelvra/settings.json (~/.config when XDG_CONFIG_HOME is unset).
    static QString standardFilePath();

    const QString& filePath() const { return m_filePath; }
    // The file read and written: filePath(), or the regular file a link
    // there names.
    const QString& targetPath() const { return m_targetPath; }
    // True when a broken file could not be set aside: nothing is written.
    bool keepsChangesInMemoryOnly() const { return m_memoryOnly; }

    // Waits until every change made so far is in the file (or its write has
    // failed and been reported).
    void flush();
    // How many times the file has been written (or a write tried) so far.
    int writeCount() const;

protected:
    QVariant storedObject(const QString& key) const override { return m_stored.value(key); }
    void storeObject(const QString& key, const QVariant& value) override;
    void removeStoredObject(const QString& key) override;

private:
    class Writer;

    void load();
    void setAside(const QString& reason);
    void report(const QString& problem) const;

    QString m_filePath;
    QString m_targetPath;
    ProblemReport m_reportProblem;
    // Changed on the main thread only, under the writer's lock, so that the
    // writer can take its copy at any time.
    QVariantMap m_stored;
    bool m_memoryOnly = false;
    std::unique_ptr<Writer> m_writer;
    QMetaObject::Connection m_flushAtQuit;
};

} // namespace kelvra
