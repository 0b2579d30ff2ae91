/*
 * Restarts the program through replaceable steps: standardRelaunch() fills them with the real
 * process calls, and relaunch() runs them in order: guard, start, quit.
 */
#include "app/App/Permissions.h"

#include "support/Log.h"

#include <QCoreApplication>
#include <QProcess>

namespace kelvra {

Permissions::Relaunch Permissions::standardRelaunch(Action releaseInstanceGuard)
{
    // The values follow the struct's member order. The application object must already exist,
    // since its path is read here.
    return Relaunch{
        std::move(releaseInstanceGuard),
        [](const QString& program) { return QProcess::startDetached(program, {}); },
        [] { QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection); },
        QCoreApplication::applicationFilePath(),
    };
}

Permissions::Permissions(Relaunch relaunch) : m_relaunch(std::move(relaunch)) {}

void Permissions::relaunch() const
{
    if (m_relaunch.releaseInstanceGuard)
        m_relaunch.releaseInstanceGuard();
    // An empty starter counts as a failed start.
    if (!m_relaunch.start || !m_relaunch.start(m_relaunch.program))
        Log::error(Log::app(), "relaunch: could not start %s", m_relaunch.program);
    if (m_relaunch.quit)
        m_relaunch.quit();
}

} // namespace kelvra
