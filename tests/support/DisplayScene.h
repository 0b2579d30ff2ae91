#pragma once

#include "platform/Window/WindowKind.h"
#include "tests/support/WaitUntil.h"

#include <QBitmap>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QProcess>
#include <QStringList>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <memory>

// A known scene on a real X display, for the tests of the real display and
// the preview tools: windows shown and painted, a plain backdrop, a
// compositing manager on demand, and the screen as the X server shows it.
namespace kelvra::test {

// Makes sure that the X server has carried out every request this process
// sent so far: a request that it answers comes back only after them.
inline void syncWithServer()
{
    QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1, 1);
}

// Waits until the window is mapped and has been painted on screen: once it
// is exposed it is painted at once, and the server has drawn that picture
// when it answers the next request.
inline bool waitUntilShown(QWidget& window)
{
    if (!waitUntil([&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); }))
        return false;
    QCoreApplication::processEvents();
    window.repaint();
    syncWithServer();
    QCoreApplication::processEvents();
    return true;
}

// The whole primary screen as the X server shows it now.
inline QImage rootGrab()
{
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Gives a widget a plain background of one colour.
inline void fillWithColor(QWidget& widget, const QColor& color)
{
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
}

// A plain frameless window of one colour, shown: something known for
// translucent windows to show over (a compositor does not draw the root's
// own background colour).
inline std::unique_ptr<QWidget> backdropWindow(const QColor& color, const QRect& geometry)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    fillWithColor(*window, color);
    window->setGeometry(geometry);
    window->show();
    waitUntilShown(*window);
    return window;
}

// A window's shape with rounded corners, for QWidget::setMask: how a program
// that draws its own rounded frame shapes its window on X11.
inline QBitmap roundedShape(const QSize& size, int radius)
{
    QBitmap shape(size);
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setBrush(Qt::color1);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRect(QPoint(0, 0), size), radius, radius);
    return shape;
}

// A compositing manager while it lives: xcompmgr without shadows of its own
// by default, or with the options given ("-c": soft shadows, as a desktop
// shows windows).
class Compositor {
public:
    explicit Compositor(const QStringList& options = {QStringLiteral("-n")})
    {
        m_process.start(QStringLiteral("xcompmgr"), options);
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

} // namespace kelvra::test
