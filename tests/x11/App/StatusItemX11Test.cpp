// The tray icon under a real tray host (scripts/test starts trayer): it
// docks, a click on it opens the menu, and choosing "Capture" starts a
// capture. Root screenshots (status-item-*.png) are left in the build folder
// for a person to look at.
#include "app/App/StatusItemController.h"

#include "tests/support/DisplayScene.h"
#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

using namespace kelvra;

namespace {

void saveScreenshot(const QString& name) { QGuiApplication::primaryScreen()->grabWindow(0).save(name); }

bool clickAt(QPoint point, int button = 1)
{
    return test::xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                          QStringLiteral("click"), QString::number(button)});
}

} // namespace

TEST(StatusItemX11, TheIconDocksAndItsMenuStartsACapture)
{
    StatusItemController status(QStringLiteral("⇧⌘X"));
    int captures = 0;
    status.onCapture = [&] { ++captures; };
    status.item().show();
    ASSERT_TRUE(test::waitUntil([&] {
        return QSystemTrayIcon::isSystemTrayAvailable() && !status.item().geometry().isEmpty();
    })) << "no tray host, or the icon did not dock";
    // The host places the icon and paints it: its place and its picture
    // stay the same over a moment.
    QRect icon;
    QImage shown;
    ASSERT_TRUE(test::waitUntil([&] {
        const QRect was = icon;
        const QImage wasShown = shown;
        test::letTimePass(300);
        icon = status.item().geometry();
        shown = QGuiApplication::primaryScreen()->grabWindow(0, icon.x(), icon.y(), icon.width(), icon.height()).toImage();
        return !icon.isEmpty() && icon == was && shown == wasShown;
    })) << "the icon settles in the tray";
    EXPECT_GE(icon.width(), 16);
    saveScreenshot(QStringLiteral("status-item-docked.png"));

    ASSERT_TRUE(clickAt(icon.center()));
    ASSERT_TRUE(test::waitUntil([&] { return status.menu().isVisible(); })) << "a left click opens the menu";
    test::letTimePass(300); // for the picture saved for a person, not for the test
    saveScreenshot(QStringLiteral("status-item-menu.png"));

    const QRect row = status.menu().actionGeometry(status.captureItem()).translated(status.menu().pos());
    ASSERT_TRUE(clickAt(row.center()));
    ASSERT_TRUE(test::waitUntil([&] { return captures == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return !status.menu().isVisible(); }));
}
