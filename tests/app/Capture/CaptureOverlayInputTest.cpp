// The overlay's mouse and keys and the capture results they give.
#include "app/Capture/CaptureOverlayView.h"

#include "app/Capture/CaptureOverlayWindow.h"
#include "app/Support/HUDToast.h"
#include "app/Support/Scheduler.h"
#include "core/Color/ColorFormatter.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "tests/app/Capture/OverlayHarness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

using namespace kelvra;
using namespace kelvra::test;

// Each row starts from a fresh overlay in capture mode and plays its keys. A notification is
// expected for each real change of mode, so X in capture mode gives 0, while D twice goes to
// measure and back and gives 2. Shift and Ctrl make no difference to the letters.
TEST(CaptureOverlayInput, ModeLettersSwitchTheSharedModeAndNotifyAsTheyShould)
{
    struct Row {
        const char* name;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
        CaptureMode mode;
        int notifications;
    };
    const std::vector<Row> rows{
        {"X in capture mode", {{Qt::Key_X, Qt::NoModifier}}, CaptureMode::capture, 0},
        {"D", {{Qt::Key_D, Qt::NoModifier}}, CaptureMode::measure, 1},
        {"D twice", {{Qt::Key_D, Qt::NoModifier}, {Qt::Key_D, Qt::NoModifier}}, CaptureMode::capture, 2},
        {"Shift+D", {{Qt::Key_D, Qt::ShiftModifier}}, CaptureMode::measure, 1},
        {"Ctrl+D", {{Qt::Key_D, Qt::ControlModifier}}, CaptureMode::measure, 1},
        {"T then X", {{Qt::Key_T, Qt::NoModifier}, {Qt::Key_X, Qt::NoModifier}}, CaptureMode::capture, 2},
        {"S then S", {{Qt::Key_S, Qt::NoModifier}, {Qt::Key_S, Qt::NoModifier}}, CaptureMode::capture, 2},
        {"Ctrl+Shift+X (the shortcut) in text mode",
         {{Qt::Key_T, Qt::NoModifier}, {Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier}},
         CaptureMode::capture,
         2},
    };
    for (const Row& row : rows) {
        Overlay overlay;
        for (const auto& [key, modifiers] : row.keys)
            overlay.key(key, modifiers);
        EXPECT_EQ(overlay.session->mode, row.mode) << row.name;
        EXPECT_EQ(overlay.notifications, row.notifications) << row.name;
        // The chrome keeps its own copy of the mode, which must agree with the session's or the
        // bar would mark the wrong item.
        EXPECT_EQ(overlay.view->chrome().model().mode(), row.mode) << row.name;
    }
}

TEST(CaptureOverlayInput, KeysOfEachMode)
{
    {
        Overlay overlay;
        overlay.key(Qt::Key_Return);
        EXPECT_TRUE(overlay.results.empty()) << "Return with no hovered window does nothing";
        overlay.key(Qt::Key_Space);
        ASSERT_EQ(overlay.results.size(), 1u);
        EXPECT_EQ(overlay.results[0].selection, Rect(0, 0, 1000, 700)) << "Space: the whole display";
    }
    {
        Overlay overlay;
        overlay.key(Qt::Key_D);
        overlay.key(Qt::Key_Tab);
        EXPECT_EQ(overlay.session->axis, MeasureAxis::horizontal);
        // Qt reports Shift+Tab as Key_Backtab. The axis still moves forwards, from horizontal to
        // vertical; a step backwards would have given both.
        overlay.key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(overlay.session->axis, MeasureAxis::vertical) << "Shift+Tab is Tab";
        overlay.key(Qt::Key_Tab);
        EXPECT_EQ(overlay.session->axis, MeasureAxis::both);
        // One for D and one for each of the three Tab presses: a change of axis is notified like a
        // change of mode.
        EXPECT_EQ(overlay.notifications, 4);
        overlay.key(Qt::Key_Space);
        EXPECT_TRUE(overlay.results.empty()) << "Space captures only in capture mode";
    }
    {
        Overlay overlay;
        overlay.key(Qt::Key_S);
        // In scroll mode none of these may capture or close the overlay, though Space and Return
        // have uses in capture mode.
        for (int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_C, Qt::Key_F, Qt::Key_Tab})
            overlay.key(key);
        EXPECT_TRUE(overlay.results.empty());
        EXPECT_EQ(overlay.cancels, 0);
        overlay.key(Qt::Key_Escape);
        EXPECT_EQ(overlay.cancels, 1) << "Escape cancels in every mode";
    }
}

