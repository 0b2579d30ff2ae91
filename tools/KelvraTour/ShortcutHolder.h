#pragma once

#include "app/Hotkey/HotkeyManager.h"
#include "core/Settings/HotkeySpec.h"
#include "platform/Hotkey/X11HotkeyBackend.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <memory>

// Another program that holds a global shortcut, so that Kelvra's
// registration of it is refused as on a real desktop: the tour starts itself
// again with kHoldOption, and that process grabs Meta+Alt+K until it is ended.
namespace kelvra::tour {

inline constexpr char kHoldOption[] = "--hold-control-option-k";
inline constexpr HotkeySpec controlOptionK{40, CarbonModifiers::control | CarbonModifiers::option};

// In the helper process: grabs the shortcut, says "held", and waits.
inline int holdShortcut()
{
    HotkeyManager manager(std::make_unique<X11HotkeyBackend>());
    if (manager.registerSpec(controlOptionK, HotkeyManager::Slot::capture))
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// In the tour: the helper process, running once the shortcut is held.
class ShortcutHolder {
public:
    ShortcutHolder()
    {
        m_process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHoldOption)});
        m_held = m_process.waitForReadyRead(10'000) && m_process.readAll().startsWith("held");
    }
    ~ShortcutHolder()
    {
        m_process.kill();
        m_process.waitForFinished(5'000);
    }
    ShortcutHolder(const ShortcutHolder&) = delete;
    ShortcutHolder& operator=(const ShortcutHolder&) = delete;

    bool held() const { return m_held; }

private:
    QProcess m_process;
    bool m_held = false;
};

} // namespace kelvra::tour
