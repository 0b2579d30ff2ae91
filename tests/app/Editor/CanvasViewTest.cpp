/*
 * Puts an editor canvas through presses, wheel turns, typing and tool switches, and then looks at
 * the document, the selection, the undo steps or the pixels. The fixture keeps one EditorState
 * with a canvas over it; the zooms and pans the canvas asks for are only recorded, and its menus
 * go to a fake presenter. The repaint tests keep a picture that is touched only where the canvas
 * asked for it and compare it with a full drawing. A test that opens another state has to call
 * makeCanvas after it, since the canvas is built over the state of that moment.
 */
#include "app/Editor/CanvasView.h"

#include "app/Editor/TextEditorOverlay.h"
#include "app/Editor/Tools/MeasureTool.h"
#include "core/Rendering/BufferPixels.h"
#include "core/Settings/KeyCodes.h"
#include "core/Text/TextLayout.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "support/LaunchArguments.h"
#include "tests/app/Editor/EditorFixture.h"
#include "tests/support/ImageChecks.h"

#include <QInputMethodEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTest>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Answers the canvas's menus: it keeps the last one shown.
class FakeMenuPresenter final : public CanvasMenuPresenter {
public:
    // Nothing opens and nothing waits for the user: a test chooses an item by calling the action
    // of its entry in shown.
    void present(QWidget& /*owner*/, const QList<CanvasMenuItem>& items, QPoint at) override
    {
        shown = items;
        position = at;
        ++count;
    }
    // Separators turn into "-", so a menu's entries and their order can be compared as one list.
    QStringList titles() const
    {
        QStringList result;
        for (const CanvasMenuItem& item : shown)
            result.append(item.isSeparator() ? QStringLiteral("-") : item.title);
        return result;
    }
    QList<CanvasMenuItem> shown;
    QPoint position;
    int count = 0;
};

class CanvasViewTest : public EditorFixture {
protected:
    CanvasViewTest() : state(open()) { makeCanvas(); }

    void makeCanvas()
    {
        auto recording = std::make_unique<FakeMenuPresenter>();
        // The presenter is handed over to the canvas, so the plain pointer is taken before the
        // move. It is good only until the next makeCanvas.
        menus = recording.get();
        canvas = std::make_unique<CanvasView>(*state, pasteboard, std::move(recording));
        canvas->resize(200, 120);
        // Nothing here applies the zoom or the pan, so the coordinates a test uses stay the same
        // after a wheel turn.
        canvas->controller().onMagnify = [this](double factor, std::optional<Point>) { factors.push_back(factor); };
        canvas->controller().onPan = [this](QPointF delta) { pans.push_back(delta); };
    }

    // Mouse events at image points (zoom 1, origin 0: the same as view points).
    void press(Point at, Qt::KeyboardModifiers modifiers = {})
    {
        // QTest takes whole points, so a fraction is cut off here, while moveTo keeps it.
        QTest::mousePress(canvas.get(), Qt::LeftButton, modifiers, QPoint(int(at.x), int(at.y)));
    }
    void moveTo(Point at, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // Built by hand so that the held buttons are stated: the left one in a drag, NoButton for
        // a pointer that only hovers.
        QMouseEvent event(QEvent::MouseMove, QPointF(at.x, at.y), canvas->mapToGlobal(QPointF(at.x, at.y)),
                          Qt::NoButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &event);
    }
    void release(Point at) { QTest::mouseRelease(canvas.get(), Qt::LeftButton, {}, QPoint(int(at.x), int(at.y))); }
    void dragFrom(Point from, Point to)
    {
        press(from);
        // By way of the midpoint, so a tool gets two moves. With the same point for both ends it
        // is a click that still sends moves.
        moveTo({(from.x + to.x) / 2, (from.y + to.y) / 2});
        moveTo(to);
        release(to);
    }
    void wheel(QPoint angle, QPoint pixels = {}, Qt::KeyboardModifiers modifiers = {})
    {
        // The angle counts 120 to a wheel notch; pixels is the finer distance a trackpad gives.
        QWheelEvent event(QPointF(50, 50), canvas->mapToGlobal(QPointF(50, 50)), pixels, angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas.get(), &event);
    }
    void type(TextEditorOverlay& editor, const QString& text) { QTest::keyClicks(&editor, text); }

    // Declared above the canvas, as is the pasteboard. Members go in reverse order, so the canvas
    // is destroyed while what it was given still exists.
    std::unique_ptr<EditorState> state;
    RecordingPasteboard pasteboard;
    FakeMenuPresenter* menus = nullptr;
    std::unique_ptr<CanvasView> canvas;
    std::vector<double> factors;
    std::vector<QPointF> pans;
};

} // namespace

TEST_F(CanvasViewTest, TheSelectToolTakesPressesAsEachToolSays)
{
    const Annotation text = Annotation::text(
        TextShape{QUuid::createUuid(), {120, 20}, QStringLiteral("Hi"), AnnotationStyle::defaultStyle(), Size{40, 30}});
    const Annotation rect = rectAnnotation(Rect(10, 10, 40, 30));
    const PinnedMeasurement area = PinnedMeasurement::rect(QUuid::createUuid(), Rect(60, 70, 40, 30), 40, 30);
    addAll(*state, {text, rect, Annotation::measure(area)});
    // The rectangle and the measurement are probed on their left edges, the text 5 points inside
    // its box. The last point lies outside all three.
    const Point onRect{10, 20};
    const Point onText{125, 25};
    const Point onMeasure{60, 80};
    const Point nowhere{180, 110};
    struct Row {
        ToolKind tool;
        bool rect, text, measure, empty;
    };
    // False means that the tool keeps the press for itself. The text tool does so on texts, which
    // it edits, and the measure tool everywhere but on measurements.
    const std::vector<Row> rows = {
        {ToolKind::select, false, false, false, false},   {ToolKind::crop, false, false, false, false},
        {ToolKind::backdrop, false, false, false, false}, {ToolKind::colorPicker, false, false, false, false},
        {ToolKind::rect, true, true, true, false},        {ToolKind::arrow, true, true, true, false},
        {ToolKind::counter, true, true, true, false},     {ToolKind::mosaic, true, true, true, false},
        {ToolKind::pen, false, false, false, false},      {ToolKind::highlighter, false, false, false, false},
        {ToolKind::text, true, false, true, false},       {ToolKind::measure, false, false, true, false},
    };
    CanvasController& routing = canvas->controller();
    for (const Row& row : rows) {
        state->setTool(row.tool);
        SCOPED_TRACE(rawValue(row.tool).toStdString());
        EXPECT_EQ(routing.selectorTakes(onRect), row.rect);
        EXPECT_EQ(routing.selectorTakes(onText), row.text);
        EXPECT_EQ(routing.selectorTakes(onMeasure), row.measure);
        EXPECT_EQ(routing.selectorTakes(nowhere), row.empty);
    }
    // The pen takes the selection's own body and handles.
    state->setTool(ToolKind::pen);
    state->setSelection(rect.id());
    EXPECT_TRUE(routing.selectorTakes(onRect));
    // The rectangle's bottom-right corner, 10 + 40 and 10 + 30, where a resize handle sits.
    EXPECT_TRUE(routing.selectorTakes({50, 40}));
}

