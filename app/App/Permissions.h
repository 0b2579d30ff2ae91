#pragma once

#include <QString>

#include <functional>

namespace kelvra {

// What the permission window, the welcome window and the settings window do
// about screen access beyond asking for it: open the desktop's settings page
// for it, and start the program anew so that a new grant applies.
class Permissions final {
public:
    using Action = std::function<void()>;
    // Starts the program at the path with no arguments, without waiting;
    // whether it started.
    using Starter = std::function<bool(const QString& program)>;

    struct Relaunch {
        // Gives up the single-instance name first, or the new instance would
        // hand itself over to this one and exit. May be empty.
        Action releaseInstanceGuard;
        Starter start;
        // The program's normal termination, which also releases its key
        // grabs.
        Action quit;
        QString program;
    };

    // This program: QProcess::startDetached of its own executable, then the
    // application's quit, queued so it works from inside any handler.
    static Relaunch standardRelaunch(Action releaseInstanceGuard);

    // `openSettings` opens the desktop's screen-recording settings; X11 has
    // no such page, so the program passes nothing and the call does nothing
    // (and reports nothing).
    explicit Permissions(Relaunch relaunch, Action openSettings = {});

    void openScreenCaptureSettings() const;
    // Releases the guard, starts the new instance, and quits in every case;
    // a failed start is logged in "app".
    void relaunch() const;

private:
    Relaunch m_relaunch;
    Action m_openSettings;
};

} // namespace kelvra
