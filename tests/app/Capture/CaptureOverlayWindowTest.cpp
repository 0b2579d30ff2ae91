/*
 * Checks the windows that carry the overlays: how they cover their screens, show the snapshot,
 * take Escape and go away together. A view is built for each snapshot and handed to a container or
 * a CaptureOverlaySet, which gives it a window. The tests then present the set, send keys to a
 * window or its view, and compare grabs with the source picture. Dismissal can start inside a key
 * handler, so the windows hide at once and are deleted later.
 */
#include "app/Capture/CaptureOverlayWindow.h"

#include "app/Capture/CaptureOverlaySet.h"
#include "app/Capture/CaptureOverlayView.h"
#include "tests/app/Capture/OverlayTestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

namespace {

CaptureOverlayView* makeView(const DisplaySnapshot& snapshot, SettingsStore& settings,
                             std::shared_ptr<CaptureSession> session)
{
    // Returned as a bare pointer because the container or set it is passed to takes it over; the
    // tests do not delete it.
    return new CaptureOverlayView(snapshot, {}, settings, std::move(session));
}

} // namespace

TEST(CaptureOverlayWindow, EscapeBeforeAnyClickCancelsOnceAndWithoutACallbackNothing)
{
    auto settings = makeSettings();
    const DisplaySnapshot snapshot = makeSnapshot(topLeftFrame(800, 600));
    auto session = std::make_shared<CaptureSession>(CaptureMode::capture);
    CaptureOverlaySet set({{snapshot, makeView(snapshot, *settings, session)}});
    int cancels = 0;
    set.view(0).onCancel = [&] { ++cancels; };
    // No pointer position is given, and the one window still has to become active.
    set.present(std::nullopt);
    CaptureOverlayWindow& window = set.window(0);
    ASSERT_EQ(set.activeWindow(), &window);
    // The key goes to the window itself, the state before a click has given the view the focus.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    // Escape reaches the view once it has the focus (after a click), and
    // cancels there, once.
    set.view(0).setFocus();
    QTest::keyClick(&set.view(0), Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);

    // With the callback cleared, both routes have to check it before calling; the count stays at
    // 2.
    set.view(0).onCancel = nullptr;
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::keyClick(&set.view(0), Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);
}

TEST(CaptureOverlayWindow, CoversItsScreenAndShowsTheSnapshotPixelForPixel)
{
    auto settings = makeSettings();
    const DisplaySnapshot snapshot = makeSnapshot(topLeftFrame(640, 480));
    CaptureOverlayWindow window(snapshot.screen);
    auto* view = makeView(snapshot, *settings, std::make_shared<CaptureSession>(CaptureMode::capture));
    window.setContainer(new CaptureOverlayContainer(snapshot, view));
    EXPECT_EQ(window.geometry(), QRect(0, 0, 640, 480)) << "at the primary's top left";
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    // With the dim and the chrome out of the way, the picture alone is left in the grab.
    view->dim().setAlpha(0, 0);
    view->chrome().update(false, std::nullopt, 0);
    // Both sides are brought to the same format without alpha, since images of different formats
    // would not compare as equal.
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, snapshot.image.convertToFormat(QImage::Format_RGB32));
}

TEST(CaptureOverlayWindow, APictureOfAnotherSizeIsStretchedWithHardEdgedPixels)
{
    auto settings = makeSettings();
    DisplaySnapshot snapshot = makeSnapshot(topLeftFrame(200, 100));
    // Half the size of the frame each way, so one source pixel covers a block of 2 × 2. The white
    // one at (10, 10) fills (20, 20) to (21, 21).
    QImage small(100, 50, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::black);
    small.setPixelColor(10, 10, Qt::white);
    snapshot.image = small;
    auto* view = makeView(snapshot, *settings, std::make_shared<CaptureSession>(CaptureMode::capture));
    CaptureOverlayContainer container(snapshot, view);
    view->dim().setAlpha(0, 0);
    view->chrome().update(false, std::nullopt, 0);
    const QImage shown = container.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(200, 100));
    for (QPoint p : {QPoint(20, 20), QPoint(21, 20), QPoint(20, 21), QPoint(21, 21)})
        EXPECT_EQ(shown.pixelColor(p), QColor(Qt::white));
    // The neighbours at 22 and 19 must be pure black; smooth scaling would have blended grey into
    // the edges.
    EXPECT_EQ(shown.pixelColor(22, 20), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(19, 20), QColor(Qt::black));
}

