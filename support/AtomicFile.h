#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace kelvra {

// Why a file could not be written: the system's error number (0 when the
// failure is not the system's) and a description for the log, with the
// system's own words ("No space left on device").
struct FileWriteFailure {
    int error = 0;
    QString description;
};

// The calls that put bytes on disk. Tests replace them to act out a full
// disk where no small file system can be mounted.
struct DiskCalls {
    std::function<ssize_t(int fd, const void* bytes, size_t size)> write;
    std::function<int(int fd)> fsync;

    static DiskCalls system();
};

// The one way kelvra writes a file: the bytes go to a new temporary file in
// the target's folder; every write, the flush to disk and the close are
// checked; then the temporary file takes the target's name in one step. On
// any failure the temporary file is removed, the old file is left as it was
// and the system's reason is returned. The target's name is never followed
// through a link: a link there is replaced, never written through.
//
// Where the file system allows, the temporary file has no name until it is
// whole (O_TMPFILE), so a crash while writing leaves nothing behind. Else it
// is a hidden ".NAME.tmp-XXXX" beside the target, which a crash can leave:
// StaleTemporaries finds those.
class AtomicFile final {
public:
    enum class Mode {
        // The file replaces whatever had the name (keeping an old file's
        // permissions).
        replace,
        // The file takes the name only where nothing has it; otherwise the
        // write fails with EEXIST and nothing is touched.
        createNew,
    };

    explicit AtomicFile(DiskCalls calls = DiskCalls::system()) : m_calls(std::move(calls)) {}

    [[nodiscard]] std::optional<FileWriteFailure> write(const QString& path, const QByteArray& data,
                                                        Mode mode = Mode::replace) const;

private:
    std::optional<FileWriteFailure> writeUnnamed(int fd, const QString& path, const QByteArray& data, Mode mode) const;
    std::optional<FileWriteFailure> writeNamed(const QString& path, const QByteArray& data, Mode mode) const;

    DiskCalls m_calls;
};

// The hidden temporary files AtomicFile leaves in a folder when a crash comes
// between writing one and naming it, found by their form ".NAME.tmp-XXXX":
// plain files only (never a link), each with the name it was meant to take.
struct StaleTemporary {
    QString path;
    QString intendedName;
};
std::vector<StaleTemporary> staleTemporaries(const QString& folder);

// AtomicFile().write(path, data): the description of the failure, or nothing
// when the file was written.
[[nodiscard]] std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& data);

// The system's words for an error number.
QString systemErrorText(int error);

} // namespace kelvra
