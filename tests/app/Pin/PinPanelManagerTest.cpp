// Pinned images offscreen: zoom, keys, wheel, the context menu, copying,
// saving, editing and closing, with a recording toast and save panel.
#include "app/Pin/ClosureMenuItem.h"
#include "app/Pin/PinPanelManager.h"
#include "app/Pin/PinPanel.h"
#include "platform/Screen/CoordinateSpaces.h"

#include "tests/app/Pin/CaptureWindowFixture.h"
#include "tests/support/LogCatcher.h"

#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <limits>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Sizes are in pixels; the scale given to the manager turns them into points. The fill is needed
// because a new QImage has uninitialised contents.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 120, 200));
    return image;
}

// The menu item with the title, in the menu or its submenus.
QAction* menuItem(QMenu& menu, const QString& title)
{
    // findChildren searches recursively, which is how entries of the Opacity submenu are found.
    // The title must match exactly, and null means there is no such item.
    for (QAction* action : menu.findChildren<QAction*>())
        if (action->text() == title)
            return action;
    return nullptr;
}

// Triggers an item without showing the menu. The caller owns the menu from contextMenu(), so it is
// freed on return. A failed ASSERT leaves only this helper, and the calling test carries on.
void choose(PinPanel& pin, const QString& title)
{
    std::unique_ptr<QMenu> menu(pin.contextMenu());
    QAction* action = menuItem(*menu, title);
    ASSERT_NE(action, nullptr) << title.toStdString();
    action->trigger();
}

// A wheel event at a global point (y up), as a mouse or a touchpad sends it.
void wheel(PinPanel& pin, Point at, QPoint pixelDelta, QPoint angleDelta,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Test points have y up while Qt's global coordinates have y down, so the point is converted
    // first and then mapped into the window. sendEvent handles the event before returning, so the
    // result can be read at once.
    const QPointF global = CoordinateSpaces::toQt(at);
    QWheelEvent event(pin.mapFromGlobal(global), global, pixelDelta, angleDelta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&pin, &event);
}

// Where the picture point under `at` is after a zoom, given the frames
// before and after.
Point samePicturePoint(Point at, const Rect& before, const Rect& after)
{
    // Takes the point's fraction of the old frame and applies it to the new one. For x = 200 in a
    // frame from 100 with width 400 the fraction is 0.25; in a frame from 50 with width 600 that
    // lands on 50 + 150 = 200, so the point stayed put.
    return {after.minX() + (at.x - before.minX()) / before.width() * after.width(),
            after.minY() + (at.y - before.minY()) / before.height() * after.height()};
}

class PinPanelManagerTest : public CaptureWindowFixture {
protected:
    // A frame of zero width means "work out the size": 200 x 100 pixels at scale 2 become 100 x 50
    // points at the given origin, which is zoom 1. The manager owns the pin, so the reference is
    // good only until the pin is closed and its deferred deletion has run.
    PinPanel& pinOf(int width, int height, double scale = 2, Rect frame = Rect(100, 100, 0, 0))
    {
        if (frame.width() == 0)
            frame = Rect(frame.minX(), frame.minY(), width / scale, height / scale);
        PinPanel* pin = manager.pin(picture(width, height), scale, frame);
        EXPECT_NE(pin, nullptr);
        return *pin;
    }

    // Uses settings, pasteboard and save panel of the base fixture, which are constructed before
    // the manager and destroyed after it. The base destructor then runs the remaining timers and
    // deletions.
    PinPanelManager manager{outputs()};
};

} // namespace

TEST_F(PinPanelManagerTest, APinShowsThePictureOverItsFrameInFrontAndFocused)
{
    // 1600 x 1000 pixels at scale 2 are exactly the 800 x 500 points of the frame, hence zoom 1
    // below.
    PinPanel& pin = pinOf(1600, 1000, 2, Rect(120, 80, 800, 500));
    EXPECT_EQ(manager.panels(), std::vector<PinPanel*>{&pin});
    EXPECT_TRUE(pin.isVisible());
    EXPECT_EQ(pin.frame(), Rect(120, 80, 800, 500));
    EXPECT_EQ(pin.baseSize(), (Size{800, 500}));
    EXPECT_DOUBLE_EQ(pin.zoom(), 1);
    // Activation arrives through the event loop, so it has to be waited for before showsActive()
    // is read.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pin));
    EXPECT_TRUE(pin.showsActive());
}

