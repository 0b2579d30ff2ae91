// Kelvra's entry point: a tray application without a main window.
#include "app/Support/Logo.h"
#include "app/Support/UnixSignalWatcher.h"
#include "platform/Text/OpenMpThreadLimit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

int main(int argc, char** argv)
{
    kelvra::restartWithOpenMpThreadLimit(argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvra"));
    QApplication::setApplicationVersion(QStringLiteral(KELVRA_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    kelvra::UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &kelvra::UnixSignalWatcher::terminationRequested, &app,
                     [] { QApplication::quit(); });

    QMenu menu;
    QAction* quit = menu.addAction(QStringLiteral("Quit Kelvra"));
    QObject::connect(quit, &QAction::triggered, &app, [] { QApplication::quit(); });

    QSystemTrayIcon tray(kelvra::Logo::statusImage(18));
    tray.setToolTip(QStringLiteral("Kelvra"));
    tray.setContextMenu(&menu);
    tray.show();

    return QApplication::exec();
}
