/*
 * Checks the mode bar and the key hints that lie over the capture overlay: their sizes and places,
 * the sliding selection, the fading near the cursor, their accessible names and how clicks pass
 * through them. Most tests use a plain 1920 × 1080 parent widget whose chrome is laid out on
 * construction, so they start from measured rectangles. The last one builds two real overlays that
 * share a session, to see the pointer's display decide which chrome shows. Where a slide or fade
 * is timed, a FakeClock is made before the scene and moved on by hand.
 */
#include "app/Capture/CaptureChrome.h"

#include "app/Capture/CaptureOverlayWindow.h"
#include "app/Support/Scheduler.h"
#include "tests/app/Capture/OverlayTestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCursor>
#include <QSignalSpy>
#include <QWidget>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The overlay is declared before the chrome because the chrome is constructed on it; destruction
// runs the other way, so the chrome goes while its parent still exists.
struct ChromeOnOverlay {
    ChromeOnOverlay()
    {
        overlay.resize(1920, 1080);
        chrome.layout(Rect(0, 0, 1920, 1080), 24);
    }
    QWidget overlay;
    CaptureChrome chrome{CaptureMode::capture, overlay};
};

} // namespace

TEST(CaptureChromeModel, StartsWithTheSizesUsedUntilMeasuredAndNotifiesOnlyOnChange)
{
    CaptureChromeModel model(CaptureMode::capture);
    EXPECT_EQ(model.switchSize(), QSizeF(260, 36));
    EXPECT_EQ(model.hintsSize(), QSizeF(190, 170));
    // The spy is attached after construction, so it counts only the changes made by setMode.
    QSignalSpy modeChanges(&model, &CaptureChromeModel::modeChanged);
    model.setMode(CaptureMode::capture);
    EXPECT_EQ(modeChanges.count(), 0);
    model.setMode(CaptureMode::text);
    EXPECT_EQ(modeChanges.count(), 1);
}

TEST(CaptureChrome, LaysOutTheBarAboveTheBottomAndTheHintsBelowThePanelStrip)
{
    ChromeOnOverlay scene;
    CaptureChrome& chrome = scene.chrome;
    EXPECT_EQ(chrome.switchTop(), 1080 - 56 - 36);
    // The host frame is larger than the bar seen: 520 wide and centred gives x = (1920 - 520) / 2
    // = 700, and 12 points above and below the 36-point bar give a height of 60.
    EXPECT_EQ(chrome.modeSwitch().hostFrame(), QRectF(700, chrome.switchTop() - 12, 520, 60));
    EXPECT_EQ(chrome.hints().hostFrame(), QRectF(1920 - 16 - 280, 24 + 12, 280, 360));
    // Both measured themselves: the bar holds four modes, the capture hints
    // six rows of 26 with 7 above and below.
    const QSizeF bar = chrome.model().switchSize();
    EXPECT_EQ(bar.height(), 36);
    EXPECT_GT(bar.width(), 200);
    EXPECT_LT(bar.width(), 520);
    EXPECT_EQ(chrome.model().hintsSize().height(), 170);
    EXPECT_GE(chrome.model().hintsSize().width(), 172);
    // The visible rectangle follows the measured width, not the host frame: a bar 300 wide would
    // start at 960 - 150 = 810. The cursor tests below measure their distances from this
    // rectangle.
    EXPECT_EQ(chrome.visibleSwitchRect(), Rect(960 - bar.width() / 2, chrome.switchTop(), bar.width(), 36));
    const QSizeF hints = chrome.model().hintsSize();
    EXPECT_EQ(chrome.visibleHintsRect(), Rect(1920 - 16 - hints.width(), 36, hints.width(), hints.height()));
}

TEST(CaptureChrome, SwitchingModesSlidesTheSelectionAndReplacesTheHintRows)
{
    FakeClock clock;
    ChromeOnOverlay scene;
    CaptureChrome& chrome = scene.chrome;
    ModeSwitchView& bar = chrome.modeSwitch();
    chrome.setMode(CaptureMode::measure);
    // Lets the slide to Measure finish, so that the shown selection rests on its item and the next
    // slide has a known start.
    clock.advance(1);
    EXPECT_EQ(chrome.model().hintsSize().height(), 7 + 8 * 26 + 7);
    const QRectF from = bar.itemFrame(CaptureMode::measure);
    const QRectF to = bar.itemFrame(CaptureMode::text);
    EXPECT_EQ(bar.shownSelection(), from);

    chrome.setMode(CaptureMode::text);
    // The hints take their new height at once, 7 + 104 + 7 = 118 after 222, while the bar is still
    // sliding.
    EXPECT_EQ(chrome.model().hintsSize().height(), 7 + 4 * 26 + 7) << "eight rows become four";
    EXPECT_TRUE(bar.isSliding());
    clock.advance(0.1);
    const double midway = bar.shownSelection().x();
    EXPECT_GT(midway, from.x());
    EXPECT_LT(midway, to.x());
    clock.advance(ModeSwitchView::slideDuration);
    EXPECT_FALSE(bar.isSliding());
    EXPECT_EQ(bar.shownSelection(), to);

    // The same mode again starts nothing.
    chrome.setMode(CaptureMode::text);
    EXPECT_FALSE(bar.isSliding());
}

