#pragma once

#include "platform/Window/WindowKind.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <memory>

// What the tests on the real display use to look at windows the way the X
// server and other programs see them.
namespace kelvra::test {

// Runs a program that needs nothing of this process's event loop and returns
// what it wrote; fails the test when it does not end well.
inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10'000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString xprop(const QWidget& window)
{
    return runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId())});
}

inline QString xwininfo(const QWidget& window)
{
    return runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
}

// The window that has the keyboard focus, as xdotool reads it.
inline qulonglong focusedWindow()
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed().toULongLong();
}

inline bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

// The whole primary screen as the X server shows it now.
inline QImage rootGrab()
{
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Waits until the window is mapped and has been painted on screen.
inline bool waitUntilShown(QWidget& window)
{
    return waitUntil([&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); }) &&
           (QCoreApplication::processEvents(), QThread::msleep(50), QCoreApplication::processEvents(), true);
}

// A plain frameless window of one colour, shown: something known for
// translucent windows to show over (a compositor does not draw the root's
// own background colour).
inline std::unique_ptr<QWidget> backdropWindow(const QColor& color, const QRect& geometry)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, color);
    window->setPalette(palette);
    window->setGeometry(geometry);
    window->show();
    waitUntilShown(*window);
    return window;
}

// A compositing manager (xcompmgr without shadows of its own) while it
// lives.
class Compositor {
public:
    Compositor()
    {
        m_process.start(QStringLiteral("xcompmgr"), {QStringLiteral("-n")});
        m_started = m_process.waitForStarted() && waitUntil([] { return compositorRunning(); });
    }
    ~Compositor()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
        waitUntil([] { return !compositorRunning(); });
    }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    bool started() const { return m_started; }

private:
    QProcess m_process;
    bool m_started = false;
};

// Whether two colours differ by at most `tolerance` in every channel.
inline bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace kelvra::test
