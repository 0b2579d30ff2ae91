#include "support/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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
int createTemporary(const QByteArray& folder, const QByteArray& name, QByteArray& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "/." + name + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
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

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& data)
{
    if (const auto failed = AtomicFile().write(path, data))
        return failed->description;
    return std::nullopt;
}

} // namespace kelvra
