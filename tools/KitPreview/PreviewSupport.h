#pragma once

#include "platform/Window/WindowKind.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>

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

inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

inline void showAndWait(QWidget& window)
{
    window.show();
    waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
    settle(300);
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

// A plain window of one colour, for translucent windows to show over: the
// root's own background is not drawn by every compositor.
inline std::unique_ptr<QWidget> backdrop(const QColor& color, const QRect& geometry)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, color);
    window->setPalette(palette);
    window->setGeometry(geometry);
    showAndWait(*window);
    return window;
}

// A compositing manager while it lives (xcompmgr, without shadows of its own).
class Compositor {
public:
    Compositor()
    {
        m_process.start(QStringLiteral("xcompmgr"), {QStringLiteral("-n")});
        m_process.waitForStarted();
        waitFor([] { return compositorRunning(); });
    }
    ~Compositor()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
        waitFor([] { return !compositorRunning(); });
    }

private:
    QProcess m_process;
};

} // namespace kelvra::preview