TEST_F(PinPanelManagerTest, ZoomStaysWithinItsLimits)
{
    // The lower limit is the larger of 0.1 and 32 divided by the shorter side in points, and the
    // upper limit is 8. For 16 points that is 32 / 16 = 2; for 400 points 32 / 400 = 0.08, so 0.1
    // applies; for 3 points 32 / 3 is about 10.7, which is above 8, so 8 applies.
    struct Case {
        int pixels; // both sides, at scale 2
        double wanted;
        double zoom;
    };
    const Case cases[] = {
        // Shorter side 16 points: never below 32 points, so at least 2.
        {32, 0.5, 2}, {32, 1, 2}, {32, 3, 3},
        // 400 points: down to 0.1 (40 points), not to 0.08.
        {800, 0.05, 0.1}, {800, 0.5, 0.5},
        // 3 points: the upper limit wins, every request gives 8.
        {6, 1, 8}, {6, 0.1, 8}, {6, 100, 8},
    };
    for (const Case& c : cases) {
        // The picture is twice as wide as it is high, so `pixels` is the shorter side: 32 makes 64
        // x 32 pixels, or 32 x 16 points.
        PinPanel& pin = pinOf(c.pixels * 2, c.pixels);
        pin.setZoom(c.wanted);
        EXPECT_DOUBLE_EQ(pin.zoom(), c.zoom) << c.pixels << " pixels, zoom " << c.wanted;
        // At scale 2 the width in points equals `pixels` and the height is half of it. For 800 at
        // zoom 0.1 that gives 80 x 40. Rounding is needed because a window has whole-number sizes.
        EXPECT_EQ(pin.size(), QSize(int(std::lround(c.pixels * c.zoom)), int(std::lround(c.pixels / 2.0 * c.zoom))));
    }
}

