#pragma once

#include "tests/support/DisplayScene.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cstdio>

// What the kit's preview sections share: waiting for the real windows to be
// on screen, grabbing them as the X server shows them, and writing PNGs.
namespace kelvra::preview {

inline void settle(int milliseconds = 150)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

inline void showAndWait(QWidget& window)
{
    window.show();
    test::waitUntilShown(window);
    settle(250);
}

// One window as the X server shows it, wherever the window manager put it.
inline QImage screenshot(const QWidget& window)
{
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen->grabWindow(window.winId()).toImage();
}

// A part of the screen, in Qt's global coordinates, as the X server shows it.
inline QImage screenshot(const QRect& area)
{
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect local = area.translated(-screen->geometry().topLeft());
    return screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
}

inline void write(const QImage& image, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    if (image.save(path))
        std::fprintf(stderr, "wrote %s (%dx%d)\n", qPrintable(path), image.width(), image.height());
    else
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

// Nearest-neighbour enlargement, for small images a person looks at.
inline QImage magnified(const QImage& image, int factor)
{
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

using test::backdropWindow;
using test::Compositor;
using test::fillWithColor;

} // namespace kelvra::preview
