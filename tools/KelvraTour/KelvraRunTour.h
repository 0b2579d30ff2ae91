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

// The fixture window in front, then the capture shortcut: true once the
// overlay is up.
inline bool showOverlayOver(test::KelvraProcess& kelvra, test::FixtureWindow& fixture)
{
    if (!fixture.showActive())
        return false;
    test::xdotool({"key", "ctrl+shift+x"});
    return kelvra.waitForLine(QStringLiteral("overlays presented"));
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
    if (!showOverlayOver(kelvra, fixture))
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

// kelvra-editor.png: the editor after a capture of an area (the default
// after a capture), the area where it was on the dimmed screen;
// kelvra-editor-rect.png: after r and a drag; kelvra-editor-zoomed.png:
// after Ctrl+= twice.
inline bool editor(const QString& out)
{
    test::KelvraProcess kelvra(QStringLiteral(KELVRA_BINARY));
    if (!startKelvra(kelvra))
        return false;
    test::FixtureWindow fixture(QRect(200, 150, 900, 550));
    if (!showOverlayOver(kelvra, fixture))
        return false;
    test::xdotool({"mousemove", "300", "200", "mousedown", "1", "mousemove", "500", "350"});
    test::xdotool({"mousemove", "700", "500", "mouseup", "1"});
    if (!test::waitUntil([&] { return kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")); }, 15'000))
        return false;
    writeScreen(out, QStringLiteral("kelvra-editor.png"));
    test::xdotool({"key", "r"});
    test::xdotool({"mousemove", "360", "260", "mousedown", "1", "mousemove", "460", "330"});
    test::xdotool({"mousemove", "560", "400", "mouseup", "1"});
    writeScreen(out, QStringLiteral("kelvra-editor-rect.png"));
    test::xdotool({"key", "ctrl+equal", "ctrl+equal"});
    writeScreen(out, QStringLiteral("kelvra-editor-zoomed.png"));
    test::xdotool({"key", "Escape"});
    return kelvra.terminate() == 0;
}

} // namespace kelvra::tour
