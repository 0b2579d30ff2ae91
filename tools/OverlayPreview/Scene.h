#pragma once

#include "tools/KitPreview/PreviewSupport.h"

#include <QBitmap>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>

#include <memory>
#include <vector>

// A desktop for the overlay previews: a gradient wallpaper with a few
// windows on it, one of them rounded, as a user's screen might look.
namespace kelvra::preview {

// A frameless window painting a gradient over the whole screen.
class Wallpaper final : public QWidget {
public:
    explicit Wallpaper(const QRect& geometry) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(38, 70, 120));
        gradient.setColorAt(1, QColor(150, 80, 110));
        painter.fillRect(rect(), gradient);
    }
};

// An application window with a toolbar, a sidebar and lines of "text".
class AppWindow final : public QWidget {
public:
    AppWindow(const QString& title, const QRect& geometry, QColor accent, bool rounded = false)
        : QWidget(nullptr, rounded ? Qt::Window | Qt::FramelessWindowHint : Qt::Window), m_accent(accent)
    {
        setWindowTitle(title);
        setGeometry(geometry);
        if (rounded) {
            setMask(test::roundedShape(geometry.size(), radius));
        }
    }
    static constexpr int radius = 14;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(246, 246, 248));
        painter.fillRect(0, 0, width(), 38, m_accent);
        painter.fillRect(0, 38, 150, height() - 38, QColor(232, 232, 236));
        for (int y = 60; y < height() - 20; y += 22)
            painter.fillRect(170, y, std::min(width() - 200, 120 + (y * 37) % 260), 8, QColor(120, 120, 130));
    }

private:
    QColor m_accent;
};

struct Desktop {
    Desktop()
    {
        for (QScreen* screen : QGuiApplication::screens())
            wallpapers.push_back(std::make_unique<Wallpaper>(screen->geometry()));
        for (auto& wallpaper : wallpapers)
            showAndWait(*wallpaper);
        // Laid out on the primary screen's points, so a scale-2 display
        // shows the same desktop.
        const QSizeF screen = QGuiApplication::primaryScreen()->size();
        const auto part = [&](double x, double y, double w, double h) {
            return QRectF(x * screen.width(), y * screen.height(), w * screen.width(), h * screen.height()).toRect();
        };
        windows.push_back(
            std::make_unique<AppWindow>(QStringLiteral("Notes"), part(0.06, 0.15, 0.27, 0.35), QColor(250, 200, 70)));
        windows.push_back(std::make_unique<AppWindow>(QStringLiteral("Inbox"), part(0.36, 0.22, 0.40, 0.48),
                                                      QColor(70, 140, 230), true));
        for (auto& window : windows)
            showAndWait(*window);
        settle(300);
    }

    std::vector<std::unique_ptr<Wallpaper>> wallpapers;
    std::vector<std::unique_ptr<AppWindow>> windows;
};

// Moves the pointer to a point in Qt's global coordinates (points); the X
// server counts device pixels.
inline void movePointer(int x, int y)
{
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(int(x * ratio)), QString::number(int(y * ratio))});
    settle(100);
}

// Each screen as the X server shows it, side by side, top-aligned.
inline QImage allScreens()
{
    QCoreApplication::processEvents();
    const QRect virtualGeometry = QGuiApplication::primaryScreen()->virtualGeometry();
    QImage image(virtualGeometry.size() * QGuiApplication::primaryScreen()->devicePixelRatio(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (QScreen* screen : QGuiApplication::screens()) {
        QImage shot = screen->grabWindow(0).toImage();
        shot.setDevicePixelRatio(1);
        painter.drawImage((screen->geometry().topLeft() - virtualGeometry.topLeft()) * screen->devicePixelRatio(),
                          shot);
    }
    return image;
}

} // namespace kelvra::preview
