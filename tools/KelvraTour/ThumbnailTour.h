#pragma once

#include "app/Thumbnail/ThumbnailButton.h"
#include "app/Thumbnail/ThumbnailCardManager.h"
#include "app/Thumbnail/ThumbnailControls.h"
#include "app/Thumbnail/ThumbnailView.h"
#include "tools/KelvraTour/PinTour.h"

#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace kelvra::tour {

// A capture of `points` on `screen`, at the screen's pixels per point.
inline CaptureResult tourCapture(const Screen& screen, Size points, const QString& title)
{
    CaptureResult result;
    result.scale = screen.backingScaleFactor;
    result.image = capturePicture(int(points.width * result.scale), int(points.height * result.scale), result.scale, title);
    result.screen = screen;
    result.sourceRect = Rect(screen.frame.minX() + 100, screen.frame.minY() + 100, points.width, points.height);
    return result;
}

// The bottom right of a screen (global points), with `height` points of it.
// A plain desktop over a screen; a little short of it, as a window the size
// of a whole screen is raised above every other by the window manager.
inline std::unique_ptr<QWidget> desktopOn(const Screen& screen, const QColor& color)
{
    return preview::backdropWindow(color, CoordinateSpaces::toQt(screen.frame).toRect().adjusted(0, 30, 0, 0));
}

inline QImage screenCorner(const Screen& screen, double width, double height)
{
    preview::settle(400);
    const Rect corner(screen.visibleFrame.maxX() - width, screen.visibleFrame.minY(), width, height);
    return preview::screenshot(CoordinateSpaces::toQt(corner).toAlignedRect());
}

// Every monitor as the X server shows it, each at its pixels' place in the
// root. Qt keeps a screen's top-left corner in pixels and scales only its
// size, so at two pixels per point one grab of the screens' points would
// reach past the first monitor's pixels by the second's point offset.
inline QImage wholeDisplay()
{
    QRect pixels;
    for (QScreen* screen : QGuiApplication::screens())
        pixels |= QRect(screen->geometry().topLeft(), screen->geometry().size() * screen->devicePixelRatio());
    QImage whole(pixels.size(), QImage::Format_RGB32);
    whole.fill(Qt::black);
    QPainter painter(&whole);
    for (QScreen* screen : QGuiApplication::screens()) {
        QImage grab = screen->grabWindow(0).toImage();
        grab.setDevicePixelRatio(1);
        painter.drawImage(screen->geometry().topLeft() - pixels.topLeft(), grab);
    }
    return whole;
}

