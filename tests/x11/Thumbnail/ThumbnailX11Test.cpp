// Thumbnail cards on a real display with a window manager: placed at the
// bottom right without taking the focus, hovered with the real pointer, and
// a hovered card's Ctrl+C as a global shortcut that another program's
// clipboard sees, released once the pointer leaves.
#include "app/Hotkey/HotkeyManager.h"
#include "app/Thumbnail/ThumbnailCardManager.h"
#include "app/Thumbnail/ThumbnailView.h"
#include "app/Settings/SettingsStore.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/Hotkey/X11HotkeyBackend.h"
#include "platform/Pasteboard/ClipboardPasteboard.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include "tests/support/DropTargetProcess.h"
#include "tests/support/FakeSavePanel.h"
#include "tests/x11/Support/OtherClient.h"
#include "tests/x11/Support/X11TestTools.h"

#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Makes a plain capture at one pixel per point on the first screen. The tests tell captures apart
// by size alone, so those shown together need different sizes.
CaptureResult capture(int width, int height)
{
    CaptureResult result;
    result.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    result.image.fill(QColor(40, 120, 200));
    result.scale = 1;
    result.screen = Screen::screens().front();
    result.sourceRect = Rect(100, 100, width, height);
    return result;
}

// The centre of a card in Qt's global coordinates, as xdotool takes them.
QStringList pointAt(const QWidget& window)
{
    // Qt's coordinates equal root pixels on a first screen at scale 1, which is what the tests
    // using this helper rely on.
    const QPoint centre = window.geometry().center();
    return {QString::number(centre.x()), QString::number(centre.y())};
}

// Gives each test a card manager with the real clipboard and real X11 hotkeys, so that other
// programs can notice what it does, while settings stay in memory and the save panel is a fake.
class ThumbnailX11 : public testing::Test {
protected:
    ThumbnailX11()
    {
        // The in-memory store starts empty, so the defaults are registered before the manager's
        // cards read any setting.
        settings.defaults().registerDefaults(SettingsKeys::defaults());
        settings.setThumbnailTimeout(0);
        manager.setHotkeys(&hotkeys);
        // Parks the pointer at the left edge, away from the bottom right where cards appear, so
        // that no card is hovered just by showing up.
        xdotool({"mousemove", "10", "500"});
    }

    QTemporaryDir dragBase;
    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    ClipboardPasteboard pasteboard;
    FakeSavePanel savePanel;
    HotkeyManager hotkeys{std::make_unique<X11HotkeyBackend>()};
    // Declared last because it is built from the members above and is given the address of
    // hotkeys: members are destroyed in reverse order, so the manager goes before what it uses.
    ThumbnailCardManager manager{CaptureOutputs{settings, pasteboard, savePanel,
                                                [](const QString&, Lucide, const std::optional<Screen>&, double) {}, {}},
                                 nullptr, DragFolder(dragBase.filePath(QStringLiteral("KelvraDrag")))};
};

} // namespace

TEST_F(ThumbnailX11, CardsStackAtTheBottomRightWithoutTakingTheFocus)
{
    QWidget other;
    other.setGeometry(100, 100, 300, 200);
    other.show();
    ASSERT_TRUE(waitUntilShown(other));
    // Gives the focus to an ordinary window first and waits for it, so that the last check has a
    // known owner to compare with.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(other.winId())}));

    manager.show(capture(800, 600));
    manager.show(capture(400, 300));
    const std::vector<ThumbnailCard*> cards = manager.cards();
    ASSERT_TRUE(waitUntil([&] { return cards[0]->isVisible() && cards[1]->isVisible(); }));
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // Newest lowest: 200 × 150 points, 16 from the right and the bottom.
    const QRect newest(visible.right() + 1 - 16 - 200, visible.bottom() + 1 - 16 - 150, 200, 150);
    EXPECT_TRUE(waitUntil([&] { return cards[1]->geometry() == newest && cards[0]->geometry() == newest.translated(0, -160); }));
    const QString info = xwininfo(*cards[1]);
    EXPECT_TRUE(info.contains(QStringLiteral("Width: 200")) && info.contains(QStringLiteral("Height: 150")))
        << info.toStdString();
    EXPECT_EQ(focusedWindow(), other.winId()) << "a card never takes the focus";
}