TEST_F(CanvasViewTest, WithTheRectToolPressesOnAnnotationsGoToTheSelectTool)
{
    const Annotation first = rectAnnotation(Rect(10, 10, 40, 30));
    const Annotation second = rectAnnotation(Rect(100, 60, 40, 30));
    addAll(*state, {first, second});
    state->setTool(ToolKind::rect);
    state->setSelection(first.id());
    dragFrom({50, 40}, {60, 50}); // the selection's bottom-right handle
    // The corner followed the pointer by 10 each way while the origin stayed, so 40 × 30 became 50
    // × 40.
    EXPECT_EQ(state->document()[first.id()]->rectShape()->rect, Rect(10, 10, 50, 40));
    dragFrom({100, 70}, {110, 70}); // the other's body: selected and moved
    EXPECT_EQ(state->selection(), second.id());
    EXPECT_EQ(state->document()[second.id()]->rectShape()->rect, Rect(110, 60, 40, 30));
    dragFrom({150, 5}, {190, 40}); // empty: deselects and draws in the same press
    ASSERT_EQ(state->document().annotations.size(), 3);
    EXPECT_EQ(state->document().annotations.back().rectShape()->rect, Rect(150, 5, 40, 35));
    EXPECT_EQ(state->selection(), state->document().annotations.back().id());
}

TEST_F(CanvasViewTest, CounterTextAndMeasureOnlyDeselectOnTheFirstPressAway)
{
    for (ToolKind kind : {ToolKind::counter, ToolKind::text, ToolKind::measure}) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        state = open();
        makeCanvas();
        const Annotation rect = rectAnnotation(Rect(10, 10, 40, 30));
        addAll(*state, {rect});
        state->setTool(kind);
        state->setSelection(rect.id());
        // Copied after the selection is made, to show that the press away changes the selection
        // and nothing in the document.
        const AnnotationDocument before = state->document();
        // Press, moves and release all on one spot, which would place something if the selection
        // had not been there to clear first.
        dragFrom({150, 90}, {150, 90});
        EXPECT_EQ(state->selection(), std::nullopt);
        EXPECT_EQ(state->document(), before);
        EXPECT_EQ(canvas->textEditor(), nullptr);
        // A click without moving: the measure tool pins its hover rays.
        moveTo({150, 90}, Qt::NoButton);
        press({150, 90});
        release({150, 90});
        // The text tool only opens its editor, as the text is added on commit. The other two add
        // their annotation at once, which makes two with the rectangle.
        if (kind == ToolKind::text)
            EXPECT_NE(canvas->textEditor(), nullptr);
        else
            EXPECT_EQ(state->document().annotations.size(), 2);
    }
}

TEST_F(CanvasViewTest, SpacePansByThePointersMovementWithHandCursors)
{
    state->setTool(ToolKind::rect);
    QTest::keyPress(canvas.get(), Qt::Key_Space);
    EXPECT_EQ(canvas->cursor().shape(), Qt::OpenHandCursor);
    press({20, 20});
    EXPECT_EQ(canvas->cursor().shape(), Qt::ClosedHandCursor);
    moveTo({25, 17});
    moveTo({40, 30});
    release({40, 30});
    ASSERT_EQ(pans.size(), 2u);
    // Each pan is measured from the pointer's last position, not from the press: (25, 17) less
    // (20, 20), then (40, 30) less (25, 17).
    EXPECT_EQ(pans[0], QPointF(5, -3));
    EXPECT_EQ(pans[1], QPointF(15, 13));
    // The rect tool was chosen all along, so a press that reached it would have drawn a rectangle.
    EXPECT_TRUE(state->document().annotations.isEmpty());
    EXPECT_EQ(canvas->cursor().shape(), Qt::OpenHandCursor);
    // An auto-repeated release is no release.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QString(), true);
    // A key held down can send releases that carry the auto-repeat flag. Taking one for the real
    // release would end the pan while the key is still down.
    QCoreApplication::sendEvent(canvas.get(), &repeat);
    EXPECT_TRUE(canvas->controller().isSpaceDown());
    QTest::keyRelease(canvas.get(), Qt::Key_Space);
    EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
}

TEST_F(CanvasViewTest, WheelAndPinchAskForBoundedZoomFactors)
{
    wheel(QPoint(0, 5 * 120));
    wheel(QPoint(0, 20 * 120));
    wheel(QPoint(0, -8 * 120));
    wheel(QPoint(0, 0), QPoint(0, 5));
    wheel(QPoint(7 * 120, 0)); // no vertical movement
    ASSERT_EQ(factors.size(), 4u);
    // The numbers fit a tenth per notch and a hundredth per pixel, kept between 0.5 and 2: 5
    // notches give 1 + 0.5, 20 would give 3 and stop at 2, and 8 the other way would give 0.2 and
    // stop at 0.5. The sideways turn asks for nothing, hence four factors from five turns.
    EXPECT_DOUBLE_EQ(factors[0], 1.5);
    EXPECT_DOUBLE_EQ(factors[1], 2);
    EXPECT_DOUBLE_EQ(factors[2], 0.5);
    EXPECT_DOUBLE_EQ(factors[3], 1.05);
    wheel(QPoint(0, 120), {}, Qt::ShiftModifier);
    EXPECT_EQ(pans.size(), 1u) << "Shift pans";

    CanvasController& routing = canvas->controller();
    for (double magnification : {-1.0, -5.0, 10.0, std::nan(""), 0.25})
        routing.pinch(magnification, {10, 10});
    // Five pinches add only four factors, as the NaN is dropped. The others fit 1 + magnification
    // within the same bounds: −1 and −5 stop at 0.5, 10 stops at 2, and 0.25 gives 1.25.
    ASSERT_EQ(factors.size(), 8u);
    EXPECT_EQ(std::vector<double>(factors.begin() + 4, factors.end()), (std::vector<double>{0.5, 0.5, 2, 1.25}));
}

