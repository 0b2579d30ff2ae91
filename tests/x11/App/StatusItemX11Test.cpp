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
    StatusItemController status(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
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

// The menu shows its keys the way Qt writes them here, and each key shown
// does its item's work while the menu is open (the menu holds the keyboard
// then, so neither the global grab nor any window would see it).
TEST(StatusItemX11, KeysShownBesideItemsWorkWhileTheMenuIsOpen)
{
    StatusItemController status(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
    int captures = 0, settings = 0;
    status.onCapture = [&] { ++captures; };
    status.onSettings = [&] { ++settings; };
    QStringList shown;
    for (const QAction* item : status.menu().actions())
        if (!item->shortcut().isEmpty())
            shown << item->text() + u'=' + item->shortcut().toString(QKeySequence::NativeText);
    EXPECT_EQ(shown, (QStringList{"Capture=Ctrl+Shift+X", "Settings…=Ctrl+,", "Quit Kelvra=Ctrl+Q"}));

    struct Case {
        const char* keys;
        int captures;
        int settings;
    };
    for (const Case c : {Case{"ctrl+comma", 0, 1}, Case{"ctrl+shift+x", 1, 1}}) {
        SCOPED_TRACE(c.keys);
        status.menu().popup(QPoint(200, 200));
        ASSERT_TRUE(test::waitUntil([&] { return status.menu().isVisible(); }));
        // The popup's keyboard grab is in place once it reads a key: an
        // arrow key lights an item.
        ASSERT_TRUE(test::waitUntil([&] {
            test::xdotool({QStringLiteral("key"), QStringLiteral("Down")});
            return test::waitUntil([&] { return status.menu().activeAction() != nullptr; }, 500);
        }));
        ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QString::fromLatin1(c.keys)}));
        EXPECT_TRUE(test::waitUntil([&] { return captures == c.captures && settings == c.settings; }));
        EXPECT_TRUE(test::waitUntil([&] { return !status.menu().isVisible(); })) << "the menu closes";
    }
}
