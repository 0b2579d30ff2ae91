#pragma once

#include "tests/support/FixtureWindow.h"
#include "tests/support/KelvraProcess.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QGuiApplication>
#include <QScreen>

// The real kelvra as a user meets it, started with folders of its own and
// driven with xdotool; the whole screen is grabbed after each step.
namespace kelvra::tour {

inline void writeScreen(const QString& out, const QString& name)
{
    preview::settle(400);
    preview::write(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), out, name);
}

inline bool startKelvra(test::KelvraProcess& kelvra)
{
    if (!kelvra.start()) {
        std::fprintf(stderr, "KelvraTour: kelvra did not launch\n");
        return false;
    }
    return test::waitUntil([&] { return kelvra.dockedIcon().has_value(); });
}

// kelvra-tray.png: the icon docked in the tray; kelvra-tray-menu.png: its
// menu after a click.
inline bool tray(const QString& out)
{
    test::KelvraProcess kelvra(QStringLiteral(KELVRA_BINARY));
    if (!startKelvra(kelvra))
        return false;
    writeScreen(out, QStringLiteral("kelvra-tray.png"));
    const QPoint icon = kelvra.dockedIcon()->center();
    test::xdotool({"mousemove", QString::number(icon.x()), QString::number(icon.y()), "click", "1"});
    writeScreen(out, QStringLiteral("kelvra-tray-menu.png"));
    test::xdotool({"key", "Escape"});
    return kelvra.terminate() == 0;
}

// kelvra-overlay.png: the overlay after the capture shortcut;
// kelvra-overlay-drag.png: a drag half way; kelvra-copied.png: the toast
// after the copy, over the window that was in front.
inline bool capture(const QString& out)
{
    QJsonObject settings = test::KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = QStringLiteral("copyToClipboard");
    test::KelvraProcess kelvra(QStringLiteral(KELVRA_BINARY), settings);
    if (!startKelvra(kelvra))
        return false;
    test::FixtureWindow fixture(QRect(200, 150, 900, 550));
    if (!fixture.showActive())
        return false;
    test::xdotool({"key", "ctrl+shift+x"});
    if (!kelvra.waitForLine(QStringLiteral("overlays presented")))
        return false;
    test::xdotool({"mousemove", "500", "350"});
    writeScreen(out, QStringLiteral("kelvra-overlay.png"));
    test::xdotool({"mousemove", "300", "200", "mousedown", "1", "mousemove", "500", "350"});
    writeScreen(out, QStringLiteral("kelvra-overlay-drag.png"));
    test::xdotool({"mousemove", "700", "500", "mouseup", "1"});
    preview::settle(300);
    writeScreen(out, QStringLiteral("kelvra-copied.png"));
    return kelvra.terminate() == 0;
}

} // namespace kelvra::tour
