/*
 * Drives a SelectTool with simulated presses, drags, hovers and keys, and checks what reaches the
 * editor state: the document, the selection, the style and the undo stack. Tests fill the state
 * with addAll and set the selection directly where one is needed, so that the gesture under test
 * starts from a known point. Undo serves as a probe: addAll is itself an undoable step, so the
 * number of undos needed to get back shows how many steps a gesture pushed.
 */
#include "app/Editor/Tools/SelectTool.h"

#include "core/Settings/KeyCodes.h"
#include "tests/app/Editor/EditorFixture.h"

#include <QImage>
#include <QPainter>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class SelectToolTest : public EditorFixture {
protected:
    // The tool is built from the state and the host, so both have to be declared above it: members
    // are constructed in declaration order and destroyed in reverse, so the tool goes first.
    SelectToolTest() : state(open()), tool(*state, &host) {}

    std::unique_ptr<EditorState> state;
    FakeCanvasHost host;
    SelectTool tool;
};

TextShape textAt(Point origin)
{
    // The fixed 40 x 30 size makes hits predictable: from an origin of (20, 20), a press at (30,
    // 30) lands 10 points in from the left and top.
    return TextShape{QUuid::createUuid(), origin, QStringLiteral("Hi"), AnnotationStyle::defaultStyle(), Size{40, 30}};
}

} // namespace

TEST_F(SelectToolTest, APressOnTheSelectionsHandleResizesEvenUnderAnother)
{
    // The selected rect spans x 10 to 110 and y 10 to 50, so its bottom right corner (110, 50)
    // lies inside the other one, which starts at (100, 40) and is added later. The selection's
    // handle has to win over the annotation there.
    const Annotation below = rectAnnotation(Rect(10, 10, 100, 40));
    const Annotation above = rectAnnotation(Rect(100, 40, 50, 50));
    addAll(*state, {below, above});
    state->setSelection(below.id());
    EXPECT_TRUE(tool.grabs({110, 50}, false));
    drag(tool, {{110, 50}, {120, 60}});
    EXPECT_EQ(state->document()[below.id()]->rectShape()->rect, Rect(10, 10, 110, 50));
    EXPECT_EQ(state->document()[above.id()], above);
    EXPECT_EQ(state->selection(), below.id());
}

TEST_F(SelectToolTest, AnEmptyPressClearsTheSelectionAndLeavesNoStep)
{
    const Annotation rect = rectAnnotation(Rect(10, 10, 20, 20), RGBA8{0, 0, 255, 255});
    addAll(*state, {rect});
    state->setSelection(rect.id());
    // Taken after the selection is set, so the comparison below sees only what the empty press
    // itself would change.
    const AnnotationStyle style = state->style();
    const AnnotationDocument before = state->document();
    drag(tool, {{150, 100}, {160, 110}, {170, 115}});
    EXPECT_EQ(state->selection(), std::nullopt);
    EXPECT_EQ(state->style(), style) << "nothing copied into the style";
    EXPECT_FALSE(state->undoStack().inTransaction());
    state->undo();
    EXPECT_TRUE(state->document().annotations.isEmpty()) << "the undo took the addition: no step was made";
    // Shows that the document did hold the rect before the drag, so the emptiness above comes from
    // the undo.
    EXPECT_EQ(before.annotations.size(), 1);
}

