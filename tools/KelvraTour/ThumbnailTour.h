#pragma once

#include "app/Thumbnail/ThumbnailCardManager.h"
#include "tools/KelvraTour/PinTour.h"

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
        const Rect both(primary.frame.minX(), std::min(primary.frame.minY(), second.frame.minY()),
                        second.frame.maxX() - primary.frame.minX(),
                        std::max(primary.frame.maxY(), second.frame.maxY()) - std::min(primary.frame.minY(), second.frame.minY()));
        preview::write(preview::screenshot(CoordinateSpaces::toQt(both).toAlignedRect()).scaled(1600, 600, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                       out, QStringLiteral("thumbnails-second-monitor.png"));
        manager.closeAll();
        preview::settle(400);
    }
    return ok;
}

} // namespace kelvra::tour
