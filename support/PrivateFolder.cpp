/*
 * Finds or makes a folder for this user's own files: runtime() tries its candidates in order and
 * hands each fallback to ensure(), which creates first and judges afterwards.
 */
#include "support/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvra::PrivateFolder {

std::optional<QString> ensure(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return std::nullopt;
    // lstat looks at the name itself, so a link to a directory fails S_ISDIR below instead of
    // passing as its target.
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0)
        return std::nullopt;
    // Mode 0700 passes; 0750 and 0701 fail.
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return std::nullopt;
    return path;
}

std::optional<QString> runtime()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty())
        return xdg;
    if (auto temporary = ensure(QDir::tempPath() + QStringLiteral("/kelvra-%1").arg(::getuid())))
        return temporary;
    // Anyone may make a name in the shared temporary folder first; the
    // user's own cache folder is out of their reach.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // ensure() makes one level only, so the parents must exist first.
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return std::nullopt;
    return ensure(cache + QStringLiteral("/kelvra"));
}

} // namespace kelvra::PrivateFolder