TEST(CaptureOverlayInput, NothingWhileAButtonIsHeldButARightClickCancels)
{
    Overlay overlay;
    // The press is left without a release, so the keys that follow arrive in the middle of a
    // possible drag, where a change of mode or a cancel would pull the ground from under it.
    overlay.mouse(QEvent::MouseButtonPress, Point{100, 100});
    overlay.key(Qt::Key_Escape);
    overlay.key(Qt::Key_D);
    overlay.key(Qt::Key_Space);
    EXPECT_EQ(overlay.cancels, 0);
    EXPECT_EQ(overlay.session->mode, CaptureMode::capture);
    EXPECT_TRUE(overlay.results.empty());
    overlay.mouse(QEvent::MouseButtonPress, Point{100, 100}, Qt::RightButton);
    EXPECT_EQ(overlay.cancels, 1);
}

TEST(CaptureOverlayInput, ClicksDragsAndTheirSmallestSizes)
{
    {
        // Moved 3 points: still a click, on no window: the whole display.
        Overlay overlay;
        // Small movements of the hand must not turn a click into a tiny selection.
        overlay.drag(Point{100, 100}, Point{103, 100});
        ASSERT_EQ(overlay.results.size(), 1u);
        EXPECT_EQ(overlay.results[0].selection, Rect(0, 0, 1000, 700));
        EXPECT_FALSE(overlay.results[0].shape);
        EXPECT_FALSE(overlay.results[0].standalone);
    }
    {
        Overlay overlay;
        overlay.drag(Point{100, 100}, Point{200, 101});
        EXPECT_TRUE(overlay.results.empty()) << "100 x 1 captures nothing";
        EXPECT_EQ(overlay.cancels, 0);
        // A drag too thin to capture leaves the overlay open, so its drag state has to be cleared
        // for the next press to start afresh.
        EXPECT_FALSE(overlay.view->dragStart());
        EXPECT_FALSE(overlay.view->isDragging());
    }
    {
        Overlay overlay;
        overlay.drag(Point{100.4, 100.6}, Point{300.2, 200.5});
        ASSERT_EQ(overlay.results.size(), 1u);
        // The top left is rounded down to 100, 100 and the bottom right up to 301, 201, which
        // makes 201 × 101: every pixel touched is included.
        EXPECT_EQ(overlay.results[0].selection, Rect(100, 100, 201, 101)) << "made integral, outwards";
    }
    {
        // Past the edge: cut to the display.
        Overlay overlay;
        overlay.drag(Point{900, 600}, Point{1200, 900});
        ASSERT_EQ(overlay.results.size(), 1u);
        EXPECT_EQ(overlay.results[0].selection, Rect(900, 600, 100, 100));
    }
}

TEST(CaptureOverlayInput, ShiftDragsASquareGrowingTheWayThePointerWent)
{
    // The longer of the two distances gives the side. From 100, 100 to 150, 120 that is 50; to 60,
    // 130 it is 40, and as the pointer went left and down, the square runs from x = 60 to 100 and
    // from y = 100 to 140.
    for (const auto& [to, expected] : std::vector<std::pair<Point, Rect>>{
             {Point{150, 120}, Rect(100, 100, 50, 50)},
             {Point{60, 130}, Rect(60, 100, 40, 40)},
         }) {
        Overlay overlay;
        overlay.drag(Point{100, 100}, to, Qt::ShiftModifier);
        ASSERT_EQ(overlay.results.size(), 1u);
        EXPECT_EQ(overlay.results[0].selection, expected);
    }
}

