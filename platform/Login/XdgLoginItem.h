#pragma once

#include "platform/Login/LoginItem.h"

#include <QString>
#include <QStringList>

namespace kelvra {

// The login item as the desktop keeps it: an autostart entry "kelvra.desktop"
// in the user's autostart folder ($XDG_CONFIG_HOME/autostart). Switching off
// removes the entry, or hides it with Hidden=true where the system's
// autostart folders ($XDG_CONFIG_DIRS) hold an entry of that name, which
// would otherwise start the program anyway. The folders are looked up on
// every call, so a changed environment takes effect at once.
class XdgLoginItem final : public LoginItem {
public:
    static constexpr QLatin1StringView entryName{"kelvra.desktop"};

    // `executable` is the program the entry starts, as an absolute path.
    explicit XdgLoginItem(QString executable);

    // On: the user's entry exists, is a desktop entry, and is neither hidden
    // nor disabled.
    bool isEnabled() const override;
    void setEnabled(bool on) override;

    // $XDG_CONFIG_HOME/autostart (~/.config/autostart when unset).
    static QString userFolder();
    // The autostart folders of $XDG_CONFIG_DIRS (/etc/xdg when unset).
    static QStringList systemFolders();
    QString entryPath() const;

    // The entry's text; `hidden` marks it Hidden=true.
    QByteArray entryText(bool hidden) const;

private:
    bool systemEntryExists() const;
    void write(bool hidden) const;

    QString m_executable;
};

} // namespace kelvra
