#include "app/Thumbnail/DragFolder.h"

#include "support/Log.h"
#include "support/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelvra {

DragFolder DragFolder::standard()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return DragFolder(QDir(base).filePath(QLatin1String(name)));
}

std::optional<QString> DragFolder::ensure() const
{
    // The parents are the user's own (runtime or cache folder); only the
    // drag folder itself is made private here.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    std::optional<QString> folder = PrivateFolder::ensure(m_path);
    if (!folder)
        Log::error(Log::app(), "thumbnail drag folder refused: %s is not a private folder of this user", m_path);
    return folder;
}

void DragFolder::clear() const
{
    if (!QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink())
        return;
    const std::optional<QString> folder = ensure();
    if (!folder)
        return;
    const QDir dir(*folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // A link is removed itself; a real folder with what it holds, where
        // QDir again removes links inside it without following them.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace kelvra
