#pragma once

#include "app/Pin/PinPanelManager.h"
#include "app/Pin/PinPanel.h"
#include "platform/Pasteboard/ClipboardPasteboard.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "tools/KelvraTour/CapturePicture.h"
#include "tools/KelvraTour/TourSupport.h"

#include <QProcess>

#include <algorithm>

namespace kelvra::tour {

// What the capture windows' scenarios share: settings over memory with the
// program's defaults, the real clipboard and save panel, the real toast.
struct CaptureWindowTour {
    std::unique_ptr<SettingsStore> settings = memorySettings();
    CaptureOutputs outputs() { return CaptureOutputs::desktop(*settings, std::make_shared<ClipboardPasteboard>()); }
};

// A frame of `size` points centred on the primary screen, in global points.
inline Rect centredOnScreen(Size size)
{
    const Rect screen = Screen::screens().front().frame;
    return Rect(screen.midX() - size.width / 2, screen.midY() - size.height / 2, size.width, size.height);
}

// The root's pixels around a window, `margin` points beyond it on every side.
inline QImage around(const QWidget& window, int margin)
{
    preview::settle(300);
    return preview::screenshot(window.geometry().adjusted(-margin, -margin, margin, margin));
}

// The four 40-point corners of a window in a picture taken `margin` points
// around it, side by side and magnified four times, to look at the outline.
inline QImage corners(const QImage& around, int marginPoints)
{
    // The picture is in device pixels.
    const int ratio = std::max(1, qRound(around.devicePixelRatio()));
    const int side = 40 * ratio, margin = marginPoints * ratio, inset = 8 * ratio;
    const int w = around.width() - 2 * margin, h = around.height() - 2 * margin;
    QImage joined(4 * side, side, QImage::Format_RGB32);
    QPainter painter(&joined);
    const QPoint origins[] = {{margin - inset, margin - inset}, {margin + w - side + inset, margin - inset},
                              {margin - inset, margin + h - side + inset},
                              {margin + w - side + inset, margin + h - side + inset}};
    for (int i = 0; i < 4; ++i) {
        QImage corner = around.copy(QRect(origins[i], QSize(side, side)));
        corner.setDevicePixelRatio(1);
        painter.drawImage(QPoint(i * side, 0), corner);
    }
    painter.end();
    return preview::magnified(joined, std::max(1, 4 / ratio));
}

// pin-active.png, pin-inactive.png: a 1600 × 1000 capture at scale 2 pinned
// in the middle of the screen, with the accent border while it has the focus
// and the dim one after another window took it; pin-menu.png: its menu after
// a right click, "Opacity" open; pin-zoomed-2x.png: zoomed
// to 2; pin-50-percent-compositor.png: at 50 % under xcompmgr -c;
// pin-window-rounded.png, pin-window-rounded-compositor.png: a window
// capture with rounded corners, cut to its outline without a compositor and
// blended with one, and their corners magnified (*-corners.png).
inline bool pin(const QString& out)
{
    CaptureWindowTour tour;
    PinPanelManager manager(tour.outputs());
    // The screen below the tray host's panel, whatever its size in points.
    const auto desktop = preview::backdropWindow(
        QColor(86, 104, 132), CoordinateSpaces::toQt(Screen::screens().front().frame).toRect().adjusted(0, 30, 0, 0));
    bool ok = true;

    PinPanel* pinned = manager.pin(capturePicture(1600, 1000, 2), 2, centredOnScreen({800, 500}));
    test::waitUntilShown(*pinned);
    ok = ok && test::waitUntil([&] { return pinned->showsActive(); });
    preview::write(around(*pinned, 24), out, QStringLiteral("pin-active.png"));

    // Its menu, from a right click a third of the way in: it opens to the
    // lower right of the pointer, over the pin, with "Opacity" opened by
    // keys.
    const QPoint third = pinned->geometry().topLeft() + QPoint(pinned->width() / 3, pinned->height() / 4);
    QProcess::execute(QStringLiteral("xdotool"), QStringList{"mousemove"} + at(third) + QStringList{"click", "3"});
    ok = ok && test::waitUntil([] { return QApplication::activePopupWidget() != nullptr; });
    preview::settle(300);
    // Down to "Opacity", the sixth item, and Right into it.
    QProcess::execute(QStringLiteral("xdotool"), {"key", "Down", "Down", "Down", "Down", "Down", "Down", "Right"});
    preview::write(around(*pinned, 24), out, QStringLiteral("pin-menu.png"));
    for (int tries = 0; tries < 3 && QApplication::activePopupWidget(); ++tries) {
        QProcess::execute(QStringLiteral("xdotool"), {"key", "Escape"});
        test::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }, 2'000);
    }

    QWidget other;
    other.setWindowTitle(QStringLiteral("Another window"));
    other.setGeometry(60, 80, 320, 200);
    other.show();
    test::waitUntilShown(other);
    QProcess::execute(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(other.winId())});
    ok = ok && test::waitUntil([&] { return !pinned->showsActive(); });
    preview::write(around(*pinned, 24), out, QStringLiteral("pin-inactive.png"));
    other.hide();

    pinned->activateWindow();
    pinned->setZoom(2);
    preview::write(around(*pinned, 0), out, QStringLiteral("pin-zoomed-2x.png"));
    pinned->setZoom(1);
    {
        const test::Compositor compositor({QStringLiteral("-c")});
        ok = ok && compositor.started();
        pinned->setOpacity(0.5);
        preview::write(around(*pinned, 40), out, QStringLiteral("pin-50-percent-compositor.png"));
        manager.close(*pinned);
        preview::settle(300);
    }

    PinPanel* window = manager.pin(roundedWindowPicture(760, 480, 1, 16), 1, centredOnScreen({760, 480}));
    test::waitUntilShown(*window);
    const QImage rounded = around(*window, 24);
    preview::write(rounded, out, QStringLiteral("pin-window-rounded.png"));
    preview::write(corners(rounded, 24), out, QStringLiteral("pin-window-rounded-corners.png"));
    {
        const test::Compositor compositor({QStringLiteral("-c")});
        ok = ok && compositor.started();
        window->hide();
        window->show();
        const QImage blended = around(*window, 40);
        preview::write(blended, out, QStringLiteral("pin-window-rounded-compositor.png"));
        preview::write(corners(blended, 40), out, QStringLiteral("pin-window-rounded-compositor-corners.png"));
    }
    manager.closeAll();
    preview::settle(300);
    return ok;
}

} // namespace kelvra::tour