TEST_F(CanvasViewTest, AWheelNotchPansAsFarAsAScrollAreaAndShiftTurnsItSideways)
{
    // Worked out from the platform's lines per notch, so the distances expected below hold
    // whatever that setting is on the machine running the test.
    const double notch = QGuiApplication::styleHints()->wheelScrollLines() * CanvasController::wheelLineStep;
    // Rules out a setting of no lines, with which the notches below would be expected to pan by
    // nothing.
    ASSERT_GE(notch, 20);
    state->setTool(ToolKind::rect);
    // A wheel turned with Shift: its notches pan sideways, down to the
    // right as a scroll area scrolls; a tilt's own sideways notches stay.
    wheel(QPoint(0, -120), {}, Qt::ShiftModifier);
    wheel(QPoint(0, 2 * 120), {}, Qt::ShiftModifier);
    wheel(QPoint(-120, 0), {}, Qt::ShiftModifier);
    // With Space held it pans along the wheel's own axis.
    QTest::keyPress(canvas.get(), Qt::Key_Space);
    wheel(QPoint(0, -120));
    QTest::keyRelease(canvas.get(), Qt::Key_Space);
    // A trackpad's pixels are a distance already.
    wheel(QPoint(0, 0), QPoint(3, -4), Qt::ShiftModifier);
    // With Shift, a notch of −120 on y becomes −notch on x, and two the other way become +2 ×
    // notch. With Space it stays on y, and the trackpad's (3, −4) passes through unscaled.
    EXPECT_EQ(pans, (std::vector<QPointF>{QPointF(-notch, 0), QPointF(2 * notch, 0), QPointF(-notch, 0),
                                          QPointF(0, -notch), QPointF(3, -4)}));
    // A turn that pans must not ask for a zoom as well.
    EXPECT_TRUE(factors.empty());
}

TEST_F(CanvasViewTest, RightClicksSelectAndShowTheAnnotationMenu)
{
    const Annotation below = rectAnnotation(Rect(10, 10, 40, 30));
    const Annotation above = rectAnnotation(Rect(100, 60, 40, 30));
    addAll(*state, {below, above});
    state->setTool(ToolKind::ellipse);
    QTest::mouseClick(canvas.get(), Qt::RightButton, {}, QPoint(180, 5));
    EXPECT_EQ(menus->count, 0) << "nothing on empty canvas";
    EXPECT_EQ(state->tool(), ToolKind::ellipse);
    // On the left edge of the lower rectangle. The right click changes three things at once: the
    // tool becomes select, the annotation is selected and the menu appears.
    QTest::mouseClick(canvas.get(), Qt::RightButton, {}, QPoint(10, 20));
    EXPECT_EQ(state->tool(), ToolKind::select);
    EXPECT_EQ(state->selection(), below.id());
    EXPECT_EQ(menus->titles(), (QStringList{"Bring to Front", "-", "Delete"}));
    menus->shown[0].action();
    EXPECT_EQ(state->document().annotations.back().id(), below.id());
    state->undo();
    // A single undo puts the order back, with the other rectangle last again.
    EXPECT_EQ(state->document().annotations.back().id(), above.id()) << "one step";
    // The separator takes index 1, so Delete is at 2.
    menus->shown[2].action();
    EXPECT_EQ(state->document().annotations.size(), 1);
}

TEST_F(CanvasViewTest, TheColorMenuListsTheEnabledFormatsAndCopies)
{
    const SampledColor color(RGBA8{255, 90, 31, 255});
    canvas->showColorFormatMenu(color, {10, 10});
    // The first two titles are compared in full. The third is compared with itself, so here only
    // its presence counts, and its ending is checked on the next line.
    EXPECT_EQ(menus->titles(), (QStringList{"#FF5A1F   (HEX)", "rgb(255, 90, 31)   (RGB)", menus->titles().value(2)}));
    EXPECT_TRUE(menus->titles().value(2).endsWith(QStringLiteral("   (HSL)")));
    menus->shown[0].action();
    ASSERT_EQ(pasteboard.contents().size(), 1);
    // Only the value is copied, without the format's name that the menu shows beside it.
    EXPECT_EQ(pasteboard.contents()[0], PasteboardItem::plainText(QStringLiteral("#FF5A1F")));
    EXPECT_EQ(state->toast(), QStringLiteral("Copied #FF5A1F"));
}

TEST_F(CanvasViewTest, SwitchingAwayFromMeasureDeactivatesItOnceAndCommitsTheEditor)
{
    state->setTool(ToolKind::measure);
    canvas->controller().tool();
    // Moving with no button down is enough for the measure tool to set a hover measurement, which
    // the switch below then has to clear.
    moveTo({100, 60}, Qt::NoButton);
    ASSERT_TRUE(state->hoverMeasurement());
    state->setTool(ToolKind::text);
    EXPECT_EQ(state->hoverMeasurement(), std::nullopt) << "deactivated";
    dragFrom({30, 30}, {30, 30});
    ASSERT_NE(canvas->textEditor(), nullptr);
    type(*canvas->textEditor(), QStringLiteral("Yo"));
    // No Return is pressed: the tool switch alone has to commit the words typed so far.
    state->setTool(ToolKind::measure);
    EXPECT_EQ(canvas->textEditor(), nullptr);
    ASSERT_EQ(state->document().annotations.size(), 1);
    EXPECT_EQ(state->document().annotations[0].textShape()->text, QStringLiteral("Yo"));
}