TEST_F(ThumbnailX11, AHoveredCardsCtrlCReachesItFromAnyProgramUntilThePointerLeaves)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed";
    manager.show(capture(640, 400));
    manager.show(capture(300, 200));
    // The newest card is last in the list and lowest on the screen, so back() is the 300 × 200
    // capture and front() the 640 × 400 one.
    ThumbnailCard* lower = manager.cards().back();
    ThumbnailCard* upper = manager.cards().front();
    // Waits until the card rests at its target, since a pointer aimed at a card still moving could
    // miss it.
    ASSERT_TRUE(waitUntil([&] { return lower->isVisible() && lower->geometry() == QRectF(CoordinateSpaces::toQt(lower->targetFrame())).toRect(); }));

    ASSERT_TRUE(xdotool(QStringList{"mousemove"} + pointAt(*lower)));
    ASSERT_TRUE(waitUntil([&] { return manager.hovered() == lower; }));
    // No window is named, so the key goes through the server like a real key press and reaches the
    // card through the global shortcut. The hover is awaited first because the shortcut is held
    // only during it.
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    ASSERT_TRUE(waitUntil([&] { return manager.cards().size() == 1; })) << "copied, then closed";
    QByteArray png;
    ASSERT_TRUE(waitUntil([&] { return !(png = xclipRead(QStringLiteral("image/png"))).isEmpty(); }));
    // The size shows that the hovered card was copied and not the 640 × 400 one above it.
    EXPECT_EQ(QImage::fromData(png, "png").size(), QSize(300, 200));

    // With the lower card gone the upper one gets a new target, so its position is awaited again
    // before the pointer is sent there.
    ASSERT_TRUE(waitUntil([&] { return upper->geometry() == QRectF(CoordinateSpaces::toQt(upper->targetFrame())).toRect(); }));
    ASSERT_TRUE(xdotool(QStringList{"mousemove"} + pointAt(*upper)));
    ASSERT_TRUE(waitUntil([&] { return manager.hovered() == upper; }));
    const HotkeySpec ctrlC{8, CarbonModifiers::command};
    // The server refuses a key combination that another client has grabbed. The same call
    // succeeding below shows that this refusal comes from the card's shortcut and not from the
    // combination itself.
    EXPECT_FALSE(OtherClient().grab(ctrlC)) << "held while the card is hovered";
    ASSERT_TRUE(xdotool({"mousemove", "10", "500"}));
    ASSERT_TRUE(waitUntil([&] { return manager.hovered() == nullptr; }));
    // The temporary client disconnects at the end of the statement, and the server drops its grab
    // with the connection.
    EXPECT_TRUE(OtherClient().grab(ctrlC)) << "another program may have Ctrl+C again";
    EXPECT_EQ(manager.cards().size(), 1u);
}

namespace {

// A drag with the left button from one point to another, in steps, as a
// hand moves.
QStringList dragFromTo(QPoint from, QPoint to)
{
    QStringList steps{"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int i = 1; i <= 8; ++i) {
        // The product is formed before the division, so the steps are even and i = 8 lands exactly
        // on the end point. Over a distance of 80 the first step is 80 * 1 / 8 = 10; i / 8 by
        // itself would be 0 until the last step.
        const QPoint at = from + (to - from) * i / 8;
        steps << "sleep" << "0.05" << "mousemove" << QString::number(at.x()) << QString::number(at.y());
    }
    // The pause before the release gives the program under the pointer time to answer the last
    // move, as a drop needs its consent.
    steps << "sleep" << "0.2" << "mouseup" << "1";
    return steps;
}

} // namespace

TEST_F(ThumbnailX11, ACardDroppedOnAnotherProgramGivesItTheFileAndCloses)
{
    DropTargetProcess target;
    ASSERT_FALSE(target.frame().isEmpty()) << "the drop target did not come up";
    manager.show(capture(640, 400));
    // A QPointer, because the card closes during the test and the pointer turns null if the widget
    // is deleted.
    const QPointer<ThumbnailCard> card = manager.cards().back();
    ASSERT_TRUE(waitUntil([&] {
        return card->isVisible() && card->geometry() == QRectF(CoordinateSpaces::toQt(card->targetFrame())).toRect();
    }));

    ASSERT_TRUE(xdotool(dragFromTo(card->geometry().center(), target.frame().center())));
    const QStringList dropped = target.nextLine().split(' ');
    // The size is checked before the words are picked. The last two are counted from the end, so
    // spaces in what stands between do not shift them.
    ASSERT_GE(dropped.size(), 4) << dropped.join(' ').toStdString();
    EXPECT_EQ(dropped.front(), QStringLiteral("dropped"));
    EXPECT_EQ(dropped.mid(dropped.size() - 2), QStringList({"640", "400"})) << "the file holds the capture";
    EXPECT_TRUE(waitUntil([&] { return manager.cards().empty(); }));
}

