// Kelvra's entry point: a tray application without a main window.
#include "app/Support/UnixSignalWatcher.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <cstdio>

namespace {

QIcon trayImage()
{
    QPixmap pixmap(44, 44);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 90, 31), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A viewfinder: four corner brackets.
    const int a = 6, b = 38, l = 10;
    painter.drawPolyline(QPolygon({QPoint(a, a + l), QPoint(a, a), QPoint(a + l, a)}));
    painter.drawPolyline(QPolygon({QPoint(b - l, a), QPoint(b, a), QPoint(b, a + l)}));
    painter.drawPolyline(QPolygon({QPoint(b, b - l), QPoint(b, b), QPoint(b - l, b)}));
    painter.drawPolyline(QPolygon({QPoint(a + l, b), QPoint(a, b), QPoint(a, b - l)}));
    return QIcon(pixmap);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvra"));
    QApplication::setApplicationVersion(QStringLiteral(KELVRA_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    kelvra::UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &kelvra::UnixSignalWatcher::terminationRequested, &app, [] { QApplication::quit(); });

    QMenu menu;
    QAction* quit = menu.addAction(QStringLiteral("Quit Kelvra"));
    QObject::connect(quit, &QAction::triggered, &app, [] { QApplication::quit(); });

    QSystemTrayIcon tray(trayImage());
    tray.setToolTip(QStringLiteral("Kelvra"));
    tray.setContextMenu(&menu);
    tray.show();

    return QApplication::exec();
}