TEST(CaptureOverlayInput, WhileDraggingTheCrosshairAndChromeHideTheLoupeStaysAndNothingGlides)
{
    Overlay overlay({window(1, Rect(100, 100, 300, 200)), window(2, Rect(500, 300, 300, 200))});
    CaptureOverlayView& view = *overlay.view;
    int glides = 0;
    // Hooked up before the first hover, so the count covers the hole appearing on window 1 as well
    // as the drag.
    view.dim().onGlide = [&](const auto&, const auto&) { ++glides; };
    view.updateHover(Point{150, 150});
    overlay.mouse(QEvent::MouseButtonPress, Point{150, 150});
    // Far enough to be a drag, and ending over window 2, which a mere hover would have
    // highlighted.
    overlay.mouse(QEvent::MouseMove, Point{600, 400});
    EXPECT_TRUE(view.isDragging());
    EXPECT_TRUE(view.crossH().isHidden());
    EXPECT_TRUE(view.crossV().isHidden());
    EXPECT_FALSE(view.loupe().isHidden());
    EXPECT_EQ(view.chrome().modeSwitch().alpha(), 0);
    EXPECT_EQ(view.chrome().hints().alpha(), 0);
    EXPECT_FALSE(view.dim().isLifted()) << "a dragged area is flat";
    EXPECT_TRUE(view.dim().holeRadii().isZero());
    overlay.mouse(QEvent::MouseMove, Point{650, 450});
    EXPECT_EQ(glides, 0);
    EXPECT_FALSE(view.badgeSecondaryText()) << "no title while dragging";
}

// A click on a window whose outline is not there yet holds the capture back until the outline
// arrives or outlineWait runs out, whichever is first. Either way exactly one result follows, and
// without an outline it is a plain rectangle.
TEST(CaptureOverlayInput, AWindowClickWaitsBrieflyForTheOutline)
{
    const ShapeMask rounded = *ShapeMask::roundedRect(300, 200, 12);
    {
        // The outline already there: captured at once with it.
        Overlay overlay({window(1, Rect(100, 100, 300, 200))});
        overlay.outlines[1] = rounded;
        overlay.view->updateHover(Point{150, 150});
        overlay.drag(Point{150, 150}, Point{150, 150});
        ASSERT_EQ(overlay.results.size(), 1u);
        EXPECT_EQ(overlay.results[0].shape, rounded);
        EXPECT_EQ(overlay.results[0].selection, Rect(100, 100, 300, 200));
        EXPECT_EQ(overlay.results[0].image.pixelColor(0, 0).alpha(), 0) << "rounded corners are transparent";
    }
    // One answer comes inside the wait and one after it. At 0.05 s the outline is used; at 0.5 s
    // the plain capture has already been made and the late outline must change nothing.
    for (const double late : {0.05, 0.5}) {
        FakeClock clock;
        Overlay overlay({window(1, Rect(100, 100, 300, 200))});
        overlay.outlines[1] = rounded;
        overlay.answerAtOnce = false;
        // No hover comes first, so the click itself has to find the window and ask for its
        // outline.
        overlay.drag(Point{150, 150}, Point{150, 150});
        EXPECT_EQ(overlay.view->awaitingShape(), 1);
        // Input meanwhile is ignored.
        overlay.key(Qt::Key_Escape);
        // This drag would be a valid selection at any other time; taken now, it would give a
        // second result besides the window's.
        overlay.drag(Point{600, 500}, Point{700, 600});
        EXPECT_EQ(overlay.cancels, 0);
        clock.advance(late);
        overlay.answer();
        // Runs well past the wait after the answer, so a timeout still pending would show up as a
        // second result.
        clock.advance(1);
        ASSERT_EQ(overlay.results.size(), 1u) << late;
        EXPECT_EQ(overlay.results[0].shape.has_value(), late < CaptureOverlayView::outlineWait) << late;
        EXPECT_EQ(overlay.results[0].selection, Rect(100, 100, 300, 200));
        EXPECT_FALSE(overlay.view->awaitingShape());
    }
    {
        FakeClock clock;
        Overlay overlay({window(1, Rect(100, 100, 300, 200))});
        overlay.answerAtOnce = false;
        overlay.drag(Point{150, 150}, Point{150, 150});
        // 0.14 s is just short of the wait and the further 0.02 s takes it to 0.16 s, just past
        // it.
        clock.advance(0.14);
        EXPECT_TRUE(overlay.results.empty());
        clock.advance(0.02);
        ASSERT_EQ(overlay.results.size(), 1u) << "never answered: a plain rectangle at 0.15 s";
        EXPECT_FALSE(overlay.results[0].shape);
        // The wait relies on the one request already made and does not ask again.
        EXPECT_EQ(overlay.requests.size(), 1u);
    }
}

