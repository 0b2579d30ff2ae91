#include "support/RegularFile.h"

#include "support/AtomicFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device");
    return QStringLiteral("it is not a regular file");
}

} // namespace

RegularFileContents RegularFileContents::read(const QString& path, std::int64_t maximumBytes)
{
    using Outcome = RegularFileContents::Outcome;
    // Non-blocking, so that a pipe put in the file's place cannot hold the
    // program up before it is seen for what it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A folder on the way that is missing, or a file in its place: no file.
        if (error == ENOENT || error == ENOTDIR)
            return {Outcome::missing, {}, {}};
        if (error == ELOOP)
            return {Outcome::notARegularFile, {}, QStringLiteral("it is a link")};
        return {Outcome::unreadable, {}, systemErrorText(error)};
    }
    struct stat info {};
    RegularFileContents contents{Outcome::read, {}, {}};
    if (::fstat(fd, &info) != 0) {
        contents = {Outcome::unreadable, {}, systemErrorText(errno)};
    } else if (!S_ISREG(info.st_mode)) {
        contents = {Outcome::notARegularFile, {}, kindOf(info.st_mode)};
    } else if (info.st_size > maximumBytes) {
        contents = {Outcome::tooLarge, {}, QStringLiteral("it is larger than %1 bytes").arg(maximumBytes)};
    } else {
        // One byte more than the bound tells a file that grew meanwhile.
        contents.bytes.resize(qsizetype(maximumBytes) + 1);
        qsizetype total = 0;
        for (;;) {
            const ssize_t got = ::read(fd, contents.bytes.data() + total, std::size_t(contents.bytes.size() - total));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                contents = {Outcome::unreadable, {}, systemErrorText(errno)};
                break;
            }
            total += got;
            if (got == 0 || total == contents.bytes.size())
                break;
        }
        if (contents.outcome == Outcome::read && total > maximumBytes)
            contents = {Outcome::tooLarge, {}, QStringLiteral("it is larger than %1 bytes").arg(maximumBytes)};
        else if (contents.outcome == Outcome::read)
            contents.bytes.truncate(total);
    }
    ::close(fd);
    return contents;
}

} // namespace kelvra