TEST_F(CanvasViewTest, TypingAndReturnAddsOneMeasuredTextThatOneUndoRemoves)
{
    state->setTool(ToolKind::text);
    dragFrom({30, 30}, {30, 30});
    TextEditorOverlay* editor = canvas->textEditor();
    ASSERT_NE(editor, nullptr);
    type(*editor, QStringLiteral("Hi"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(canvas->textEditor(), nullptr);
    ASSERT_EQ(state->document().annotations.size(), 1);
    const TextShape* text = state->document().annotations[0].textShape();
    EXPECT_EQ(text->text, QStringLiteral("Hi"));
    // Compared with a fresh measurement instead of fixed numbers, since glyph sizes depend on the
    // fonts at hand.
    EXPECT_EQ(text->size, TextLayout::measure(QStringLiteral("Hi"), state->style().fontSize));
    EXPECT_EQ(text->origin, (Point{30, 30}));
    EXPECT_EQ(state->selection(), std::nullopt);
    // The focus loss the removal causes commits nothing more.
    QCoreApplication::processEvents();
    EXPECT_EQ(state->document().annotations.size(), 1);
    state->undo();
    EXPECT_TRUE(state->document().annotations.isEmpty());
}

TEST_F(CanvasViewTest, ShiftReturnBreaksTheLineAndEscapeAddsNothing)
{
    state->setTool(ToolKind::text);
    dragFrom({30, 30}, {30, 30});
    TextEditorOverlay* editor = canvas->textEditor();
    type(*editor, QStringLiteral("one"));
    // Taken before the break, to see that Shift with Return makes the editor taller instead of
    // committing.
    const int oneLine = editor->height();
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    type(*editor, QStringLiteral("two"));
    EXPECT_GT(editor->height(), oneLine);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(state->document().annotations.size(), 1);
    EXPECT_EQ(state->document().annotations[0].textShape()->text, QStringLiteral("one\ntwo"));

    dragFrom({100, 80}, {100, 80});
    type(*canvas->textEditor(), QStringLiteral("gone"));
    QTest::keyClick(canvas->textEditor(), Qt::Key_Escape);
    // Still only the first text: Escape closed the second editor and dropped its words.
    EXPECT_EQ(state->document().annotations.size(), 1);
}

TEST_F(CanvasViewTest, EditingAnExistingTextHidesItAndEmptyingItRemovesIt)
{
    const QString words = QStringLiteral("Edit me");
    const TextShape shape{
        QUuid::createUuid(), {20, 20}, words, AnnotationStyle::defaultStyle(), TextLayout::measure(words, 18)};
    addAll(*state, {Annotation::text(shape)});
    state->setSelection(shape.id);
    // The flag is false here for a text that is already in the document; a later test passes true
    // for one that is not.
    canvas->beginTextEditing(shape, false);
    EXPECT_EQ(canvas->editingTextId(), shape.id);
    TextEditorOverlay* editor = canvas->textEditor();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    // Committing an existing text with nothing left in it deletes the annotation rather than
    // keeping an empty one.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(state->document().annotations.isEmpty());
    EXPECT_EQ(state->selection(), std::nullopt) << "no selection names the removed text";
    EXPECT_EQ(canvas->editingTextId(), std::nullopt);
    // One undo is enough to bring the text back, so emptying and removing it count as a single
    // step.
    state->undo();
    EXPECT_EQ(state->document().annotations.size(), 1);
}

TEST_F(CanvasViewTest, BlankNewTextsAddNothingAndSpacesAroundAreKept)
{
    state->setTool(ToolKind::text);
    dragFrom({30, 30}, {30, 30});
    // Blankness decides whether a text is added, but nothing is trimmed: three spaces alone add
    // none, while the padded word below keeps its two spaces on either side.
    type(*canvas->textEditor(), QStringLiteral("   "));
    QTest::keyClick(canvas->textEditor(), Qt::Key_Return);
    EXPECT_TRUE(state->document().annotations.isEmpty());
    dragFrom({30, 30}, {30, 30});
    type(*canvas->textEditor(), QStringLiteral("  padded  "));
    QTest::keyClick(canvas->textEditor(), Qt::Key_Return);
    ASSERT_EQ(state->document().annotations.size(), 1);
    EXPECT_EQ(state->document().annotations[0].textShape()->text, QStringLiteral("  padded  "));
}

TEST_F(CanvasViewTest, TheEditorIsNeverNarrowAndGrowsForComposedText)
{
    state->setViewScale(1.5);
    canvas->beginTextEditing(
        TextShape{QUuid::createUuid(), {10, 10}, QString(), AnnotationStyle::defaultStyle(), Size{10, 10}}, true);
    TextEditorOverlay* editor = canvas->textEditor();
    // Even with no words the editor is at least 0.9 × 18 × 1.5 + 2 = 26.3 wide, more than the 15
    // that the shape's own width of 10 would give at this scale.
    EXPECT_GE(editor->width(), 0.9 * 18 * 1.5 + 2);
    const int empty = editor->width();
    // Text still being composed is shown by the editor but is not yet part of its content, so the
    // width has to count it separately.
    QInputMethodEvent composing(QStringLiteral("\u65E5\u672C\u8A9E"), {});
    QCoreApplication::sendEvent(editor, &composing);
    EXPECT_GT(editor->width(), empty);
}

TEST_F(CanvasViewTest, ToolChangesAndUndoMidDragLeaveOneStep)
{
    const Annotation rect = rectAnnotation(Rect(10, 10, 40, 30));
    addAll(*state, {rect});
    struct Row {
        const char* name;
        ToolKind tool;
        Point from;
        bool undoInstead;
    };
    for (const Row& row :
         {Row{"rect", ToolKind::rect, {120, 20}, false}, Row{"select", ToolKind::select, {10, 20}, false},
          Row{"counter drag", ToolKind::counter, {150, 100}, false},
          Row{"measure", ToolKind::measure, {120, 20}, false}, Row{"rect, undo", ToolKind::rect, {120, 20}, true},
          Row{"select, undo", ToolKind::select, {10, 20}, true}}) {
        SCOPED_TRACE(row.name);
        state->setTool(row.tool);
        // The rows share one state, so each has to leave the document as it found it for the next
        // to start from.
        const AnnotationDocument before = state->document();
        press(row.from);
        moveTo({row.from.x + 20, row.from.y + 20});
        moveTo({row.from.x + 40, row.from.y + 30});
        // The button is still down here: the drag is cut short either by an undo or by a change of
        // tool.
        if (row.undoInstead)
            canvas->controller().undo();
        else
            state->setTool(ToolKind::ellipse);
        // Checked before the release, as the interruption itself has to close the transaction. The
        // release that follows then finds no drag to finish.
        EXPECT_FALSE(state->undoStack().inTransaction());
        release({row.from.x + 40, row.from.y + 30});
        // Longer than a snap animation's 0.22, so a measurement that was still snapping would have
        // landed by now.
        clock.advance(1);
        // An undo in mid drag has already taken the drag back, so only the rows that changed tool
        // need one here.
        if (!row.undoInstead) {
            EXPECT_NE(state->document(), before) << "the drag ended as a step";
            state->undo();
        }
        EXPECT_EQ(state->document(), before) << "one undo removes exactly it";
    }
}

TEST_F(CanvasViewTest, DrawsTheCropDimmingAndHandlesAtTheirScreenSize)
{
    addAll(*state, {});
    AnnotationDocument cropped = state->document();
    cropped.crop = Rect(50, 30, 100, 60);
    state->push(cropped);
    state->setTool(ToolKind::crop);
    // At scale 2 the crop of 100 × 60 at (50, 30) covers view points (100, 60) to (300, 180). So
    // (20, 20) lies in the dimmed part and (200, 120) at the crop's centre.
    state->setViewScale(2);
    canvas->resize(400, 240);
    QImage picture(400, 240, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&picture);
        canvas->render(painter, picture.rect());
    }
    // The capture is grey 200: under black 0.55 it is 200 × 0.45 = 90.
    EXPECT_NEAR(qRed(picture.pixel(20, 20)), 90, 2);
    EXPECT_NEAR(qRed(picture.pixel(200, 120)), 200, 2) << "inside the crop";
    // A handle of 8 screen points at the crop's top-left corner (100, 60).
    EXPECT_GT(qRed(picture.pixel(101, 61)), 240);
    // The handle keeps its 8 points at scale 2 instead of doubling, so 8 points in from the corner
    // the plain capture shows again.
    EXPECT_NEAR(qRed(picture.pixel(108, 68)), 200, 12) << "outside the handle";
}

namespace {

// The box of the pixels more than half covered.
QRect ink(const QImage& image)
{
    // Uniting a null rectangle with another gives the other, so the box starts at the first inked
    // pixel. An image without ink gives back an empty box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST_F(CanvasViewTest, TheEditorsGlyphsLieOnTheCommittedText)
{
    const QString words = QStringLiteral("Hello\nworld");
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.strokeColor = RGBA8{0, 0, 0, 255};
    style.fontSize = 40;
    for (const double zoom : {0.37, 1.5}) {
        SCOPED_TRACE(zoom);
        TextEditorOverlay editor(TextShape{QUuid::createUuid(), {0, 0}, words, style, Size{}}, zoom, nullptr);
        // A visible cursor would count as ink and widen the box.
        editor.setCursorWidth(0);
        QImage typed(editor.size(), QImage::Format_ARGB32_Premultiplied);
        typed.fill(Qt::transparent);
        // DrawChildren alone leaves out the window's background, which would otherwise fill the
        // picture and hide where the glyphs end.
        editor.render(&typed, QPoint(), QRegion(), QWidget::DrawChildren);
        QImage drawn(editor.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            // The reference is laid out at the full font size and shrunk or enlarged by the
            // painter, 40 × 0.37 = 14.8 for the first zoom. The editor, given the same zoom, has
            // to land within a pixel of it.
            painter.scale(zoom, zoom);
            TextLayout::draw(words, {0, 0}, style.fontSize, Qt::black, painter);
        }
        const QRect a = ink(typed);
        const QRect b = ink(drawn);
        // Two empty boxes would agree on every side, so the reference must hold some ink for the
        // comparison to mean anything.
        ASSERT_FALSE(b.isEmpty());
        EXPECT_LE(std::abs(a.left() - b.left()), 1);
        EXPECT_LE(std::abs(a.top() - b.top()), 1);
        EXPECT_LE(std::abs(a.right() - b.right()), 1);
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1);
    }
}

TEST_F(CanvasViewTest, TheLoupeFollowsThePickerAndFlipsAtTheFarEdges)
{
    state->setTool(ToolKind::colorPicker);
    canvas->resize(600, 400);
    moveTo({50, 40}, Qt::NoButton);
    LoupeView* loupe = canvas->loupe();
    ASSERT_NE(loupe, nullptr);
    EXPECT_TRUE(loupe->isVisibleTo(canvas.get()));
    // The card stands 24 points from the pointer, and the widget has a margin of 18 around the
    // card, so the widget itself begins at 50 + 6 and 40 + 6.
    EXPECT_EQ(loupe->geometry().topLeft(), QPoint(50 + 24 - 18, 40 + 24 - 18)) << "beside and below the pointer";
    // The capture is grey 200, which is C8 in hexadecimal.
    EXPECT_EQ(loupe->content()->primary, QStringLiteral("#C8C8C8"));

    // A picture as large as the canvas, so the pointer can come near the far edges while still on
    // the picture.
    state = open(ImageBuilder(400, 300, grey(200)).toQImage());
    makeCanvas();
    state->setTool(ToolKind::colorPicker);
    canvas->resize(400, 300);
    moveTo({390, 250}, Qt::NoButton);
    // Fetched again, since the earlier pointer came from the canvas that makeCanvas replaced.
    loupe = canvas->loupe();
    ASSERT_NE(loupe, nullptr);
    // The margin of 18 is taken off each side, as the card and not the widget must stay clear of
    // the pointer.
    const QRect card = loupe->geometry().adjusted(18, 18, -18, -18);
    EXPECT_LE(card.right(), 390) << "flipped to the left";
    EXPECT_LE(card.bottom(), 250) << "flipped above";

    canvas->resize(600, 400);
    // The canvas is now 600 wide but the picture only 400, so x 500 is on the canvas and off the
    // picture.
    moveTo({500, 50}, Qt::NoButton);
    EXPECT_FALSE(loupe->isVisibleTo(canvas.get())) << "hidden outside the image";
    moveTo({60, 50}, Qt::NoButton);
    EXPECT_TRUE(loupe->isVisibleTo(canvas.get()));
    state->setTool(ToolKind::select);
    EXPECT_FALSE(loupe->isVisibleTo(canvas.get())) << "hidden on a tool switch";
}

TEST_F(CanvasViewTest, TheFirstToolIsDeactivatedOnTheFirstSwitch)
{
    // In place before the state is opened, so the measure tool comes from the arguments and the
    // switch below is the first setTool of this state.
    const LaunchArguments::Override arguments({"kelvra", "--tool", "measure"});
    state = open(ImageBuilder(200, 120, RGBA8::white()).rect(PixelRect{80, 50, 40, 20}, grey(30)).toQImage());
    makeCanvas();
    // The drag encloses the dark block with 10 points to spare on each side. Snapping pulls it in
    // from 60 × 40 at (70, 40) to the block's own 40 × 20 at (80, 50).
    dragFrom({70, 40}, {130, 80});
    EXPECT_TRUE(state->document().annotations.isEmpty()) << "still snapping";
    // The clock has not been advanced, so the snap cannot have landed by time: the switch has to
    // finish it and commit the measurement.
    state->setTool(ToolKind::rect);
    ASSERT_EQ(state->document().annotations.size(), 1) << "the snap landed on the switch";
    EXPECT_EQ(state->document().annotations[0].measurement()->asRect()->rect, Rect(80, 50, 40, 20));
}

// How many pixels of two frames differ by more than antialiasing can.
int pixelsApart(const QImage& frame, const QImage& expected)
{
    int differing = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb a = frame.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            // The differences of the three channels are added up: 8 in each makes 24 and still
            // passes, one more in any of them counts. Alpha is not compared.
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24)
                ++differing;
        }
    return differing;
}

