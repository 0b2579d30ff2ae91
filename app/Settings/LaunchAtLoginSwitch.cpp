/*
 * Connects a switch to the login item and undoes the switch when the change fails.
 */
#include "app/Settings/LaunchAtLoginSwitch.h"

#include "app/Settings/Switch.h"

#include <QPointer>
#include <QSignalBlocker>

namespace kelvra {

void bindLaunchAtLogin(Switch& control, std::shared_ptr<LaunchAtLogin> launchAtLogin, bool initial)
{
    {
        const QSignalBlocker blocker(control);
        control.setChecked(initial);
    }
    QPointer<Switch> guarded(&control);
    QObject::connect(&control, &Switch::toggled, &control, [guarded, launchAtLogin](bool on) {
        try {
            launchAtLogin->set(on);
        } catch (const LoginItemError&) {
            // The repeat ends here: setChecked with the state already shown sends no further
            // toggled.
            if (guarded)
                guarded->setChecked(launchAtLogin->isEnabled());
        }
    });
}

} // namespace kelvra