TEST_F(ThumbnailX11, ACardReleasedOverTheBareDesktopComesBack)
{
    manager.show(capture(640, 400));
    const QPointer<ThumbnailCard> card = manager.cards().back();
    ASSERT_TRUE(waitUntil([&] {
        return card->isVisible() && card->geometry() == QRectF(CoordinateSpaces::toQt(card->targetFrame())).toRect();
    }));
    // The pointer ends at (300, 300), far from the card's corner, which is why no card may count
    // as hovered at the end.
    ASSERT_TRUE(xdotool(dragFromTo(card->geometry().center(), QPoint(300, 300))));
    EXPECT_TRUE(waitUntil([&] { return !card->view().dragging(); }));
    EXPECT_EQ(manager.cards().size(), 1u);
    // Waited for, and compared with slightly less than 1, because the opacity may come back
    // gradually.
    EXPECT_TRUE(waitUntil([&] { return card->windowOpacity() > 0.99; }));
    EXPECT_EQ(manager.hovered(), nullptr);
}

// Qt keeps a second screen's top-left corner in device pixels and scales
// only its size, so at two pixels per point the screens are not side by side
// in Qt's coordinates: a card placed through the wrong screen would land on
// the first monitor or off the display.
TEST(TwoMonitors, ACardOfTheSecondScreenLiesAtTheBottomRightOfItsMonitorAtEveryScale)
{
    const std::vector<Screen> screens = Screen::screens();
    if (screens.size() < 2)
        GTEST_SKIP() << "needs the two-monitor display (ctest runs this again on one)";
    // The child process checks scale 2; the rest of the body then runs in this process too, at the
    // scale it was started with.
    if (!runsAtScaleTwo())
        runThisTestAtScaleTwo("TwoMonitors.ACardOfTheSecondScreenLiesAtTheBottomRightOfItsMonitorAtEveryScale");

    QTemporaryDir dragBase;
    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    settings.defaults().registerDefaults(SettingsKeys::defaults());
    settings.setThumbnailTimeout(0);
    ClipboardPasteboard pasteboard;
    FakeSavePanel savePanel;
    ThumbnailCardManager manager{CaptureOutputs{settings, pasteboard, savePanel,
                                                [](const QString&, Lucide, const std::optional<Screen>&, double) {}, {}},
                                 nullptr, DragFolder(dragBase.filePath(QStringLiteral("KelvraDrag")))};
    CaptureResult result = capture(400, 300);
    // Replaces the first screen that capture() filled in; the manager must choose the monitor from
    // this field.
    result.screen = screens[1];
    manager.show(result);
    ThumbnailCard& card = *manager.cards().back();
    ASSERT_TRUE(waitUntil([&] {
        return card.isVisible() && card.geometry() == QRectF(CoordinateSpaces::toQt(card.targetFrame())).toRect();
    }));

    // The right monitor of the test display in root pixels, and the card's
    // margin from its edges in pixels.
    const QScreen& right = *screens[1].qtScreen;
    const QRect monitor = rootPixels(right, right.geometry());
    const QRect available = rootPixels(right, right.availableGeometry());
    // The margin is 16 points, so 16 pixels at scale 1 and 32 at scale 2.
    const int margin = int(std::lround(16 * right.devicePixelRatio()));
    QRect pixels;
    EXPECT_TRUE(waitUntil([&] {
        pixels = xGeometry(card);
        // Both sides are last pixels inside their rectangles, so no 1 is added. For a monitor 1280
        // wide from x = 1920 the last column is 3199, and at scale 2 the card's must be 3167. The
        // bottom is measured from the available area, which may end above the monitor's edge.
        return pixels.right() == monitor.right() - margin && pixels.bottom() == available.bottom() - margin;
    })) << "card at " << pixels.x() << "," << pixels.y() << " " << pixels.width() << "x" << pixels.height()
        << ", monitor at " << monitor.x() << "," << monitor.y() << " " << monitor.width() << "x" << monitor.height();
    EXPECT_EQ(pixels.width(), int(std::lround(200 * right.devicePixelRatio())));
    EXPECT_TRUE(monitor.contains(pixels));
}