// A frame the canvas paints into as a window would: whole at first, then
// only what it asked to repaint.
struct RepaintedFrame {
    explicit RepaintedFrame(CanvasView& canvas) : canvas(canvas), image(canvas.size(), QImage::Format_ARGB32_Premultiplied)
    {
        QPainter painter(&image);
        canvas.render(painter, image.rect());
        // What was queued up to here is already in the picture. It is dropped, so that the first
        // repaint() shows only what changed afterwards.
        canvas.takePendingUpdate();
    }
    void repaint()
    {
        QPainter painter(&image);
        // Each rectangle of the region is drawn on its own. What the canvas failed to ask for
        // stays stale in the picture, which is how the comparisons find it.
        for (const QRect& area : canvas.takePendingUpdate())
            canvas.render(painter, area);
    }
    void repaintAll()
    {
        QPainter painter(&image);
        canvas.render(painter, image.rect());
        canvas.takePendingUpdate();
    }
    // The same document drawn whole by a canvas of its own.
    QImage drawnAfresh(EditorState& state, Pasteboard& pasteboard) const
    {
        // A new canvas has nothing kept from earlier drawings. The view scale is set on the state
        // both share, but the origin belongs to the canvas and has to be copied.
        CanvasView fresh(state, pasteboard);
        fresh.resize(canvas.size());
        fresh.setBoundsOrigin(canvas.boundsOrigin());
        QImage expected(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&expected);
        fresh.render(painter, expected.rect());
        return expected;
    }