TEST(CaptureOverlayInput, ScrollModeHandsOverAreasOfAtLeastSixtyPoints)
{
    FakeClock clock;
    Overlay overlay;
    overlay.key(Qt::Key_S);
    // 59 × 200: one side below sixty is enough to refuse the area, however long the other is.
    overlay.drag(Point{100, 100}, Point{159, 300});
    EXPECT_TRUE(overlay.scrolls.empty());
    EXPECT_TRUE(overlay.view->toast().isVisible());
    EXPECT_EQ(overlay.view->toast().alpha(), 1) << "Drag over the area that scrolls";
    clock.advance(1.3);
    EXPECT_EQ(overlay.view->toast().alpha(), 0);
    overlay.drag(Point{100, 100}, Point{103, 101});
    EXPECT_TRUE(overlay.scrolls.empty()) << "a click flashes too";
    // Exactly 60 × 60, so the limit itself is accepted.
    overlay.drag(Point{100, 100}, Point{160, 160});
    ASSERT_EQ(overlay.scrolls.size(), 1u);
    EXPECT_EQ(overlay.scrolls[0], Rect(100, 100, 60, 60));
    EXPECT_EQ(overlay.session->mode, CaptureMode::scroll);
}

TEST(CaptureOverlayInput, SourceRectIsTheSelectionInGlobalPointsOfTheDisplaysFrame)
{
    // The selection counts y down from the display's top, the global frame counts it up, so y =
    // frame top - (50 + 100). The first frame gives 982 - 150 = 832. The second has its top at
    // -200 + 1080 = 880, which gives 730, and x = 1512 + 100 = 1612.
    for (const auto& [frame, expected] : std::vector<std::pair<Rect, Rect>>{
             {Rect(0, 0, 1512, 982), Rect(100, 832, 200, 100)},
             {Rect(1512, -200, 1920, 1080), Rect(1612, 730, 200, 100)},
         }) {
        Overlay overlay({}, frame);
        overlay.view->capture(Rect(100, 50, 200, 100), std::nullopt);
        ASSERT_EQ(overlay.results.size(), 1u);
        const CaptureResult& result = overlay.results[0];
        EXPECT_EQ(result.sourceRect, expected);
        EXPECT_EQ(result.screen.frame, frame);
        EXPECT_EQ(result.image.size(), QSize(200, 100));
        EXPECT_EQ(result.image, overlay.snapshot.image.copy(100, 50, 200, 100));
        EXPECT_EQ(result.displayImage, overlay.snapshot.image);
    }
}

TEST(CaptureOverlayInput, AtScaleTwoThePictureHasTwiceThePixelsAndACropOutsideCancels)
{
    Overlay overlay({}, topLeftFrame(500, 400), 2);
    overlay.key(Qt::Key_Space);
    ASSERT_EQ(overlay.results.size(), 1u);
    EXPECT_EQ(overlay.results[0].image.size(), QSize(1000, 800));
    EXPECT_EQ(overlay.results[0].scale, 2);
    // The display is 500 × 400 points, so this rectangle shares nothing with it. The crop comes
    // out empty and ends in a cancel, so that a capture call always finishes in a result or a
    // cancel here.
    overlay.view->capture(Rect(600, 500, 50, 50), std::nullopt);
    EXPECT_EQ(overlay.results.size(), 1u) << "no empty result";
    EXPECT_EQ(overlay.cancels, 1);
}