TEST_F(SelectToolTest, DoubleClickOpensATextButMovesARect)
{
    const Annotation text = Annotation::text(textAt({20, 20}));
    const Annotation rect = rectAnnotation(Rect(100, 60, 40, 30));
    addAll(*state, {text, rect});
    tool.mouseDown(pointer({30, 30}, 0, 2));
    ASSERT_EQ(host.textEditing.size(), 1u);
    EXPECT_EQ(host.textEditing[0].shape, *text.textShape());
    EXPECT_FALSE(host.textEditing[0].isNew);
    // Handing the text over to the host leaves no transaction or drag open, so the release that
    // follows has no gesture to finish.
    EXPECT_FALSE(state->undoStack().inTransaction());
    EXPECT_FALSE(tool.isDragging());
    tool.mouseUp(pointer({30, 30}, 0, 2));

    // The same double press on the rect's left edge starts an ordinary move: 5 points to the right
    // take x from 100 to 105.
    tool.mouseDown(pointer({100, 70}, 0, 2));
    EXPECT_EQ(host.textEditing.size(), 1u);
    EXPECT_EQ(state->selection(), rect.id());
    EXPECT_TRUE(tool.isDragging());
    tool.mouseDragged(pointer({105, 70}));
    tool.mouseUp(pointer({105, 70}));
    EXPECT_EQ(state->document()[rect.id()]->rectShape()->rect, Rect(105, 60, 40, 30));
}

TEST_F(SelectToolTest, ManySmallDragsOfOneMoveUndoInOneStep)
{
    const Annotation rect = rectAnnotation(Rect(10, 10, 40, 30));
    addAll(*state, {rect});
    // 61 points half a point apart take x from 10 to 40, so the rect moves by 30 in all. Nothing
    // is selected at the press, so the left edge moves the rect and does not act as a resize
    // handle.
    std::vector<Point> path;
    for (int i = 0; i <= 60; ++i)
        path.push_back({10 + i * 0.5, 20}); // from its left edge
    drag(tool, path);
    EXPECT_EQ(state->document()[rect.id()]->rectShape()->rect, Rect(40, 10, 40, 30));
    state->undo();
    EXPECT_EQ(state->document()[rect.id()], rect);
}