// thumbnails-two.png: two cards stacked at the bottom right, the newer
// lowest; thumbnails-five.png: five cards of different shapes, the sixth
// having pushed the oldest out; thumbnails-hovered.png: the newest card
// hovered; thumbnails-second-monitor.png (with --two-monitors): cards on
// each screen, stacked apart.
inline bool thumbnails(const QString& out)
{
    CaptureWindowTour tour;
    tour.settings->setThumbnailTimeout(0);
    ThumbnailCardManager manager(tour.outputs(), nullptr);
    const std::vector<Screen> screens = Screen::screens();
    const Screen primary = screens.front();
    const auto desktop = desktopOn(primary, QColor(86, 104, 132));
    bool ok = true;

    manager.show(tourCapture(primary, {800, 500}, QStringLiteral("First")));
    manager.show(tourCapture(primary, {640, 480}, QStringLiteral("Second")));
    preview::write(screenCorner(primary, 300, 400), out, QStringLiteral("thumbnails-two.png"));
    ok = ok && manager.cards().size() == 2;

    const Size shapes[] = {{1200, 300}, {300, 900}, {120, 60}, {1000, 700}};
    for (int i = 0; i < 4; ++i)
        manager.show(tourCapture(primary, shapes[i], QStringLiteral("Card %1").arg(i + 3)));
    preview::write(screenCorner(primary, 300, 1000), out, QStringLiteral("thumbnails-five.png"));
    ok = ok && manager.cards().size() == 5;

    manager.setHovered(manager.cards().back());
    preview::write(screenCorner(primary, 300, 260), out, QStringLiteral("thumbnails-hovered.png"));
    manager.setHovered(nullptr);
    manager.closeAll();
    preview::settle(400);

    if (screens.size() > 1) {
        const Screen& second = screens[1];
        const auto secondDesktop = desktopOn(second, QColor(104, 86, 120));
        manager.show(tourCapture(primary, {800, 500}, QStringLiteral("On the first")));
        manager.show(tourCapture(second, {800, 600}, QStringLiteral("On the second")));
        manager.show(tourCapture(second, {500, 800}, QStringLiteral("Second again")));
        preview::settle(400);
        preview::write(wholeDisplay().scaled(1600, 600, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                       out, QStringLiteral("thumbnails-second-monitor.png"));
        manager.closeAll();
        preview::settle(400);
    }
    return ok;
}

// thumbnail-card-hovered.png: a card under the pointer with its control
// row; thumbnail-card-menu.png: its menu after a right click;
// thumbnail-card-button-tooltip.png: the pointer on the Pin button with
// its tooltip; thumbnail-card-dragging-compositor.png: under xcompmgr -c, a
// card faded while an xdotool drag of it runs.
inline bool thumbnailCard(const QString& out)
{
    CaptureWindowTour tour;
    tour.settings->setThumbnailTimeout(0);
    ThumbnailCardManager manager(tour.outputs(), nullptr);
    const Screen primary = Screen::screens().front();
    const auto desktop = desktopOn(primary, QColor(86, 104, 132));
    bool ok = true;

    manager.show(tourCapture(primary, {800, 500}, QStringLiteral("Hovered")));
    ThumbnailCard* card = manager.cards().back();
    preview::settle(400);
    const QPoint centre = card->geometry().center();
    QProcess::execute(QStringLiteral("xdotool"), QStringList{"mousemove"} + at(centre));
    ok = ok && test::waitUntil([&] { return manager.hovered() == card; });
    preview::write(screenCorner(primary, 300, 220), out, QStringLiteral("thumbnail-card-hovered.png"));

    // Its menu after a right click; the card sits in the corner, so the
    // menu opens above and to the left of the pointer.
    QProcess::execute(QStringLiteral("xdotool"), QStringList{"mousemove"} + at(centre) + QStringList{"click", "3"});
    ok = ok && test::waitUntil([] { return QApplication::activePopupWidget() != nullptr; });
    preview::write(screenCorner(primary, 520, 480), out, QStringLiteral("thumbnail-card-menu.png"));
    for (int tries = 0; tries < 3 && QApplication::activePopupWidget(); ++tries) {
        QProcess::execute(QStringLiteral("xdotool"), {"key", "Escape"});
        test::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }, 2'000);
    }

    const QWidget& pinButton = *card->view().controls().buttons()[2];
    const QPoint onPin = pinButton.mapToGlobal(pinButton.rect().center());
    QProcess::execute(QStringLiteral("xdotool"), QStringList{"mousemove"} + at(onPin));
    preview::settle(1500);
    preview::write(screenCorner(primary, 300, 260), out, QStringLiteral("thumbnail-card-button-tooltip.png"));

    {
        const test::Compositor compositor({QStringLiteral("-c")});
        ok = ok && compositor.started();
        QProcess::execute(QStringLiteral("xdotool"), QStringList{"mousemove"} + at(centre));
        preview::settle(300);
        QImage during;
        // The picture is taken from inside the drag's own event loop.
        QTimer::singleShot(1200, [&] { during = preview::screenshot(CoordinateSpaces::toQt(Rect(primary.visibleFrame.maxX() - 700, primary.visibleFrame.minY(), 700, 400)).toAlignedRect()); });
        QProcess drag;
        drag.start(QStringLiteral("xdotool"), QStringList{"mousedown", "1", "sleep", "0.2", "mousemove", "--sync"} +
                                                  at(centre - QPoint(60, 20)) + QStringList{"sleep", "0.2", "mousemove"} +
                                                  at(centre - QPoint(200, 80)) + QStringList{"sleep", "2", "mouseup", "1"});
        test::waitUntil([&] { return drag.state() == QProcess::NotRunning; }, 20'000);
        ok = ok && !during.isNull();
        preview::write(during, out, QStringLiteral("thumbnail-card-dragging-compositor.png"));
        manager.closeAll();
        preview::settle(400);
    }
    return ok;
}

} // namespace kelvra::tour