    // A reference, so a frame is of use only until makeCanvas puts another canvas in place.
    CanvasView& canvas;
    QImage image;
};

TEST_F(CanvasViewTest, RepaintingOnlyWhatChangedLooksLikeDrawingEverything)
{
    AnnotationStyle marker = AnnotationStyle::defaultStyle();
    marker.strokeColor = RGBA8{255, 204, 0, 255};
    addAll(*state, {rectAnnotation(Rect(10, 10, 40, 30)), rectAnnotation(Rect(120, 60, 50, 40)),
                    Annotation::highlighter(PathShape{QUuid::createUuid(), {{20, 100}, {180, 100}}, marker})});
    RepaintedFrame frame(*canvas);
    state->setTool(ToolKind::pen);
    press({30, 60});
    // Sixty short moves along a wave, from x 32 to 150, each repainted by itself, so an area
    // overlooked in one step stays wrong in the picture to the end.
    for (int i = 1; i <= 60; ++i) {
        moveTo({30 + i * 2.0, 60 + 20 * std::sin(i / 6.0)});
        frame.repaint();
    }
    release({150, 60});
    frame.repaint();
    state->setTool(ToolKind::select);
    frame.repaint();
    // On the left edge of the second rectangle, which the ten moves then take 10 to the left and
    // 10 down.
    press({120, 70});
    for (int i = 1; i <= 10; ++i) {
        moveTo({120.0 - i, 70.0 + i});
        frame.repaint();
    }
    release({110, 80});
    frame.repaint();

    // On a canvas of 200 × 120 the bound is 24000 / 200 = 120 pixels.
    EXPECT_LT(pixelsApart(frame.image, frame.drawnAfresh(*state, pasteboard)), canvas->width() * canvas->height() / 200)
        << "at most half a percent, at the stroke's joins";
}

