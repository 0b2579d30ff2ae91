#pragma once

#include "tests/support/DisplayScene.h"
#include "tests/support/FixtureWindow.h"
#include "tests/support/EncodedImageSize.h"
#include "tests/support/KelvraProcess.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/Xclip.h"
#include "tests/support/Xdotool.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

// What the end-to-end tests share: the kelvra binary, a fixture window of
// their own with a known picture, and reading the screen and the clipboard as
// other programs do.
namespace kelvra::test {

inline QString kelvraBinary() { return QStringLiteral(KELVRA_BINARY); }

// The drag of the tests: pressed at `from`, moved through the middle, let go
// at `to` (device pixels of the root).
inline bool drag(QPoint from, QPoint to)
{
    const QPoint middle = (from + to) / 2;
    return xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
                    QString::number(middle.x()), QString::number(middle.y()), "mousemove", QString::number(to.x()),
                    QString::number(to.y()), "mouseup", "1"});
}

// The root as the X server shows it now, in device pixels.
inline QImage screenPixels()
{
    QCoreApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

// The number of pixels whose colours differ.
inline qsizetype differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * qsizetype(a.height()) + 1;
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    qsizetype differing = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            differing += left.pixel(x, y) != right.pixel(x, y);
    return differing;
}

// "Kelvra yyyy-MM-dd at HH.mm.ss.png", with " 2" and the like for a second
// one within a second.
inline bool isDefaultFileName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^Kelvra \\d{4}-\\d{2}-\\d{2} at \\d{2}\\.\\d{2}\\.\\d{2}( \\d+)?\\.png$"));
    return pattern.match(name).hasMatch();
}

// The quiet settings with another after-capture action (the default opens
// the editor).
inline QJsonObject settingsAfterCapture(const QString& action)
{
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = action;
    return settings;
}

// The settings with that after-capture action, saving into the process's
// scratch folder.
inline QJsonObject settingsSavingInto(const KelvraProcess& kelvra, const QString& action = "saveToFile")
{
    QJsonObject settings = settingsAfterCapture(action);
    settings[QStringLiteral("export.saveDirectory")] = kelvra.scratchDir();
    return settings;
}

// The files in its scratch folder.
inline qsizetype savedFiles(const KelvraProcess& kelvra)
{
    return QDir(kelvra.scratchDir()).entryList(QDir::Files).size();
}

// What another program reads as text from the clipboard now.
inline QString clipboardText() { return QString::fromUtf8(xclipRead(QStringLiteral("UTF8_STRING"))).trimmed(); }

// Its menus that are open: override-redirect windows on the root, neither
// an overlay nor the icon, nor a toast or a tooltip (of the tooltip type;
// a menu is of the normal one).
inline std::vector<KelvraProcess::Window> menuWindows(const KelvraProcess& kelvra)
{
    std::vector<KelvraProcess::Window> menus;
    for (const KelvraProcess::Window& window : kelvra.viewableWindows())
        if (window.overrideRedirect && window.onRoot && window.geometry.height() > 40 && window.geometry.width() < 800 &&
            !KelvraProcess::tool(QStringLiteral("xprop"), {"-id", QString::number(window.id), "_NET_WM_WINDOW_TYPE"})
                 .contains(QStringLiteral("TOOLTIP")))
            menus.push_back(window);
    return menus;
}
inline int openMenus(const KelvraProcess& kelvra) { return int(menuWindows(kelvra).size()); }

// One menu of its is open and drawn over what the screen showed before it
// opened (`screen`). A menu takes the keyboard a moment after it maps, and
// has it once it has drawn itself: keys typed before reach another window.
inline bool oneMenuDrawn(const KelvraProcess& kelvra, const QImage& screen)
{
    const std::vector<KelvraProcess::Window> menus = menuWindows(kelvra);
    return menus.size() == 1 &&
           differingPixels(screenPixels().copy(menus.front().geometry), screen.copy(menus.front().geometry)) > 0;
}

// Its tray icon clicked (with `button`), then these keys in its menu; true
// once `menus` menus are open. The menu may remember the row last chosen:
// Up from the top wraps round to the last row either way.
inline bool inTrayMenu(const KelvraProcess& kelvra, const QStringList& keys, int menus, const QString& button = "1")
{
    const std::optional<QRect> icon = kelvra.dockedIcon();
    const QImage screen = screenPixels();
    if (!icon ||
        !xdotool({"mousemove", QString::number(icon->center().x()), QString::number(icon->center().y()), "click", button}) ||
        !waitUntil([&] { return oneMenuDrawn(kelvra, screen); }))
        return false;
    return xdotool(QStringList{"key"} + keys) && waitUntil([&] { return openMenus(kelvra) == menus; });
}

// A toast of its on the screen: a window bigger than a tooltip, centred
// across the lower half of the screen. All its shown windows are read in one
// go, quick enough to catch a toast that stays a second and a half on a busy
// machine.
inline bool showsToast(const KelvraProcess& kelvra)
{
    const QString shown = xdotoolOutput({"search", "--all", "--onlyvisible", "--pid", QString::number(kelvra.pid()),
                                         "--classname", "", "getwindowgeometry", "%@"});
    static const QRegularExpression geometry(
        QStringLiteral("Position: (-?\\d+),(-?\\d+) \\(screen: \\d+\\)\\s+Geometry: (\\d+)x(\\d+)"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const QRegularExpressionMatch& window : geometry.globalMatch(shown)) {
        const QRect frame(window.captured(1).toInt(), window.captured(2).toInt(), window.captured(3).toInt(),
                          window.captured(4).toInt());
        if (frame.height() > 40 && std::abs(frame.center().x() - screen.center().x()) <= 2 &&
            frame.top() > screen.center().y())
            return true;
    }
    return false;
}

// How many lines of its standard error hold the text.
inline qsizetype linesHolding(KelvraProcess& kelvra, const QString& text)
{
    const QStringList& lines = kelvra.lines();
    return std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); });
}

// Waits until the picture of a part of the screen stays the same for a
// moment (longer than a fade of a control row), and returns it.
inline QImage stillPicture(QRect area)
{
    QImage shown = screenPixels().copy(area);
    waitUntil([&] {
        letTimePass(300);
        const QImage now = screenPixels().copy(area);
        const bool still = differingPixels(shown, now) == 0;
        shown = now;
        return still;
    });
    return shown;
}

// The real kelvra started with some settings, its icon docked, and the
// fixture window in front, on a display of one pixel per point.
class KelvraEndToEnd : public testing::Test {
protected:
    explicit KelvraEndToEnd(QJsonObject settings = KelvraProcess::quietSettings())
        : kelvra(kelvraBinary(), std::move(settings))
    {
    }

    void SetUp() override
    {
        if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
            GTEST_SKIP() << "for a display of one pixel per point";
        ASSERT_TRUE(kelvra.start());
        ASSERT_TRUE(waitUntil([&] { return kelvra.dockedIcon().has_value(); })) << "the icon docks in the tray";
        ASSERT_TRUE(fixture.showActive());
    }

    // The capture shortcut, then the overlay over the whole screen.
    void startCapture()
    {
        const qsizetype from = kelvra.lineCount();
        ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
        ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
        ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(screenSize()); })) << "the overlay is up and takes the keys";
    }

    static QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

    KelvraProcess kelvra;
    FixtureWindow fixture{QRect(200, 150, 900, 550)};
};

} // namespace kelvra::test
