#include "support/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace {

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

FileWriteFailure failure(const char* step, int error, const QString& path)
{
    return FileWriteFailure{error,
                            QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(step), path, systemErrorText(error))};
}

// A new file beside the target that nobody else opens: created exclusively,
// never through a link, with the permissions new files get here.
QByteArray temporaryName(const QByteArray& folder, const QByteArray& name)
{
    return folder + "/." + name + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

int createTemporary(const QByteArray& folder, const QByteArray& name, QByteArray& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporaryName(folder, name);
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(const DiskCalls& calls, int fd, const QByteArray& data)
{
    const char* bytes = data.constData();
    std::size_t left = std::size_t(data.size());
    while (left > 0) {
        const ssize_t written = calls.write(fd, bytes, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) { // a device that takes nothing: as full as can be
            errno = ENOSPC;
            return false;
        }
        bytes += written;
        left -= std::size_t(written);
    }
    return true;
}

// Makes the rename itself survive a crash.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A file in the folder without a name: a crash before it is linked in leaves
// nothing behind. -1 where the file system has no such files (errno tells).
int createUnnamed(const QByteArray& folder)
{
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Whether a failure to make an unnamed file means the folder cannot have one
// (the named way is tried then) rather than that nothing can be written.
bool unnamedUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

// Gives an unnamed file a name, never replacing anything there.
int linkUnnamed(int fd, const QByteArray& target)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return -1;
    // No /proc: AT_EMPTY_PATH links the descriptor itself where allowed.
    return ::linkat(fd, "", AT_FDCWD, target.constData(), AT_EMPTY_PATH);
}

// Gives the temporary file the target's name where nothing has it yet.
int linkWithoutReplacing(const QByteArray& temporary, const QByteArray& target)
{
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without RENAME_NOREPLACE: link() never replaces either.
    if (::link(temporary.constData(), target.constData()) != 0)
        return -1;
    ::unlink(temporary.constData());
    return 0;
}

} // namespace

DiskCalls DiskCalls::system()
{
    return DiskCalls{[](int fd, const void* bytes, size_t size) { return ::write(fd, bytes, size); },
                     [](int fd) { return ::fsync(fd); }};
}

QString systemErrorText(int error)
{
    char buffer[256];
    // The GNU strerror_r: returns the text, which may or may not be the buffer.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

std::optional<FileWriteFailure> AtomicFile::write(const QString& path, const QByteArray& data, Mode mode) const
{
    const QFileInfo info(path);
    const QByteArray folder = nativePath(info.absolutePath());
    const int unnamed = createUnnamed(folder);
    if (unnamed >= 0)
        return writeUnnamed(unnamed, path, data, mode);
    if (!unnamedUnsupported(errno))
        return failure("cannot create a file in", errno, info.absolutePath());
    return writeNamed(path, data, mode);
}

std::optional<FileWriteFailure> AtomicFile::writeUnnamed(int fd, const QString& path, const QByteArray& data,
                                                         Mode mode) const
{
    const QFileInfo info(path);
    const QByteArray folder = nativePath(info.absolutePath());
    const QByteArray target = nativePath(info.absoluteFilePath());
    const auto abandon = [&](const char* step) {
        const int error = errno;
        ::close(fd);
        return failure(step, error, path);
    };
    struct stat old {};
    if (mode == Mode::replace && ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    if (!writeAll(m_calls, fd, data) || m_calls.fsync(fd) != 0)
        return abandon("cannot write");
    if (mode == Mode::createNew) {
        if (linkUnnamed(fd, target) != 0)
            return abandon("cannot write");
    } else {
        // A name can only be linked where none is, so the whole file gets a
        // hidden one for the moment of the rename that replaces the old.
        QByteArray temporary;
        int linked = -1;
        for (int attempt = 0; attempt < 100 && linked != 0; ++attempt) {
            temporary = temporaryName(folder, nativePath(info.fileName()));
            linked = linkUnnamed(fd, temporary);
            if (linked != 0 && errno != EEXIST)
                break;
        }
        if (linked != 0)
            return abandon("cannot write");
        if (::rename(temporary.constData(), target.constData()) != 0) {
            const int error = errno;
            ::unlink(temporary.constData());
            ::close(fd);
            return failure("cannot write", error, path);
        }
    }
    if (::close(fd) != 0) {
        const int error = errno;
        if (mode == Mode::createNew)
            ::unlink(target.constData());
        return failure("cannot write", error, path);
    }
    syncFolder(folder);
    return std::nullopt;
}

std::optional<FileWriteFailure> AtomicFile::writeNamed(const QString& path, const QByteArray& data, Mode mode) const
{
    const QFileInfo info(path);
    const QByteArray folder = nativePath(info.absolutePath());
    const QByteArray target = nativePath(info.absoluteFilePath());
    QByteArray temporary;
    const int fd = createTemporary(folder, nativePath(info.fileName()), temporary);
    if (fd < 0)
        return failure("cannot create a file in", errno, info.absolutePath());

    const auto abandon = [&](const char* step) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        return failure(step, error, path);
    };
    // A file replaced keeps its permissions (a link's are not looked at).
    struct stat old {};
    if (mode == Mode::replace && ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    if (!writeAll(m_calls, fd, data))
        return abandon("cannot write");
    if (m_calls.fsync(fd) != 0)
        return abandon("cannot write");
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure("cannot write", error, path);
    }
    const int renamed = mode == Mode::replace ? ::rename(temporary.constData(), target.constData())
                                              : linkWithoutReplacing(temporary, target);
    if (renamed != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure("cannot write", error, path);
    }
    syncFolder(folder);
    return std::nullopt;
}

std::vector<StaleTemporary> staleTemporaries(const QString& folder)
{
    static const QRegularExpression form(QStringLiteral("^\\.(.+)\\.tmp-[0-9a-z]{1,13}$"));
    std::vector<StaleTemporary> found;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : files) {
        const QRegularExpressionMatch match = form.match(info.fileName());
        if (match.hasMatch() && !info.isSymLink())
            found.push_back(StaleTemporary{info.absoluteFilePath(), match.captured(1)});
    }
    return found;
}

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& data)
{
    if (const auto failed = AtomicFile().write(path, data))
        return failed->description;
    return std::nullopt;
}

} // namespace kelvra