// A stroke-width drag on a selected shape repaints only what the wider of
// the two strokes covers (the chrome does not follow the width), and every
// step looks like drawing everything afresh: rectangles sharp and rounded,
// filled, translucent, an ellipse, at zooms and origins off whole pixels,
// under another annotation.
TEST_F(CanvasViewTest, AStrokeWidthDragRepaintsOnlyTheStrokeAndLooksLikeDrawingEverything)
{
    struct Case {
        const char* name;
        Annotation::Kind kind;
        double cornerRadius;
        bool filled;
        double opacity;
        double zoom;
        QPointF origin;
    };
    const Case cases[] = {
        {"a rectangle", Annotation::Kind::rect, 0, false, 1, 1, {}},
        {"a rectangle at a zoom off whole pixels", Annotation::Kind::rect, 0, false, 1, 1.37, {3.3, 1.6}},
        {"a rounded rectangle, filled", Annotation::Kind::rect, 9, true, 1, 0.75, {0.5, 0.25}},
        {"a rounded rectangle with a corner wider than the pen", Annotation::Kind::rect, 14, false, 1, 2, {}},
        {"a translucent rectangle", Annotation::Kind::rect, 0, false, 0.6, 2.5, {40.2, 20.7}},
        {"an ellipse", Annotation::Kind::ellipse, 0, true, 1, 1.37, {2.1, 0.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Over flat grey, a piece of the picture copied from the wrong place would look right; the
        // noise makes it show.
        state = open(ImageBuilder(200, 120, grey(200)).noise(40).toQImage());
        makeCanvas();
        state->setViewScale(c.zoom);
        canvas->setBoundsOrigin(c.origin);
        AnnotationStyle style = AnnotationStyle::defaultStyle();
        style.strokeColor = RGBA8{30, 120, 255, 255};
        style.strokeWidth = 3;
        style.opacity = c.opacity;
        if (c.filled)
            style.fillColor = RGBA8{30, 120, 255, 0x5A};
        const RectShape shape{QUuid::createUuid(), Rect(30.4, 20.7, 70.3, 45.6), style, c.cornerRadius};
        const Annotation shown =
            c.kind == Annotation::Kind::rect ? Annotation::rect(shape) : Annotation::ellipse(shape);
        // The second rectangle overlaps the first one's lower right part, so repainting the stroke
        // has to put it back on top.
        addAll(*state, {shown, rectAnnotation(Rect(80, 50, 50, 30), RGBA8{255, 204, 0, 255})});
        state->setTool(ToolKind::rect);
        state->setSelection(shown.id());
        // The state's style is brought in line with the shape's before the frame is taken, so that
        // the steps below change the width alone.
        state->setStyle(style);
        RepaintedFrame frame(*canvas);

        state->beginTransaction();
        // Up and then down, in large steps and in one of a single point: a growing stroke has to
        // cover new ground, a shrinking one has to bring back what it hid.
        for (const double width : {4.0, 7.0, 12.0, 20.0, 19.0, 6.0, 1.0, 2.5}) {
            SCOPED_TRACE(width);
            // Read before the new width is stored, while the style still holds the width of the
            // step before.
            const double wider = std::max(width, style.strokeWidth);
            const double narrower = std::min(width, style.strokeWidth);
            style.strokeWidth = width;
            state->setStyle(style);
            const QRegion pending = canvas->takePendingUpdate();
            const QRect repainted = pending.boundingRect();
            // Half the wider stroke, and 2 view points over, given in image units. Going from 3 to
            // 4 at zoom 1 that is 2 + 2 = 4. The box is then scaled, moved by the origin and
            // widened by one more point.
            const double reach = wider / 2 + 2 / c.zoom;
            const QRectF stroke = QRectF(QPointF(shape.rect.minX() - reach, shape.rect.minY() - reach) * c.zoom,
                                         QSizeF(shape.rect.width() + 2 * reach, shape.rect.height() + 2 * reach) *
                                             c.zoom)
                                      .translated(-c.origin)
                                      .adjusted(-1, -1, 1, 1);
            EXPECT_TRUE(stroke.contains(repainted)) << "the chrome's reach left out";
            // An image point times the zoom, less the origin, gives the view point.
            const QPointF middle = QPointF(shape.rect.midX(), shape.rect.midY()) * c.zoom - c.origin;
            if (c.kind == Annotation::Kind::rect) {
                EXPECT_FALSE(pending.contains(middle.toPoint())) << "the hole within both strokes left as it is";
                // Where both strokes cover the top side whole, well clear of
                // the antialiased rims.
                const QPointF top = QPointF(shape.rect.midX(), shape.rect.minY()) * c.zoom - c.origin;
                // The stroke reaches half its width to either side of the edge, so from 12 to 20
                // at zoom 1 the shared half is 6 and the check applies, while from 4 to 7 it is
                // only 2 and is left out.
                if (narrower / 2 * c.zoom > 4) {
                    EXPECT_FALSE(pending.contains(top.toPoint())) << "the band both strokes cover left as it is";
                }
            }
            {
                QPainter painter(&frame.image);
                for (const QRect& area : pending)
                    canvas->render(painter, area);
            }
            // Equal to the last bit, with no tolerance. The frame carries the repaints of all
            // steps so far, so the assertion stops at the first width that goes wrong.
            ASSERT_EQ(frame.image, frame.drawnAfresh(*state, pasteboard));
        }
        state->endTransaction();
    }
}

// The same drag painted as a window paints, into its buffer: the rings of a
// width step go down in one pass, the layer under the stroke copied, the
// layer above blended, the stroke and the chrome laid from their sprites,
// all written straight into the buffer, and each step shows exactly what the
// painter, drawing every rectangle of the rings itself, shows.
TEST_F(CanvasViewTest, AStrokeWidthDragWrittenIntoTheBufferIsWhatThePainterDraws)
{
    for (const double zoom : {1.0, 1.37}) {
        SCOPED_TRACE(zoom);
        state = open(ImageBuilder(200, 120, grey(200)).noise(40).toQImage());
        makeCanvas();
        state->setViewScale(zoom);
        AnnotationStyle style = AnnotationStyle::defaultStyle();
        style.strokeColor = RGBA8{30, 120, 255, 255};
        style.strokeWidth = 3;
        const Annotation shown = Annotation::rect(RectShape{QUuid::createUuid(), Rect(30.4, 20.7, 70.3, 45.6), style, 0});
        AnnotationStyle above = style;
        // A translucent fill, so the layer above has to be blended over the changed stroke and
        // cannot simply be copied.
        above.fillColor = RGBA8{255, 204, 0, 0x5A};
        addAll(*state, {shown, Annotation::rect(RectShape{QUuid::createUuid(), Rect(80, 50, 50, 30), above, 4})});
        state->setTool(ToolKind::rect);
        state->setSelection(shown.id());
        state->setStyle(style);

        const auto paint = [&](QImage& image, const QRegion& region, bool direct) {
            BufferPixels::setDirectWrites(direct);
            // CanvasView has a render of its own that takes a painter, so the widget's one is
            // named in full. Empty flags leave out the window background and the children.
            canvas->QWidget::render(&image, QPoint(), region, QWidget::RenderFlags());
            BufferPixels::setDirectWrites(true);
        };
        QImage direct(canvas->size(), QImage::Format_RGB32);
        QImage painted(canvas->size(), QImage::Format_RGB32);
        // Both images begin with a full drawing, each by its own route, and the steps after it
        // only add the rings to them.
        paint(direct, QRegion(), true);
        paint(painted, QRegion(), false);
        canvas->takePendingUpdate();
        state->beginTransaction();
        for (const double width : {4.0, 12.0, 20.0, 6.0, 1.0}) {
            SCOPED_TRACE(width);
            style.strokeWidth = width;
            state->setStyle(style);
            // Taken once and used for both images: taking the region also clears it, so a second
            // call would leave the painter's image without its update.
            const QRegion rings = canvas->takePendingUpdate();
            // More than one rectangle shows that the region leaves its inside out. A single one
            // would mean a plain box, and the ring drawing would go untested.
            ASSERT_GT(rings.rectCount(), 1);
            paint(direct, rings, true);
            paint(painted, rings, false);
            ASSERT_EQ(test::unequalPixels(direct, painted), 0);
        }
        state->endTransaction();
    }
}

// At zoom 3 a highlighter's square caps reach far past its points. A new one
// drawn round until it crosses itself, then a wide one dragged under a
// rectangle and another highlighter, repainted region by region: the same
// as a fresh full drawing.
TEST_F(CanvasViewTest, HighlightersRepaintedRegionByRegionLookLikeDrawingEverything)
{
    // At a view scale of 3 this shows 100 × 60 image points, which takes in the shapes below.
    canvas->resize(300, 180);
    AnnotationStyle marker = AnnotationStyle::defaultStyle();
    marker.strokeColor = RGBA8{255, 204, 0, 255};
    marker.strokeWidth = 6;
    const Annotation wide = Annotation::highlighter(PathShape{QUuid::createUuid(), {{8, 40}, {20, 38}, {30, 40}}, marker});
    AnnotationStyle cyan = marker;
    cyan.strokeColor = RGBA8{0, 200, 255, 255};
    cyan.strokeWidth = 3;
    addAll(*state, {rectAnnotation(Rect(5, 5, 20, 15)), wide, rectAnnotation(Rect(34, 28, 20, 15)),
                    Annotation::highlighter(PathShape{QUuid::createUuid(), {{45, 20}, {48, 55}}, cyan})});
    state->setViewScale(3);
    RepaintedFrame frame(*canvas);

    // From image points to the view points that press and moveTo expect, at origin 0.
    const auto at = [](double x, double y) { return Point{3 * x, 3 * y}; };
    state->setStyle(cyan);
    state->setTool(ToolKind::highlighter);
    press(at(85, 25));
    // The path is an ellipse around (70, 25) that starts at (85, 25). Eighty steps of 0.1 make 8
    // radians, more than the 6.28 of a full turn, so the stroke runs over its own beginning.
    for (int i = 1; i <= 80; ++i) {
        moveTo(at(70 + 15 * std::cos(i / 10.0), 25 + 10 * std::sin(i / 10.0)));
        frame.repaint();
    }
    release(at(70 + 15 * std::cos(8.0), 25 + 10 * std::sin(8.0)));
    frame.repaint();
    // The four added above and the new stroke.
    ASSERT_EQ(state->document().annotations.size(), 5);

    state->setTool(ToolKind::select);
    frame.repaint();
    // The middle point of the wide highlighter, from where eight moves take it to (36, 30).
    press(at(20, 38));
    ASSERT_EQ(state->selection(), std::optional<QUuid>(wide.id()));
    for (int i = 1; i <= 8; ++i) {
        moveTo(at(20 + 2 * i, 38 - i));
        frame.repaint();
    }
    ASSERT_NE(state->document().annotations[1], wide) << "moved";
    // Still dragging: nothing has repainted everything since the tool switch.
    EXPECT_EQ(pixelsApart(frame.image, frame.drawnAfresh(*state, pasteboard)), 0);
    release(at(36, 30));
}

// The canvas keeps what it drew for a margin around the screen: a pan by
// whole device pixels within it shows another part, any other pan draws
// again. In the middle of a drag under a highlighter too, every panned frame
// equals a fresh drawing at that origin.
TEST_F(CanvasViewTest, PannedFramesLookLikeDrawingThemAfresh)
{
    AnnotationStyle marker = AnnotationStyle::defaultStyle();
    marker.strokeColor = RGBA8{255, 204, 0, 255};
    const Annotation moved = rectAnnotation(Rect(60, 40, 40, 30));
    addAll(*state, {rectAnnotation(Rect(10, 10, 40, 30)), moved,
                    Annotation::highlighter(PathShape{QUuid::createUuid(), {{20, 50}, {150, 60}}, marker})});
    state->setViewScale(1.5);
    RepaintedFrame frame(*canvas);
    state->setTool(ToolKind::select);
    // The opposite of what the canvas does with the origin: at (10, 0) the image point (80, 70)
    // lies at view point (110, 105). Without it the drag would jump with every pan.
    const auto pressAt = [&](Point at) { press({at.x * 1.5 - canvas->boundsOrigin().x(), at.y * 1.5 - canvas->boundsOrigin().y()}); };
    const auto dragTo = [&](Point at) {
        moveTo({at.x * 1.5 - canvas->boundsOrigin().x(), at.y * 1.5 - canvas->boundsOrigin().y()});
    };
    // On the lower edge of the second rectangle, at y 40 + 30.
    pressAt({80, 70});
    ASSERT_EQ(state->selection(), std::optional<QUuid>(moved.id()));
    double x = 80;
    // Pans by whole pixels, one to a negative x, one off the pixel grid at (40.5, 30.25), then
    // back to zero and a far jump.
    for (const QPointF origin : {QPointF(10, 0), QPointF(10, 14), QPointF(-3, 14), QPointF(40, 30), QPointF(40.5, 30.25),
                                 QPointF(0, 0), QPointF(150, 90)}) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(origin.x()).arg(origin.y()).toStdString());
        canvas->setBoundsOrigin(origin);
        // A pan shifts every pixel, so the frame is drawn whole. The drag step after it is
        // repainted in part, and the comparison then judges both together.
        frame.repaintAll();
        dragTo({x -= 3, 70});
        frame.repaint();
        EXPECT_EQ(pixelsApart(frame.image, frame.drawnAfresh(*state, pasteboard)), 0);
    }
    release({0, 0});
}