TEST(CaptureOverlayWindow, AScreenGoneDuringTheCaptureLeavesTheWindowOnItsFrame)
{
    auto settings = makeSettings();
    DisplaySnapshot snapshot = makeSnapshot(topLeftFrame(640, 480));
    snapshot.screen.qtScreen = nullptr; // as a QPointer reads once the screen is gone
    CaptureOverlaySet set(
        {{snapshot, makeView(snapshot, *settings, std::make_shared<CaptureSession>(CaptureMode::capture))}});
    set.present(Point{100, 100});
    EXPECT_EQ(set.window(0).geometry(), QRect(0, 0, 640, 480));
    EXPECT_TRUE(set.window(0).isVisible());
}

TEST(CaptureOverlaySet, ActivatesTheWindowUnderThePointerAndDismissesAllAtOnceFromInsideAHandler)
{
    auto settings = makeSettings();
    const DisplaySnapshot left = makeSnapshot(topLeftFrame(800, 600));
    // The corner of the empty frame is the primary's top left, with y counted upwards. The second
    // display starts 800 to the right, and its top is at -580 + 480, 100 below the primary's.
    const DisplaySnapshot right =
        makeSnapshot(Rect(topLeftFrame(0, 0).minX() + 800, topLeftFrame(0, 0).minY() - 580, 640, 480));
    auto session = std::make_shared<CaptureSession>(CaptureMode::capture);
    auto set = std::make_unique<CaptureOverlaySet>(std::vector<std::pair<DisplaySnapshot, CaptureOverlayView*>>{
        {left, makeView(left, *settings, session)}, {right, makeView(right, *settings, session)}});
    // A point 100 inside the second display, in the same upward coordinates as the frames.
    set->present(Point{right.screen.frame.minX() + 100, right.screen.frame.minY() + 100});
    ASSERT_EQ(set->size(), 2u);
    EXPECT_TRUE(set->window(0).isVisible());
    EXPECT_TRUE(set->window(1).isVisible());
    EXPECT_EQ(set->activeWindow(), &set->window(1));
    EXPECT_EQ(set->window(1).geometry().size(), QSize(640, 480));
    EXPECT_EQ(set->window(0).cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(set->view(1).cursor().shape(), Qt::CrossCursor);

    set->activate(set->view(0));
    EXPECT_EQ(set->activeWindow(), &set->window(0));

    // Off every display: the first.
    CaptureOverlaySet other({{left, makeView(left, *settings, session)}, {right, makeView(right, *settings, session)}});
    other.present(Point{-500, -500});
    EXPECT_EQ(other.activeWindow(), &other.window(0));

    // A QPointer turns null when its object is destroyed, so these two tell hidden from deleted.
    QPointer<CaptureOverlayWindow> first = &set->window(0);
    QPointer<CaptureOverlayView> view = &set->view(1);
    int cancels = 0;
    // The dismissal runs while the window is still handling the key. Deleting it here would pull
    // the object out from under its own handler.
    set->view(1).onCancel = [&] {
        ++cancels;
        set->dismiss();
    };
    QTest::keyClick(&set->window(1), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(set->size(), 0u);
    ASSERT_TRUE(first) << "deleted later, not inside the handler";
    EXPECT_FALSE(first->isVisible());
    // The test runs no event loop, so the deferred deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_FALSE(view);
    // The set is already empty, and a second dismissal must do nothing.
    set->dismiss();
}