TEST_F(PinPanelManagerTest, KeysZoomAboutTheCentreWithinTheLimits)
{
    // 100 x 50 points, so the lower limit is 32 / 50 = 0.64 and the steps around zoom 1 below are
    // not clipped.
    PinPanel& pin = pinOf(200, 100);
    pin.setZoom(7);
    const Point centre = pin.frame().center();
    QTest::keyClick(&pin, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(pin.zoom(), 8) << "1.25 x 7 is held to 8";
    // One unit of tolerance, as the window's position and size are whole numbers.
    EXPECT_NEAR(pin.frame().center().x, centre.x, 1);
    EXPECT_NEAR(pin.frame().center().y, centre.y, 1);

    QTest::keyClick(&pin, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(pin.zoom(), 1);
    // Plus has to work both with Shift held and from the keypad, where Qt adds a modifier of its
    // own. Each step multiplies by 1.25, so two steps from 1 give 1.5625, and one step back
    // divides to 1.25.
    QTest::keyClick(&pin, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(pin.zoom(), 1.25);
    QTest::keyClick(&pin, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_NEAR(pin.zoom(), 1.56, 0.01);
    QTest::keyClick(&pin, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(pin.zoom(), 1.25, 0.01);

    // At the lower limit the size stays.
    PinPanel& small = pinOf(64, 32);
    // 32 x 16 points, so 2 is already the smallest zoom allowed.
    small.setZoom(2);
    const QSize limit = small.size();
    QTest::keyClick(&small, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(small.size(), limit);
}

TEST_F(PinPanelManagerTest, TheWheelZoomsAboutThePointerAndAltSetsTheOpacity)
{
    PinPanel& pin = pinOf(800, 600);
    const Rect before = pin.frame();
    // Near the top left corner (y up: near the top is near maxY).
    const Point corner{before.minX() + 6, before.maxY() - 4};
    // Three notches of 120 with no pixel delta. Each notch counts 0.1, so d is 0.3 and the zoom is
    // exp(0.3), about 1.35.
    wheel(pin, corner, QPoint(), QPoint(0, 120 * 3));
    EXPECT_NEAR(pin.zoom(), std::exp(0.3), 0.01);
    const Point kept = samePicturePoint(corner, before, pin.frame());
    EXPECT_NEAR(kept.x, corner.x, 1);
    EXPECT_NEAR(kept.y, corner.y, 1);

    // A touchpad: 0.01 per pixel, zooming out.
    const double zoom = pin.zoom();
    // When a pixel delta is present it wins over the angle delta: -20 pixels give d = -0.2,
    // whereas the angle would give only about -0.017. The zoom goes from 1.35 to about 1.11.
    wheel(pin, corner, QPoint(0, -20), QPoint(0, -20));
    EXPECT_NEAR(pin.zoom(), zoom * std::exp(-0.2), 0.01);

    // Nothing for a zero delta.
    const Rect still = pin.frame();
    wheel(pin, corner, QPoint(), QPoint());
    wheel(pin, corner, QPoint(), QPoint(), Qt::AltModifier);
    EXPECT_EQ(pin.frame(), still);
    EXPECT_DOUBLE_EQ(pin.opacity(), 1);

    // Alt: opacity + d, never below 0.2 nor above 1; the frame stays.
    wheel(pin, corner, QPoint(), QPoint(0, -240), Qt::AltModifier);
    // Two notches down are d = -0.2, added to the opacity instead of being used as an exponent.
    EXPECT_NEAR(pin.opacity(), 0.8, 1e-9);
    for (int i = 0; i < 20; ++i)
        wheel(pin, corner, QPoint(), QPoint(0, -120), Qt::AltModifier);
    // Twenty more notches would take 0.8 down to -1.2, so this shows the lower bound holding. The
    // 500 pixels that follow are d = 5 and test the upper bound.
    EXPECT_DOUBLE_EQ(pin.opacity(), 0.2);
    wheel(pin, corner, QPoint(0, 500), QPoint(0, 500), Qt::AltModifier);
    EXPECT_DOUBLE_EQ(pin.opacity(), 1);
    EXPECT_EQ(pin.frame(), still);
}

TEST_F(PinPanelManagerTest, APinchZoomsByItsMagnificationAboutThePointer)
{
    PinPanel& pin = pinOf(800, 600);
    const Rect before = pin.frame();
    const Point at{before.minX() + 300, before.minY() + 50};
    const QPointF global = CoordinateSpaces::toQt(at);
    // The 2 is the number of fingers and 0.5 the gesture's value. The zoom is multiplied by 1 +
    // 0.5, giving 1.5.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              pin.mapFromGlobal(global), pin.mapFromGlobal(global), global, 0.5, QPointF());
    QCoreApplication::sendEvent(&pin, &pinch);
    EXPECT_DOUBLE_EQ(pin.zoom(), 1.5);
    const Point kept = samePicturePoint(at, before, pin.frame());
    EXPECT_NEAR(kept.x, at.x, 1);
    EXPECT_NEAR(kept.y, at.y, 1);
}

TEST_F(PinPanelManagerTest, ArrowsNudgeTheFrameOnlyWithoutCtrl)
{
    PinPanel& pin = pinOf(200, 100);
    const Rect start = pin.frame();
    // Frames have y up, so Down is a negative dy. Shift makes the step 10 instead of 1, and Ctrl
    // suppresses the move.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double dx, dy;
    } cases[] = {
        {Qt::Key_Left, Qt::NoModifier, -1, 0},     {Qt::Key_Right, Qt::NoModifier, 1, 0},
        {Qt::Key_Down, Qt::NoModifier, 0, -1},     {Qt::Key_Up, Qt::NoModifier, 0, 1},
        {Qt::Key_Right, Qt::ShiftModifier, 10, 0}, {Qt::Key_Down, Qt::ShiftModifier, 0, -10},
        {Qt::Key_Right, Qt::ControlModifier, 0, 0}, {Qt::Key_Up, Qt::ControlModifier, 0, 0},
    };
    for (const auto& c : cases) {
        // Read afresh in each round, since the nudges add up from one case to the next.
        const Rect before = pin.frame();
        QTest::keyClick(&pin, c.key, c.modifiers);
        EXPECT_EQ(pin.frame(), before.offsetBy(c.dx, c.dy)) << c.key << " " << c.modifiers;
    }
    EXPECT_EQ(pin.frame().size, start.size);
}

TEST_F(PinPanelManagerTest, EscapeCtrlWAndADoubleClickClose)
{
    PinPanel& escaped = pinOf(200, 100);
    QTest::keyClick(&escaped, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(manager.pins().size(), 1u) << "Ctrl+Escape is not Escape";
    QTest::keyClick(&escaped, Qt::Key_Escape);
    PinPanel& closed = pinOf(200, 100);
    QTest::keyClick(&closed, Qt::Key_W, Qt::ControlModifier);
    PinPanel& clicked = pinOf(200, 100);
    QTest::mouseDClick(&clicked, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(manager.pins().empty());

    // Faded, then hidden and let go: the list was the only owner.
    const QPointer<PinPanel> faded(&clicked);
    // Closing takes the pin off the list at once, but the window stays visible and alive during
    // the fade, so `clicked` can still be used here.
    EXPECT_TRUE(faded->isVisible());
    clock.advance(PinPanelManager::fadeSeconds);
    EXPECT_FALSE(faded->isVisible());
    // The end of the fade only hides the window and schedules its deletion; the deferred delete
    // runs here.
    settle();
    EXPECT_TRUE(faded.isNull());
}

TEST_F(PinPanelManagerTest, WithoutAWindowManagerADragMovesThePinByHand)
{
    // Offscreen, like X without a window manager, nothing moves windows for
    // the program.
    PinPanel& pin = pinOf(400, 300);
    const QPoint start = pin.pos();
    // Pointer positions on the screen, as the pointer moved from the press.
    const auto send = [&](QEvent::Type type, QPoint fromStart, Qt::MouseButtons buttons) {
        const QPoint global = start + fromStart;
        QMouseEvent event(type, pin.mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&pin, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(30, 25), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(60, 50), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(60, 50), Qt::NoButton);
    send(QEvent::MouseMove, QPoint(90, 90), Qt::NoButton);
    // The last held position minus the press point: (60, 50) - (20, 20) = (40, 30). The move to
    // (90, 90) comes after the release and must not count.
    EXPECT_EQ(pin.pos(), start + QPoint(40, 30));
    EXPECT_EQ(manager.pins().size(), 1u);
}

TEST_F(PinPanelManagerTest, ClosingTwiceIsHarmless)
{
    PinPanel& pin = pinOf(200, 100);
    // Becomes null when the pin is deleted, so the end can be checked without touching `pin`,
    // which is dangling by then.
    const QPointer<PinPanel> held(&pin);
    manager.close(pin);
    manager.close(pin);
    clock.advance(PinPanelManager::fadeSeconds / 2);
    // A third close in the middle of the fade. The clock then advances a full fadeSeconds, enough
    // whichever of the calls the fade is counted from.
    manager.close(pin);
    clock.advance(PinPanelManager::fadeSeconds);
    settle();
    EXPECT_TRUE(held.isNull());
    EXPECT_TRUE(manager.pins().empty());
}

TEST_F(PinPanelManagerTest, TheMenuHoldsThePinsActionsInOrder)
{
    PinPanel& pin = pinOf(200, 100);
    std::unique_ptr<QMenu> menu(pin.contextMenu());
    QStringList titles;
    // Title, a space, then the shortcut. An item without a shortcut therefore ends in a space, as
    // in "Opacity ".
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text() + QLatin1Char(' ') +
                                                                    action->shortcut().toString());
    EXPECT_EQ(titles, (QStringList{"Copy Ctrl+C", "Save Ctrl+S", "Save As… Ctrl+Shift+S", "Edit Ctrl+E", "-",
                                   "Actual Size Ctrl+0", "Opacity ", "Click Through ", "-", "Close Ctrl+W",
                                   "Close All "}));
    for (QAction* action : menu->actions()) {
        // Separators and the entry that opens the submenu are left out, because they carry no
        // action of their own.
        if (!action->isSeparator() && !action->menu()) {
            EXPECT_NE(qobject_cast<ClosureMenuItem*>(action), nullptr) << action->text().toStdString();
        }
    }
}

TEST_F(PinPanelManagerTest, TheOpacityItemIsCheckedForTheRoundedOpacity)
{
    PinPanel& pin = pinOf(200, 100);
    // Builds a new menu for each look, so the check marks reflect the opacity at that moment.
    const auto checked = [&] {
        std::unique_ptr<QMenu> menu(pin.contextMenu());
        QStringList on;
        for (const char* title : {"100%", "75%", "50%", "25%"})
            if (menuItem(*menu, title)->isChecked())
                on << title;
        return on;
    };
    EXPECT_EQ(checked(), QStringList{"100%"});
    choose(pin, QStringLiteral("75%"));
    EXPECT_DOUBLE_EQ(pin.opacity(), 0.75);
    // Less exact than the pin's own value because QWidget stores window opacity in 255 steps: 0.75
    // becomes 191 / 255, about 0.749.
    EXPECT_NEAR(pin.windowOpacity(), 0.75, 0.01);
    EXPECT_EQ(checked(), QStringList{"75%"});
    choose(pin, QStringLiteral("25%"));
    EXPECT_DOUBLE_EQ(pin.opacity(), 0.25);
    // 0.8 after an Alt-scroll: no item.
    wheel(pin, pin.frame().center(), QPoint(), QPoint(0, 660), Qt::AltModifier);
    // 660 / 120 is 5.5 notches, so 0.25 + 0.55 = 0.8. That matches none of the four percentages,
    // and nothing is checked.
    EXPECT_NEAR(pin.opacity(), 0.8, 1e-9);
    EXPECT_TRUE(checked().isEmpty());
}

TEST_F(PinPanelManagerTest, ClickThroughIsTurnedOnFromTheMenuAndOffFromTheManager)
{
    PinPanel& first = pinOf(200, 100);
    PinPanel& second = pinOf(200, 100);
    EXPECT_FALSE(manager.hasClickThrough());
    choose(second, QStringLiteral("Click Through"));
    EXPECT_TRUE(second.clickThrough());
    EXPECT_FALSE(first.clickThrough());
    EXPECT_TRUE(manager.hasClickThrough());
    // Counted before anything is turned off, so the single toast belongs to switching
    // click-through on.
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("Click-through on · turn it off from the tray menu"));
    EXPECT_EQ(toasts[0].icon, Lucide::pin);
    EXPECT_DOUBLE_EQ(toasts[0].seconds, 2.4);
    EXPECT_TRUE(second.isVisible()) << "the window is not made anew";

    // The status menu's "Turn Off Click Through".
    for (PinWindow* open : manager.pins())
        open->setClickThrough(false);
    EXPECT_FALSE(second.clickThrough());
    EXPECT_FALSE(manager.hasClickThrough());
}

TEST_F(PinPanelManagerTest, CloseAllFromOnePinsMenuClosesEveryPin)
{
    pinOf(200, 100);
    PinPanel& middle = pinOf(200, 100);
    pinOf(200, 100);
    // The pin whose menu runs this is itself among those closed. Its deletion waits for the fade
    // and a deferred delete, so the trigger can return first.
    choose(middle, QStringLiteral("Close All"));
    EXPECT_TRUE(manager.pins().empty());
}

TEST_F(PinPanelManagerTest, EditClosesThePinAndHandsOnItsPicture)
{
    PinPanel& alone = pinOf(200, 100);
    QTest::keyClick(&alone, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(manager.pins().empty()) << "without onEdit, Edit only closes";

    std::vector<std::pair<QSize, double>> edited;
    manager.onEdit = [&](const QImage& image, double scale, std::optional<Screen> screen) {
        edited.emplace_back(image.size(), scale);
        EXPECT_TRUE(screen.has_value());
    };
    // 300 x 120 pixels at scale 3 are shown as 100 x 40 points. The callback must get the full
    // pixel size and the original scale, not the size on screen.
    PinPanel& pin = pinOf(300, 120, 3);
    choose(pin, QStringLiteral("Edit"));
    EXPECT_TRUE(manager.pins().empty());
    EXPECT_EQ(edited, (std::vector<std::pair<QSize, double>>{{QSize(300, 120), 3}}));
}

TEST_F(PinPanelManagerTest, CopyPutsThePictureOnTheClipboardWithAToast)
{
    PinPanel& pin = pinOf(200, 100);
    QTest::keyClick(&pin, Qt::Key_C, Qt::ControlModifier);
    ASSERT_FALSE(pasteboard.contents().isEmpty());
    EXPECT_EQ(pasteboard.contents().front().type, QStringLiteral("image/png"));
    // The copy has the picture's full pixels, although the pin covers only 100 x 50 points.
    EXPECT_EQ(QImage::fromData(pasteboard.contents().front().data).size(), QSize(200, 100));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("Copied to clipboard"));
    EXPECT_EQ(toasts[0].icon, Lucide::clipboardCheck);
    EXPECT_DOUBLE_EQ(toasts[0].seconds, 1.4);
    ASSERT_TRUE(toasts[0].screen.has_value());
    // The toast belongs on the screen that shows the pin.
    EXPECT_EQ(toasts[0].screen->qtScreen, pin.screen());
    EXPECT_EQ(manager.pins().size(), 1u);
}

TEST_F(PinPanelManagerTest, SavingToastsTheFileOrTheFailureAndKeepsThePin)
{
    PinPanel& pin = pinOf(200, 100);
    QTest::keyClick(&pin, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].text.startsWith(QStringLiteral("Saved Kelvra "))) << toasts[0].text.toStdString();
    EXPECT_TRUE(toasts[0].text.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(toasts[0].icon, Lucide::download);
    // mid(6) cuts off the six characters of "Saved ", leaving the file name to look up in the save
    // folder.
    const QString saved = QDir(settings.saveDirectory()).filePath(toasts[0].text.mid(6));
    EXPECT_EQ(QImage(saved).size(), QSize(200, 100));

    // The save folder's place is taken by a file.
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    // An ordinary file at the path used as the save folder means the folder can neither be created
    // nor written into, so the save is bound to fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings.setSaveDirectory(blocker.fileName());
    QTest::keyClick(&pin, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_TRUE(toasts[1].text.startsWith(QStringLiteral("Save failed: "))) << toasts[1].text.toStdString();
    EXPECT_TRUE(toasts[1].text.contains(blocker.fileName())) << "with the reason";
    EXPECT_EQ(toasts[1].icon, Lucide::triangleAlert);
    EXPECT_EQ(manager.pins().size(), 1u);
}

TEST_F(PinPanelManagerTest, SaveAsToastsAWrittenFileOrWhyTheWriteFailed)
{
    PinPanel& pin = pinOf(200, 100);
    QTest::keyClick(&pin, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The panel was asked although no answer had been set; having none counts as cancelling, which
    // must stay silent.
    ASSERT_EQ(savePanel.requests.size(), 1u);
    EXPECT_TRUE(toasts.empty()) << "cancelled";

    const QString chosen = folder.filePath(QStringLiteral("chosen.jpg"));
    // The answer has to be in place before the item is chosen, since the toast is checked straight
    // after.
    savePanel.answer(chosen);
    choose(pin, QStringLiteral("Save As…"));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("Saved chosen.jpg"));
    EXPECT_EQ(toasts[0].icon, Lucide::download);
    EXPECT_EQ(QImage(chosen).size(), QSize(200, 100));

    // A write that fails (the folder is gone) says so, with the reason,
    // and the pin stays.
    savePanel.answer(folder.filePath(QStringLiteral("gone/chosen.png")));
    choose(pin, QStringLiteral("Save As…"));
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_TRUE(toasts[1].text.startsWith(QStringLiteral("Save failed: "))) << toasts[1].text.toStdString();
    EXPECT_TRUE(toasts[1].text.contains(folder.filePath(QStringLiteral("gone")))) << "with the reason";
    EXPECT_EQ(toasts[1].icon, Lucide::triangleAlert);
    EXPECT_EQ(manager.pins().size(), 1u);
}

TEST_F(PinPanelManagerTest, BadPicturesScalesAndFramesPinNothingAndLogOneLine)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Besides a null image this covers scales that are zero, negative, NaN or infinite, and frames
    // whose width is zero or NaN. NaN needs its own cases because every ordering comparison with
    // it is false, so a plain "<= 0" test would let it through.
    const struct {
        QImage image;
        double scale;
        Rect frame;
    } cases[] = {
        {QImage(), 2, Rect(0, 0, 10, 10)},           {picture(4, 4), 0, Rect(0, 0, 10, 10)},
        {picture(4, 4), -1, Rect(0, 0, 10, 10)},     {picture(4, 4), nan, Rect(0, 0, 10, 10)},
        {picture(4, 4), infinity, Rect(0, 0, 10, 10)}, {picture(4, 4), 2, Rect(0, 0, 0, 10)},
        {picture(4, 4), 2, Rect(0, 0, nan, 10)},
    };
    for (const auto& c : cases) {
        // A new catcher for each case, so the count of one applies to that refusal alone.
        LogCatcher log;
        // Calls the manager directly, because pinOf would replace a frame of zero width with a
        // computed one.
        EXPECT_EQ(manager.pin(c.image, c.scale, c.frame), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.lines()[0].message.startsWith(QStringLiteral("pin refused"))) << log.lines()[0].message.toStdString();
    }
    EXPECT_TRUE(manager.pins().empty());
}