TEST_F(SelectToolTest, ShiftSquaresOnlyARectCorner)
{
    struct Row {
        const char* name;
        Annotation annotation;
        Size expected;
    };
    const Rect box(10, 10, 100, 40);
    const std::vector<Row> rows = {
        {"rect", rectAnnotation(box), {50, 50}},
        {"ellipse",
         Annotation::ellipse(RectShape{QUuid::createUuid(), box, AnnotationStyle::defaultStyle(), 0}),
         {50, 10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh editor for each row, so that no annotation or selection of the previous row can
        // take the press.
        const auto editor = open();
        SelectTool select(*editor, &host);
        addAll(*editor, {row.annotation});
        editor->setSelection(row.annotation.id());
        // Dragging the bottom right corner to (60, 20) leaves 50 x 10. With Shift the rect takes
        // the longer side for both, 50 x 50, while the ellipse stays at 50 x 10.
        drag(select, {{110, 50}, {60, 20}}, CarbonModifiers::shift);
        const Rect result = editor->document()[row.annotation.id()]->rectShape()->rect.standardized();
        EXPECT_EQ(result.size, row.expected);
        EXPECT_EQ(result.origin, (Point{10, 10}));
    }
}

TEST_F(SelectToolTest, KeysNeedASelectionAndEachNudgeIsAStep)
{
    const Annotation rect = rectAnnotation(Rect(10, 10, 40, 30));
    addAll(*state, {rect});
    for (std::uint32_t code : {KeyCodes::deleteBackward, KeyCodes::deleteForward, KeyCodes::escape, KeyCodes::leftArrow,
                               KeyCodes::rightArrow, KeyCodes::upArrow, KeyCodes::downArrow})
        EXPECT_FALSE(tool.keyDown(key(code))) << code;

    state->setSelection(rect.id());
    // With Shift an arrow moves by 10 points, without it by 1: x goes from 10 to 20, then y from
    // 10 to 9. The undos below take these back one at a time.
    EXPECT_TRUE(tool.keyDown(key(KeyCodes::rightArrow, CarbonModifiers::shift)));
    EXPECT_TRUE(tool.keyDown(key(KeyCodes::upArrow)));
    EXPECT_EQ(state->document()[rect.id()]->rectShape()->rect, Rect(20, 9, 40, 30));
    state->undo();
    EXPECT_EQ(state->document()[rect.id()]->rectShape()->rect, Rect(20, 10, 40, 30));
    state->undo();
    EXPECT_EQ(state->document()[rect.id()], rect);
    EXPECT_FALSE(tool.keyDown(key(KeyCodes::returnKey)));

    // Gone from the document but still named: the arrow is still used.
    state->undo();
    state->setSelection(rect.id());
    EXPECT_TRUE(tool.keyDown(key(KeyCodes::leftArrow)));
    EXPECT_TRUE(state->document().annotations.isEmpty());
    // A new step would have discarded the undone addition, so a redo that is still possible proves
    // that the arrow pushed nothing.
    EXPECT_TRUE(state->undoStack().canRedo()) << "no step was pushed";

    addAll(*state, {rect});
    state->setSelection(rect.id());
    EXPECT_TRUE(tool.keyDown(key(KeyCodes::escape)));
    EXPECT_EQ(state->selection(), std::nullopt);
    state->setSelection(rect.id());
    EXPECT_TRUE(tool.keyDown(key(KeyCodes::deleteForward)));
    EXPECT_TRUE(state->document().annotations.isEmpty());
}

TEST_F(SelectToolTest, HoverPicksTheCursor)
{
    const Annotation selected = rectAnnotation(Rect(10, 10, 40, 30));
    const Annotation other = rectAnnotation(Rect(100, 60, 40, 30));
    addAll(*state, {selected, other});
    state->setSelection(selected.id());
    struct Row {
        Point at;
        Qt::CursorShape cursor;
    };
    for (const Row& row :
         {Row{{10, 10}, Qt::SizeFDiagCursor}, Row{{50, 10}, Qt::SizeBDiagCursor}, Row{{30, 10}, Qt::SizeVerCursor},
          Row{{50, 25}, Qt::SizeHorCursor}, Row{{100, 70}, Qt::OpenHandCursor}, Row{{180, 5}, Qt::ArrowCursor}}) {
        tool.mouseMoved(pointer(row.at));
        EXPECT_EQ(tool.cursor(), row.cursor) << row.at.x << "," << row.at.y;
    }
    // Nothing changed: no redraw asked for.
    const std::int64_t revision = state->overlayRevision();
    // From one empty spot to another nothing under the pointer changes, so the overlay revision
    // has to stay as it was.
    tool.mouseMoved(pointer({181, 6}));
    EXPECT_EQ(state->overlayRevision(), revision);
}

TEST_F(SelectToolTest, ReachesAreScreenPointsAtEveryZoom)
{
    const Annotation rect = rectAnnotation(Rect(10, 10, 40, 30));
    addAll(*state, {rect});
    state->setSelection(rect.id());
    state->setViewScale(2);
    // The handle at (50, 40): 7 screen points are 3.5 image points.
    EXPECT_TRUE(tool.grabs({53.4, 40}, false));
    // 6.6 image points from the handle are 13.2 on screen, out of reach; the 3.4 above are 6.8,
    // just within it.
    EXPECT_FALSE(tool.grabs({53.6 + 3, 40}, false));
    state->setSelection(std::nullopt);
    // Without a selection there are no handles, so this point on the rect's top edge is grabbed
    // only when the second argument is true.
    EXPECT_FALSE(tool.grabs({30, 10}, false));
    EXPECT_TRUE(tool.grabs({30, 10}, true));
}

TEST_F(SelectToolTest, DrawsTheChromeOnlyForASelection)
{
    const Annotation rect = rectAnnotation(Rect(10, 10, 40, 30));
    addAll(*state, {rect});
    QImage canvas(100, 60, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before a pixel
        // is read.
        QPainter painter(&canvas);
        tool.drawOverlay(painter, 1);
    }
    EXPECT_EQ(canvas.pixel(10, 10), 0u);
    state->setSelection(rect.id());
    {
        QPainter painter(&canvas);
        tool.drawOverlay(painter, 1);
    }
    EXPECT_GT(qAlpha(canvas.pixel(10, 10)), 200) << "a handle at the corner";
}