TEST(CaptureChrome, NearTheCursorOnlyTheBarHidesAndComesBackAfterAFade)
{
    FakeClock clock;
    ChromeOnOverlay scene;
    CaptureChrome& chrome = scene.chrome;
    const Rect bar = chrome.visibleSwitchRect();
    chrome.update(true, Point{200, 500}, 0);
    EXPECT_EQ(chrome.modeSwitch().alpha(), 1);
    EXPECT_EQ(chrome.hints().alpha(), 1);

    // 27 points above the bar counts as near and 29, further down, does not, so the limit lies
    // between the two.
    chrome.update(true, Point{bar.midX(), bar.minY() - 27}, 0.12);
    EXPECT_EQ(chrome.modeSwitch().alpha(), 0);
    EXPECT_EQ(chrome.hints().alpha(), 1);
    clock.advance(0.12);
    // alpha() is the value aimed for and changes with the call; shownAlpha() is the value drawn
    // and gets there only as the clock moves.
    EXPECT_EQ(chrome.modeSwitch().shownAlpha(), 0);

    chrome.update(true, Point{bar.midX(), bar.minY() - 29}, 0.12);
    EXPECT_EQ(chrome.modeSwitch().alpha(), 1);
    clock.advance(0.06);
    const double midway = chrome.modeSwitch().shownAlpha();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    // Asked again mid-fade: the fade goes on, nothing starts over.
    chrome.update(true, Point{bar.midX(), bar.minY() - 40}, 0.12);
    EXPECT_EQ(chrome.modeSwitch().shownAlpha(), midway);
    // This second half of the 0.12 s is what tells a continued fade from a restarted one, which
    // would still be short of 1 here.
    clock.advance(0.06);
    EXPECT_EQ(chrome.modeSwitch().shownAlpha(), 1);

    // Near the hints: they hide, the bar stays.
    const Rect hints = chrome.visibleHintsRect();
    chrome.update(true, Point{hints.midX(), hints.maxY() + 10}, 0);
    EXPECT_EQ(chrome.hints().alpha(), 0);
    EXPECT_EQ(chrome.modeSwitch().alpha(), 1);
}

TEST(CaptureChrome, BothHideWhenNotShownWhereverTheCursorIs)
{
    ChromeOnOverlay scene;
    scene.chrome.update(false, Point{200, 500}, 0);
    EXPECT_EQ(scene.chrome.modeSwitch().alpha(), 0);
    EXPECT_EQ(scene.chrome.hints().alpha(), 0);
    scene.chrome.update(false, std::nullopt, 0);
    EXPECT_EQ(scene.chrome.modeSwitch().alpha(), 0);
    // With no cursor position nothing can be near it, so both parts show; in the calls above, not
    // being shown outweighs the cursor.
    scene.chrome.update(true, std::nullopt, 0);
    EXPECT_EQ(scene.chrome.modeSwitch().alpha(), 1);
    EXPECT_EQ(scene.chrome.hints().alpha(), 1);
}

TEST(CaptureChrome, ModesAreNamedForAssistiveTechnologyWithTheCurrentOneSelected)
{
    ChromeOnOverlay scene;
    scene.chrome.setMode(CaptureMode::measure);
    int named = 0;
    // Every child widget of the bar must be a mode with a name, so an extra helper widget inside
    // it would break the count of four.
    for (QWidget* child : scene.chrome.modeSwitch().findChildren<QWidget*>()) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(child);
        ASSERT_TRUE(item);
        const QString itemName = item->text(QAccessible::Name);
        EXPECT_EQ(item->state().selected, itemName == QLatin1String("Measure")) << itemName.toStdString();
        ++named;
    }
    EXPECT_EQ(named, 4);
    QAccessibleInterface* hints = QAccessible::queryAccessibleInterface(&scene.chrome.hints());
    ASSERT_TRUE(hints);
    EXPECT_TRUE(hints->text(QAccessible::Name).startsWith(QStringLiteral("Pin, Click; Measure area, Drag")))
        << hints->text(QAccessible::Name).toStdString();
}

TEST(CaptureChrome, ClicksOnTheChromeReachTheOverlayUnderneath)
{
    ChromeOnOverlay scene;
    const Rect bar = scene.chrome.visibleSwitchRect();
    const Rect hints = scene.chrome.visibleHintsRect();
    // childAt passes over widgets that are transparent to the mouse, so a null result means that a
    // click there lands on the overlay itself.
    EXPECT_EQ(scene.overlay.childAt(QPoint(int(bar.midX()), int(bar.midY()))), nullptr);
    EXPECT_EQ(scene.overlay.childAt(QPoint(int(hints.midX()), int(hints.midY()))), nullptr);
}

TEST(CaptureChrome, HiddenFromTheFirstLayoutOnADisplayThePointerIsNotOn)
{
    auto settings = makeSettings();
    const DisplaySnapshot left = makeSnapshot(topLeftFrame(800, 600));
    const DisplaySnapshot right = makeSnapshot(topLeftFrame(800, 600, 800));
    // The pointer on the left display (Qt's y-down points; the primary
    // offscreen screen starts at Qt's origin).
    QCursor::setPos(200, 200);
    auto session = std::make_shared<CaptureSession>(CaptureMode::capture);
    CaptureOverlayContainer onLeft(left, new CaptureOverlayView(left, {}, *settings, session));
    CaptureOverlayContainer onRight(right, new CaptureOverlayView(right, {}, *settings, session));
    onLeft.show();
    onRight.show();
    EXPECT_TRUE(onLeft.overlay().isActiveDisplay());
    EXPECT_EQ(onLeft.overlay().chrome().modeSwitch().alpha(), 1);
    EXPECT_FALSE(onRight.overlay().isActiveDisplay());
    EXPECT_EQ(onRight.overlay().chrome().modeSwitch().alpha(), 0);
    EXPECT_EQ(onRight.overlay().chrome().hints().alpha(), 0);
}