TEST(CaptureOverlayInput, PinsInsideTheSelectionAreDrawnAndAllGoWithTheResult)
{
    Overlay overlay;
    const PinnedMeasurement inside = PinnedMeasurement::rect(QUuid::createUuid(), Rect(120, 120, 60, 40), 60, 40);
    const PinnedMeasurement outside = PinnedMeasurement::rect(QUuid::createUuid(), Rect(700, 500, 60, 40), 60, 40);
    overlay.view->addPin(inside);
    overlay.view->addPin(outside);
    overlay.view->capture(Rect(100, 100, 200, 100), std::nullopt);
    ASSERT_EQ(overlay.results.size(), 1u);
    const CaptureResult& result = overlay.results[0];
    // Both pins travel with the result, in the order they were added, although only the one inside
    // the selection is drawn into the picture.
    ASSERT_EQ(result.measurements.size(), 2u);
    EXPECT_EQ(result.measurements[0].id(), inside.id());
    EXPECT_EQ(result.measurements[1].id(), outside.id());
    EXPECT_EQ(result.image.size(), QSize(200, 100));
    // The plain crop is converted first because QImage also compares formats: without that, a mere
    // difference of format would pass for a drawn pin.
    EXPECT_NE(result.image, overlay.snapshot.image.copy(100, 100, 200, 100).convertToFormat(result.image.format()))
        << "the inside pin is drawn in";
}

TEST(CaptureOverlayInput, FCyclesTheOfferedColourFormats)
{
    Overlay overlay;
    overlay.settings->setColorFormat(ColorFormat::rgb);
    overlay.key(Qt::Key_F);
    EXPECT_EQ(overlay.settings->colorFormat(), ColorFormat::hsl);
    overlay.key(Qt::Key_F);
    EXPECT_EQ(overlay.settings->colorFormat(), ColorFormat::hex);
    // Without extras hsl was followed by hex. An offered extra comes in after hsl, so the same key
    // press now leads to qColor.
    overlay.settings->setExtraColorFormats({ColorFormat::qColor});
    overlay.settings->setColorFormat(ColorFormat::hsl);
    overlay.key(Qt::Key_F);
    EXPECT_EQ(overlay.settings->colorFormat(), ColorFormat::qColor);
}

TEST(CaptureOverlayInput, CopyColorWritesThePasteboardCancelsThenToasts)
{
    for (const bool lowercase : {false, true}) {
        Overlay overlay;
        overlay.settings->setColorFormat(ColorFormat::hex);
        overlay.settings->setLowercaseHex(lowercase);
        const QString text = lowercase ? QStringLiteral("#5a8cc8") : QStringLiteral("#5A8CC8");
        // Gives an empty string when there is no toast, so it can be called before one has ever
        // been shown.
        const auto toastText = [] {
            QWidget* panel = HUDToast::current();
            const QLabel* label = panel ? panel->findChild<QLabel*>() : nullptr;
            return label ? label->text() : QString();
        };
        QString toastWhenCancelled;
        // Replaces the harness's own handler, so it has to count the cancel itself. It also
        // records what the toast says at that moment, which is how the order of write, cancel and
        // toast is checked.
        overlay.view->onCancel = [&] {
            ++overlay.cancels;
            EXPECT_EQ(overlay.pasteboard->writeCount(), 1) << "written before the cancel";
            toastWhenCancelled = toastText();
        };
        // Before any hover there is no pixel to read, so this press neither writes nor cancels;
        // the single cancel counted below belongs to the second press.
        overlay.key(Qt::Key_C);
        EXPECT_EQ(overlay.pasteboard->writeCount(), 0) << "no pointer, no colour";
        overlay.view->updateHover(Point{55, 55});
        overlay.key(Qt::Key_C);
        ASSERT_EQ(overlay.pasteboard->contents().size(), 1);
        EXPECT_EQ(overlay.pasteboard->contents()[0].type, QStringLiteral("text/plain"));
        EXPECT_EQ(overlay.pasteboard->contents()[0].data, text.toUtf8());
        EXPECT_EQ(overlay.cancels, 1);
        // A toast from the first round may still be up in the second, but its text differs in the
        // case of the hex digits, so it cannot be taken for the new one.
        EXPECT_NE(toastWhenCancelled, QStringLiteral("Copied ") + text) << "the toast comes after the cancel";
        EXPECT_EQ(toastText(), QStringLiteral("Copied ") + text);
    }
}
