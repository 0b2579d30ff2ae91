/*
 * Keeps the login state in one desktop entry file: switching writes, hides or removes it, and
 * reading the state parses that same file again, so nothing is cached in the object. setEnabled
 * chooses between write and removal, and both throw LoginItemError on failure. isEnabled never
 * throws by itself and answers false for a file it cannot open or parse.
 */
#include "platform/Login/XdgLoginItem.h"

#include "platform/Login/DesktopEntry.h"
#include "support/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvra {

namespace {

// An XDG variable as the base directory rules read it: unset, empty or
// relative counts as not set.
QString absoluteFromEnvironment(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? value : QString();
}

} // namespace

XdgLoginItem::XdgLoginItem(QString executable) : m_executable(std::move(executable)) {}

QString XdgLoginItem::userFolder()
{
    QString base = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/autostart");
}

QStringList XdgLoginItem::systemFolders()
{
    QStringList folders;
    // With "/opt/xdg:conf" the relative "conf" is dropped and only /opt/xdg/autostart remains.
    for (const QString& base : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(base))
            folders += base + QLatin1String("/autostart");
    }
    // Tests the result rather than the variable, so a value holding nothing but relative paths
    // gets the default too.
    if (folders.isEmpty())
        folders += QStringLiteral("/etc/xdg/autostart");
    return folders;
}

QString XdgLoginItem::entryPath() const { return userFolder() + u'/' + entryName; }

QByteArray XdgLoginItem::entryText(bool hidden) const
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Kelvra\n"
                                  "Exec=%1\n"
                                  "Terminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(DesktopEntry::quoteExecArgument(m_executable));
    // Appending is enough because the text has a single group, to which the last line still
    // belongs.
    if (hidden)
        text += QLatin1String("Hidden=true\n");
    return text.toUtf8();
}

bool XdgLoginItem::isEnabled() const
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto keys = DesktopEntry::parse(file.readAll());
    if (!keys)
        return false;
    // A missing key reads as an empty string, which matches neither word, so an entry without
    // these keys counts as on.
    return keys->value(QStringLiteral("Hidden")) != QLatin1String("true") &&
           keys->value(QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

void XdgLoginItem::setEnabled(bool on)
{
    if (on) {
        // Rewrites the whole entry, which also drops a Hidden=true left by an earlier switch-off.
        write(false);
        return;
    }
    if (systemEntryExists()) {
        write(true);
        return;
    }
    QFile file(entryPath());
    // A missing file already means off, so only a failed removal of an existing one is an error.
    if (file.exists() && !file.remove())
        throw LoginItemError(QStringLiteral("Could not remove %1: %2").arg(file.fileName(), file.errorString()));
}

bool XdgLoginItem::systemEntryExists() const
{
    const QStringList folders = systemFolders();
    return std::any_of(folders.begin(), folders.end(),
                       [](const QString& folder) { return QFileInfo::exists(folder + u'/' + entryName); });
}

void XdgLoginItem::write(bool hidden) const
{
    const QString folder = userFolder();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw LoginItemError(QStringLiteral("Could not create the autostart folder %1.").arg(folder));
    if (const std::optional<QString> failure = writeFileAtomically(entryPath(), entryText(hidden)))
        throw LoginItemError(*failure);
}

} // namespace kelvra