// Off the picture the canvas is black, and a highlighter multiplies into it:
// black there, whether it lies in the layer under an annotation being dragged
// or over it.
TEST_F(CanvasViewTest, AHighlighterOffThePictureIsBlackInEveryLayer)
{
    AnnotationStyle marker = AnnotationStyle::defaultStyle();
    marker.strokeColor = RGBA8{255, 204, 0, 255};
    const Annotation under = rectAnnotation(Rect(10, 50, 30, 20));
    addAll(*state, {under, Annotation::highlighter(PathShape{QUuid::createUuid(), {{-30, 30}, {60, 30}}, marker})});
    // An origin of −40 moves the picture 40 points to the right, so view columns 0 to 39 lie off
    // it. The marker, from image x −30, begins at view x 10.
    canvas->setBoundsOrigin(QPointF(-40, 0));
    RepaintedFrame frame(*canvas);
    const QPoint offThePicture(-15 + 40, 30);
    const QPoint onThePicture(30 + 40, 30);
    EXPECT_EQ(frame.image.pixel(offThePicture), qRgb(0, 0, 0));
    // Kept as the reference: dragging the rectangle changes how the layers are split, and the
    // marker's colour on the picture must not change with it.
    const QRgb marked = frame.image.pixel(onThePicture);

    state->setTool(ToolKind::select);
    // On the left edge of the lower rectangle. Moved by 2 each way it covers y 52 to 72, well
    // clear of the two pixels read at y 30.
    press({10 + 40, 60});
    ASSERT_EQ(state->selection(), std::optional<QUuid>(under.id()));
    moveTo({12 + 40, 62});
    frame.repaintAll();
    EXPECT_EQ(frame.image.pixel(offThePicture), qRgb(0, 0, 0));
    EXPECT_EQ(frame.image.pixel(onThePicture), marked);
    release({12 + 40, 62});
}
