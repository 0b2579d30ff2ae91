#pragma once

#include <QString>

#include <functional>

namespace kelvra {

// What the permission window, the welcome window and the settings window do
// about screen access: start the program anew, so that a server that now
// lets it read the screen is asked again from a clean start. X11 has no
// settings page for screen access to open.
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

    explicit Permissions(Relaunch relaunch);

    // Releases the guard, starts the new instance, and quits in every case;
    // a failed start is logged in "app".
    void relaunch() const;

private:
    Relaunch m_relaunch;
};

} // namespace kelvra
