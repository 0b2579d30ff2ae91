#pragma once

#include "tests/support/FixtureWindow.h"
#include "tests/support/KelvraProcess.h"
#include "tools/KelvraTour/TourSupport.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

// The real kelvra as a user meets it, started with folders of its own and
// driven with xdotool; the whole screen is grabbed after each step.
namespace kelvra::tour {

// Every monitor as it is placed on the desktop, in device pixels: a grab of
// one screen holds only that monitor. A screen's geometry keeps its native
// top left and divides only its size by the screen's own scale, so that
// monitors of different scales do not overlap.
inline QRect nativeGeometry(const QScreen& screen)
{
    return QRect(screen.geometry().topLeft(), screen.geometry().size() * screen.devicePixelRatio());
}

inline QImage desktopGrab()
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop |= nativeGeometry(*screen);
    QImage image(desktop.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (QScreen* screen : QGuiApplication::screens()) {
        QImage grab = screen->grabWindow(0).toImage();
        grab.setDevicePixelRatio(1);
        painter.drawImage(nativeGeometry(*screen).topLeft() - desktop.topLeft(), grab);
    }
    return image;
}

inline void writeScreen(const QString& out, const QString& name)
{
    preview::settle(400);
    preview::write(desktopGrab(), out, name);
}

// Says which step of a scenario went wrong; false.
inline bool failed(const char* step)
{
    std::fprintf(stderr, "KelvraTour: no %s\n", step);
    return false;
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
    const qsizetype from = kelvra.lineCount();
    test::xdotool({"key", "ctrl+shift+x"});
    return kelvra.waitForLine(QStringLiteral("overlays presented"), 15'000, from);
}

// The pointer at points of the stage.
inline QStringList atStage(QPoint points) { return at(onStage(points)); }
inline bool moveTo(QPoint points) { return test::xdotool(QStringList{"mousemove"} + atStage(points)); }
inline bool click(QPoint points) { return test::xdotool(QStringList{"mousemove"} + atStage(points) + QStringList{"click", "1"}); }
inline bool dragFromTo(QPoint from, QPoint to)
{
    return test::xdotool(QStringList{"mousemove"} + atStage(from) + QStringList{"mousedown", "1", "mousemove"} +
                         atStage((from + to) / 2) + QStringList{"mousemove"} + atStage(to) + QStringList{"mouseup", "1"});
}

// Its menu (or submenu) windows that are open: override-redirect windows on
// the root that are neither the overlays nor the icon.
inline int openMenus(const test::KelvraProcess& kelvra)
{
    int menus = 0;
    for (const auto& window : kelvra.viewableWindows())
        menus += window.overrideRedirect && window.onRoot && window.geometry.height() > 40 &&
                 window.geometry.width() < 800;
    return menus;
}

// The icon clicked; true once the menu is up.
inline bool openTrayMenu(test::KelvraProcess& kelvra)
{
    const QPoint icon = kelvra.dockedIcon()->center();
    test::xdotool({"mousemove", QString::number(icon.x()), QString::number(icon.y()), "click", "1"});
    return test::waitUntil([&] { return openMenus(kelvra) > 0; });
}

// Whether the docked icon shows its picture: the tray host shows its own
// background there until the icon first paints, which under load comes a
// while after it docks.
inline bool iconPainted(const test::KelvraProcess& kelvra)
{
    return test::waitUntil(
        [&] {
            const std::optional<QRect> icon = kelvra.dockedIcon();
            if (!icon)
                return false;
            const QImage shown = desktopGrab().copy(*icon);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) != shown.pixel(0, 0))
                        return true;
            return false;
        },
        10'000);
}

// kelvra-tray.png: the icon docked in the tray; kelvra-tray-menu.png: its
// menu after a click; kelvra-tray-history.png: "Recent Captures" after two
// captures, each shown by its picture; kelvra-history-editor.png: the newer
// one chosen, opened in the editor.
inline bool tray(const QString& out)
{
    QJsonObject settings = test::KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = QStringLiteral("copyToClipboard");
    test::KelvraProcess kelvra(QStringLiteral(KELVRA_BINARY), settings);
    if (!startKelvra(kelvra) || !iconPainted(kelvra))
        return false;
    writeScreen(out, QStringLiteral("kelvra-tray.png"));
    if (!openTrayMenu(kelvra))
        return false;
    writeScreen(out, QStringLiteral("kelvra-tray-menu.png"));
    // An open menu holds the keyboard, and the capture shortcut with it:
    // Escape until it is gone (a press can come before the menu's grab).
    for (int tries = 0; tries < 3 && openMenus(kelvra) > 0; ++tries) {
        test::xdotool({"key", "Escape"});
        test::waitUntil([&] { return openMenus(kelvra) == 0; }, 2'000);
    }

    test::FixtureWindow fixture(onStage(QRect(200, 150, 900, 550)));
    for (const QPoint& corner : {QPoint(300, 200), QPoint(600, 300)}) {
        const int captures = kelvra.historyIndex().size();
        if (!showOverlayOver(kelvra, fixture) || !dragFromTo(corner, corner + QPoint(320, 200)) ||
            !test::waitUntil([&] { return kelvra.historyIndex().size() == captures + 1; }))
            return failed("a capture for the history");
    }
    // The menu, then up to "Recent Captures" (Up wraps round to the last row
    // first) and Right into it.
    if (!openTrayMenu(kelvra))
        return failed("the menu again");
    // A menu maps before it grabs the keyboard: keys sent at once may go
    // to the window under it.
    preview::settle(300);
    test::xdotool({"key", "Up", "Up", "Up", "Right"});
    if (!test::waitUntil([&] { return openMenus(kelvra) == 2; }))
        return failed("Recent Captures");
    writeScreen(out, QStringLiteral("kelvra-tray-history.png"));
    test::xdotool({"key", "Return"});
    if (!test::waitUntil([&] { return kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")); }, 15'000))
        return failed("the editor on a capture of the history");
    writeScreen(out, QStringLiteral("kelvra-history-editor.png"));
    test::xdotool({"key", "Escape"});
    return kelvra.terminate() == 0;
}

// kelvra-overlay.png: the overlay after the capture shortcut;
// kelvra-overlay-drag.png: a drag half way; kelvra-copied.png: the toast
// after the copy, over the window that was in front; kelvra-saved.png: the
// toast after a capture saved to a folder.
inline bool capture(const QString& out)
{
    QJsonObject settings = test::KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = QStringLiteral("copyToClipboard");
    test::KelvraProcess kelvra(QStringLiteral(KELVRA_BINARY), settings);
    if (!startKelvra(kelvra))
        return false;
    test::FixtureWindow fixture(onStage(QRect(200, 150, 900, 550)));
    if (!showOverlayOver(kelvra, fixture))
        return false;
    moveTo({500, 350});
    writeScreen(out, QStringLiteral("kelvra-overlay.png"));
    test::xdotool(QStringList{"mousemove"} + atStage({300, 200}) + QStringList{"mousedown", "1", "mousemove"} +
                  atStage({500, 350}));
    writeScreen(out, QStringLiteral("kelvra-overlay-drag.png"));
    test::xdotool(QStringList{"mousemove"} + atStage({700, 500}) + QStringList{"mouseup", "1"});
    preview::settle(300);
    writeScreen(out, QStringLiteral("kelvra-copied.png"));
    if (kelvra.terminate() != 0)
        return false;

    // Saved to a folder instead: the toast names the file.
    test::KelvraProcess saving(QStringLiteral(KELVRA_BINARY));
    settings[QStringLiteral("capture.afterCapture")] = QStringLiteral("saveToFile");
    settings[QStringLiteral("export.saveDirectory")] = saving.scratchDir();
    saving.writeSettings(settings);
    if (!startKelvra(saving) || !showOverlayOver(saving, fixture) || !dragFromTo({300, 200}, {700, 500}) ||
        !test::waitUntil([&] { return !QDir(saving.scratchDir()).entryList(QDir::Files).isEmpty(); }, 15'000))
        return failed("a capture saved to a folder");
    preview::settle(300);
    writeScreen(out, QStringLiteral("kelvra-saved.png"));
    return saving.terminate() == 0;
}

// The capture shortcut over the fixture and a drag over (300, 200) ..
// (700, 500): true once the editor (the default after a capture) is up.
inline bool captureIntoEditor(test::KelvraProcess& kelvra, test::FixtureWindow& fixture)
{
    // Up, and with the keyboard: a tool's letter pressed before the window
    // manager hands it over goes elsewhere.
    const auto editorActive = [&] {
        for (const test::KelvraProcess::Window& window : kelvra.viewableWindows())
            if (window.name == QLatin1String("Kelvra Editor"))
                return test::activeWindow() == window.id;
        return false;
    };
    return showOverlayOver(kelvra, fixture) && dragFromTo({300, 200}, {700, 500}) &&
           test::waitUntil(editorActive, 15'000);
}

// A kelvra with the editor open on a capture of the fixture's
// (300, 200) .. (700, 500).
struct EditorRun {
    test::KelvraProcess kelvra{QStringLiteral(KELVRA_BINARY)};
    test::FixtureWindow fixture{onStage(QRect(200, 150, 900, 550))};

    bool open() { return startKelvra(kelvra) && captureIntoEditor(kelvra, fixture); }
};

// The editor on the test image of "--debug-synthetic" (with the arguments
// given), written as name once it shows.
inline bool editorOnTestImage(const QString& out, const QStringList& arguments, const QString& name)
{
    test::KelvraProcess kelvra(QStringLiteral(KELVRA_BINARY));
    // Its window maps before its first turn has painted it.
    if (!kelvra.start(arguments + QStringList{QStringLiteral("--timing")}) ||
        !test::waitUntil([&] { return kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")); }, 15'000) ||
        !kelvra.waitForLine(QStringLiteral("editor open:"), 15'000))
        return false;
    writeScreen(out, name);
    test::xdotool({"key", "Escape"});
    return kelvra.terminate() == 0;
}

// kelvra-editor.png: the editor after a capture of an area (the default
// after a capture), the area where it was on the dimmed screen;
// kelvra-editor-rect.png: after r and a drag; kelvra-editor-zoomed.png:
// after Ctrl+= twice; kelvra-editor-synthetic.png: on the test image;
// kelvra-editor-synthetic-backdrop.png: on the test image in its outline
// with the backdrop tool (gradient frame, the image in its place).
inline bool editor(const QString& out)
{
    {
        EditorRun run;
        if (!run.open())
            return false;
        test::KelvraProcess& kelvra = run.kelvra;
        writeScreen(out, QStringLiteral("kelvra-editor.png"));
        test::xdotool({"key", "r"});
        dragFromTo({360, 260}, {560, 400});
        writeScreen(out, QStringLiteral("kelvra-editor-rect.png"));
        test::xdotool({"key", "ctrl+equal", "ctrl+equal"});
        writeScreen(out, QStringLiteral("kelvra-editor-zoomed.png"));
        test::xdotool({"key", "Escape"});
        if (kelvra.terminate() != 0)
            return false;
    }
    // The fixture gone with its run: the test image opens on an empty
    // desktop, not over a window of the tour's.
    QCoreApplication::processEvents();
    return editorOnTestImage(out, {"--debug-synthetic"}, QStringLiteral("kelvra-editor-synthetic.png")) &&
           editorOnTestImage(out, {"--debug-synthetic", "--debug-shape", "--tool", "backdrop"},
                             QStringLiteral("kelvra-editor-synthetic-backdrop.png"));
}

// The editor's tools, each picked by its letter, on a capture of
// (300, 200) .. (700, 500): kelvra-editor-text.png while a text is typed in
// place; kelvra-editor-tools.png with an ellipse, an
// arrow, a line, a pen stroke, a highlight, a text, two numbers and a
// mosaic; kelvra-editor-measure.png: the measure tool's rays;
// kelvra-editor-picker.png: the colour picker's loupe;
// kelvra-editor-crop.png: a crop being dragged; kelvra-editor-backdrop.png:
// the backdrop tool.
inline bool editorTools(const QString& out)
{
    EditorRun run;
    if (!run.open())
        return false;
    test::KelvraProcess& kelvra = run.kelvra;
    test::xdotool({"key", "o"});
    dragFromTo({320, 220}, {420, 290});
    test::xdotool({"key", "a"});
    dragFromTo({450, 300}, {560, 230});
    test::xdotool({"key", "l"});
    dragFromTo({580, 220}, {680, 220});
    test::xdotool({"key", "p"});
    // One xdotool call per move, each given time to arrive: moves queued
    // while the editor paints reach it as one, and the stroke would be a
    // straight line.
    test::xdotool(QStringList{"mousemove"} + atStage({580, 260}) + QStringList{"mousedown", "1"});
    for (const QPoint& point : {QPoint(600, 285), QPoint(620, 255), QPoint(640, 285), QPoint(660, 255)}) {
        preview::settle(120);
        moveTo(point);
    }
    preview::settle(120);
    test::xdotool({"mouseup", "1"});
    test::xdotool({"key", "h"});
    dragFromTo({320, 330}, {500, 330});
    test::xdotool({"key", "t"});
    click({320, 360});
    test::xdotool({"type", "--delay", "30", "Kelvra"});
    writeScreen(out, QStringLiteral("kelvra-editor-text.png"));
    test::xdotool({"key", "Return"});
    test::xdotool({"key", "n"});
    click({540, 350});
    click({580, 350});
    test::xdotool({"key", "m"});
    dragFromTo({560, 400}, {680, 480});
    moveTo({690, 210});
    writeScreen(out, QStringLiteral("kelvra-editor-tools.png"));
    test::xdotool({"key", "d"});
    moveTo({450, 440});
    writeScreen(out, QStringLiteral("kelvra-editor-measure.png"));
    test::xdotool({"key", "i"});
    moveTo({470, 250});
    writeScreen(out, QStringLiteral("kelvra-editor-picker.png"));
    test::xdotool({"key", "k"});
    test::xdotool(QStringList{"mousemove"} + atStage({310, 210}) + QStringList{"mousedown", "1", "mousemove"} +
                  atStage({500, 300}) + QStringList{"mousemove"} + atStage({600, 420}));
    writeScreen(out, QStringLiteral("kelvra-editor-crop.png"));
    test::xdotool({"mouseup", "1"});
    test::xdotool({"key", "b"});
    writeScreen(out, QStringLiteral("kelvra-editor-backdrop.png"));
    test::xdotool({"key", "Escape"});
    test::xdotool({"key", "Escape"});
    return kelvra.terminate() == 0;
}

// The property row of each tool that has one of its own, on a fresh editor:
// kelvra-palette-mosaic.png: a mosaic just drawn, selected (mode, strength,
// Delete); kelvra-palette-measure.png: rays pinned by a click and the edge
// detection stepped once with ] (axis, unit, edge level, Clear);
// kelvra-palette-crop.png: after a crop was dragged (Done, Reset, the hint);
// kelvra-palette-backdrop.png: the backdrop tool with the stored style
// (presets, padding, corner radius, Shadow).
inline bool paletteGroups(const QString& out)
{
    EditorRun run;
    if (!run.open())
        return false;
    test::xdotool({"key", "m"});
    dragFromTo({560, 380}, {680, 480});
    writeScreen(out, QStringLiteral("kelvra-palette-mosaic.png"));
    test::xdotool({"key", "d"});
    click({420, 300});
    test::xdotool({"key", "bracketright"});
    writeScreen(out, QStringLiteral("kelvra-palette-measure.png"));
    test::xdotool({"key", "k"});
    dragFromTo({310, 210}, {600, 420});
    moveTo({1200, 150});
    writeScreen(out, QStringLiteral("kelvra-palette-crop.png"));
    test::xdotool({"key", "b"});
    writeScreen(out, QStringLiteral("kelvra-palette-backdrop.png"));
    test::xdotool({"key", "Escape"});
    test::xdotool({"key", "Escape"});
    return run.kelvra.terminate() == 0;
}

// kelvra-palette.png: the editor's palette under the captured area;
// kelvra-palette-rect.png: with the rectangle tool's property row;
// kelvra-palette-above.png: above the image once the wheel has zoomed it
// down to the bottom of the screen; kelvra-palette-tooltip.png:
// "--debug-tooltip Undo" opening that tooltip a second after the editor;
// then the rows of paletteGroups.
inline bool palette(const QString& out)
{
    {
        EditorRun run;
        if (!run.open())
            return false;
        writeScreen(out, QStringLiteral("kelvra-palette.png"));
        test::xdotool({"key", "r"});
        writeScreen(out, QStringLiteral("kelvra-palette-rect.png"));
        // Zoomed in at its top edge, the image grows down past the bottom.
        moveTo({500, 205});
        test::xdotool({"click", "--repeat", "10", "--delay", "60", "4"});
        writeScreen(out, QStringLiteral("kelvra-palette-above.png"));
        test::xdotool({"key", "Escape"});
        if (run.kelvra.terminate() != 0)
            return false;
    }
    EditorRun run;
    if (!run.kelvra.start({QStringLiteral("--timing"), QStringLiteral("--debug-tooltip"), QStringLiteral("Undo")}) ||
        !test::waitUntil([&] { return run.kelvra.dockedIcon().has_value(); }) ||
        !captureIntoEditor(run.kelvra, run.fixture))
        return false;
    // The palette's second, then the tooltip's own delay.
    preview::settle(1800);
    writeScreen(out, QStringLiteral("kelvra-palette-tooltip.png"));
    test::xdotool({"key", "Escape"});
    return run.kelvra.terminate() == 0 && paletteGroups(out);
}

// kelvra-tray-menu-pins.png: the menu while a capture is pinned (pinned
// where it was taken), with "Close All Pinned Images".
inline bool trayPins(const QString& out)
{
    QJsonObject settings = test::KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = QStringLiteral("pinToScreen");
    test::KelvraProcess kelvra(QStringLiteral(KELVRA_BINARY), settings);
    if (!startKelvra(kelvra) || !iconPainted(kelvra))
        return false;
    test::FixtureWindow fixture(onStage(QRect(200, 150, 900, 550)));
    if (!showOverlayOver(kelvra, fixture) || !dragFromTo({300, 200}, {700, 500}) ||
        !test::waitUntil([&] { return kelvra.historyIndex().size() == 1; }))
        return failed("a pinned capture");
    preview::settle(500);
    if (!openTrayMenu(kelvra))
        return failed("the menu with a pin");
    writeScreen(out, QStringLiteral("kelvra-tray-menu-pins.png"));
    for (int tries = 0; tries < 3 && openMenus(kelvra) > 0; ++tries) {
        test::xdotool({"key", "Escape"});
        test::waitUntil([&] { return openMenus(kelvra) == 0; }, 2'000);
    }
    return kelvra.terminate() == 0;
}

namespace menutour {

// The menu just opened written as name, then closed with Escape. A menu of
// one item is too low for openMenus to count: it is given time to map.
inline bool writeMenu(test::KelvraProcess& kelvra, const QString& out, const QString& name)
{
    preview::settle(300);
    writeScreen(out, name);
    test::xdotool({"key", "Escape"});
    return test::waitUntil([&] { return openMenus(kelvra) == 0; }, 2'000);
}

} // namespace menutour

// The editor's menus on a capture of (300, 200) .. (700, 500), the palette
// under it: kelvra-editor-menu.png after a right click on a rectangle just
// drawn; kelvra-editor-zoom-menu.png from the zoom label;
// kelvra-editor-copy-menu.png after a right click on Copy;
// kelvra-editor-format-menu.png from the colour picker's format once the
// tool is picked; kelvra-editor-color-menu.png after a right click on the
// image with it. The palette's controls are found where the editor lays
// them out on the tour's display.
inline bool editorMenus(const QString& out)
{
    EditorRun run;
    if (!run.open())
        return false;
    test::KelvraProcess& kelvra = run.kelvra;
    const auto rightClick = [](QPoint points) {
        return test::xdotool(QStringList{"mousemove"} + atStage(points) + QStringList{"click", "3"});
    };
    // The rectangle drawn move by move, each given time to arrive.
    test::xdotool({"key", "r"});
    test::xdotool(QStringList{"mousemove"} + atStage({360, 260}) + QStringList{"mousedown", "1"});
    for (const QPoint& point : {QPoint(460, 330), QPoint(560, 400)}) {
        preview::settle(120);
        moveTo(point);
    }
    preview::settle(120);
    test::xdotool({"mouseup", "1"});
    bool ok = rightClick({460, 260}) && menutour::writeMenu(kelvra, out, QStringLiteral("kelvra-editor-menu.png"));
    ok = ok && click({697, 530}) && menutour::writeMenu(kelvra, out, QStringLiteral("kelvra-editor-zoom-menu.png"));
    ok = ok && rightClick({812, 530}) &&
         menutour::writeMenu(kelvra, out, QStringLiteral("kelvra-editor-copy-menu.png"));
    test::xdotool({"key", "i"});
    preview::settle(400);
    ok = ok && click({617, 530}) &&
         menutour::writeMenu(kelvra, out, QStringLiteral("kelvra-editor-format-menu.png"));
    ok = ok && rightClick({450, 430}) &&
         menutour::writeMenu(kelvra, out, QStringLiteral("kelvra-editor-color-menu.png"));
    test::xdotool({"key", "Escape"});
    test::xdotool({"key", "Escape"});
    return kelvra.terminate() == 0 && ok;
}

} // namespace kelvra::tour
