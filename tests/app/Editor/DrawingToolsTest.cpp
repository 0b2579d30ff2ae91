/*
 * Plays gestures on the shape, pen, text, counter and mosaic tools and checks the annotations, the
 * selection and the undo steps they leave. Most gestures go through drag(), and the results are
 * read from the document; the text tool instead asks the fake host to begin editing, so its
 * presses are checked there. Table rows open an editor each, so no row sees another's annotations,
 * while the remaining checks share the fixture's state and build on what earlier lines left in it.
 */
#include "app/Editor/Tools/CounterTool.h"
#include "app/Editor/Tools/MosaicTool.h"
#include "app/Editor/Tools/PenTool.h"
#include "app/Editor/Tools/ShapeTool.h"
#include "app/Editor/Tools/TextTool.h"

#include "core/Text/TextLayout.h"
#include "tests/app/Editor/EditorFixture.h"

#include <cmath>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class DrawingToolsTest : public EditorFixture {
protected:
    DrawingToolsTest() : state(open()) {}

    // The one annotation the document holds.
    Annotation only() const
    {
        // EXPECT is used because ASSERT returns without a value, which a function with a result
        // cannot do.
        EXPECT_EQ(state->document().annotations.size(), 1);
        return state->document().annotations.front();
    }

    std::unique_ptr<EditorState> state;
    FakeCanvasHost host;
};

} // namespace

TEST_F(DrawingToolsTest, DegenerateShapesAreDroppedWithoutAStep)
{
    struct Row {
        const char* name;
        ToolKind kind;
        std::vector<Point> path;
        bool kept;
    };
    // The rows fit a limit of 2 for both sides of a box together: 1 × 1.5 goes, but 1 × 30 stays
    // because one side is long enough. The 1.9 × 1.9 ellipse goes although its diagonal is about
    // 2.7, so the diagonal does not count. Lines go by length: 1.9 is dropped, 2 is kept.
    const std::vector<Row> rows = {
        {"a click", ToolKind::rect, {{10, 10}}, false},
        {"a click and a release elsewhere", ToolKind::rect, {{10, 10}, {10, 10}}, false},
        {"1 × 1.5", ToolKind::rect, {{10, 10}, {11, 11.5}}, false},
        {"1 × 30", ToolKind::rect, {{10, 10}, {11, 40}}, true},
        {"ellipse 1.9 × 1.9", ToolKind::ellipse, {{10, 10}, {11.9, 11.9}}, false},
        {"arrow 1.9", ToolKind::arrow, {{10, 10}, {11.9, 10}}, false},
        {"line 2", ToolKind::line, {{10, 10}, {12, 10}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto editor = open();
        ShapeTool tool(row.kind, *editor);
        drag(tool, row.path);
        // A dropped shape must close its transaction as well, not just leave no annotation.
        EXPECT_FALSE(editor->undoStack().inTransaction());
        EXPECT_EQ(editor->document().annotations.size(), row.kept ? 1 : 0);
        EXPECT_EQ(editor->undoStack().canUndo(), row.kept);
        if (row.kept) {
            EXPECT_EQ(editor->selection(), editor->document().annotations.front().id());
            EXPECT_EQ(toolKind(editor->document().annotations.front()), row.kind);
        }
    }
}

TEST_F(DrawingToolsTest, ShiftTurnsLinesTo45DegreesAndSquaresBoxes)
{
    ShapeTool arrow(ToolKind::arrow, *state);
    drag(arrow, {{0, 0}, {50, 30}, {100, 40}}, CarbonModifiers::shift);
    const LineShape line = *only().lineShape();
    // The end (100, 40) is about 22° off the horizontal, so it turns to 0° and keeps its length:
    // √(100² + 40²) ≈ 107.7. The point before it, at about 31°, is nearer to 45° but has no say in
    // the result.
    EXPECT_NEAR(line.end.x, 107.7, 0.05);
    EXPECT_NEAR(line.end.y, 0, 1e-9);

    const auto editor = open();
    ShapeTool ellipse(ToolKind::ellipse, *editor);
    drag(ellipse, {{10, 10}, {40, -20}}, CarbonModifiers::shift);
    const Annotation drawn = editor->document().annotations.front();
    EXPECT_EQ(drawn.kind(), Annotation::Kind::ellipse);
    // Dragging upwards still gives a positive size, with the origin at the top left. The box
    // reaches above the image and is not cut, unlike a mosaic.
    EXPECT_EQ(drawn.rectShape()->rect, Rect(10, -20, 30, 30));
}

TEST_F(DrawingToolsTest, AShapeOfManyDragsUndoesInOneStepWithTheStateStyle)
{
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.strokeWidth = 7;
    state->setStyle(style);
    ShapeTool tool(ToolKind::rect, *state);
    std::vector<Point> path;
    // 41 points from (10, 10) to (50, 30), hence the 40 × 20 rectangle; a single undo has to take
    // back the whole drag.
    for (int i = 0; i <= 40; ++i)
        path.push_back({10.0 + i, 10.0 + i / 2.0});
    drag(tool, path);
    EXPECT_EQ(only().rectShape()->rect, Rect(10, 10, 40, 20));
    EXPECT_EQ(only().style(), style);
    state->undo();
    EXPECT_TRUE(state->document().annotations.isEmpty());
}

TEST_F(DrawingToolsTest, PenSkipsPointsNearerThanOneAndAHalfScreenPoints)
{
    struct Row {
        double viewScale;
        std::size_t kept;
    };
    // Steps of 1 image point from x = 0 to 10.
    for (const Row& row : {Row{1, 6}, Row{2, 11}}) {
        const auto editor = open();
        editor->setViewScale(row.viewScale);
        PenTool pen(ToolKind::pen, *editor);
        std::vector<Point> path;
        for (int x = 0; x <= 10; ++x)
            path.push_back({double(x), 5});
        drag(pen, path);
        const Annotation stroke = editor->document().annotations.front();
        EXPECT_EQ(stroke.kind(), Annotation::Kind::pen);
        EXPECT_EQ(std::size_t(stroke.pathShape()->points.size()), row.kept) << row.viewScale;
        // Unlike a shape, a finished stroke is not selected.
        EXPECT_EQ(editor->selection(), std::nullopt);
        editor->undo();
        EXPECT_TRUE(editor->document().annotations.isEmpty());
    }
    // At zoom 2 the threshold is 0.75.
    const auto editor = open();
    editor->setViewScale(2);
    PenTool highlighter(ToolKind::highlighter, *editor);
    // Distance is taken from the last kept point, not the last one seen: 0.7 from the start is
    // skipped, then 0.8 from the start is kept, though it is only 0.1 from the skipped point.
    drag(highlighter, {{0, 0}, {0.7, 0}, {0.8, 0}});
    EXPECT_EQ(editor->document().annotations.front().kind(), Annotation::Kind::highlighter);
    EXPECT_EQ(editor->document().annotations.front().pathShape()->points.size(), 2);
}

TEST_F(DrawingToolsTest, APenClickLeavesAOnePointPath)
{
    PenTool pen(ToolKind::pen, *state);
    drag(pen, {{30, 30}});
    // The release repeats the press position and adds no second point. A click with the pen is
    // kept as a step, where a shape tool drops it.
    EXPECT_EQ(only().pathShape()->points, (QList<Point>{{30, 30}}));
    EXPECT_TRUE(state->undoStack().canUndo());
}

TEST_F(DrawingToolsTest, TextToolStartsANewTextOverARectAndEditsATextItHits)
{
    const TextShape text{QUuid::createUuid(),
                         {20, 20},
                         QStringLiteral("Old"),
                         AnnotationStyle::defaultStyle(),
                         TextLayout::measure(QStringLiteral("Old"), 18)};
    // The rectangle's top edge runs through the text.
    const Annotation cover = rectAnnotation(Rect(10, 25, 80, 60));
    addAll(*state, {Annotation::text(text)});
    TextTool tool(*state, &host);
    EXPECT_EQ(tool.cursor(), Qt::IBeamCursor);

    // The text is the only annotation so far and the press falls inside it, so it is opened for
    // editing and selected.
    tool.mouseDown(pointer({25, 25}));
    ASSERT_EQ(host.textEditing.size(), 1u);
    EXPECT_FALSE(host.textEditing[0].isNew);
    EXPECT_EQ(state->selection(), text.id);

    // Added later, the rectangle lies over the text, and its top edge at y = 25 passes through the
    // same press position. The hit is now the rectangle, so a new text starts instead of the old
    // one opening.
    addAll(*state, {cover});
    const AnnotationDocument before = state->document();
    tool.mouseDown(pointer({25, 25}));
    ASSERT_EQ(host.textEditing.size(), 2u);
    const FakeCanvasHost::TextEditing& fresh = host.textEditing[1];
    EXPECT_TRUE(fresh.isNew);
    EXPECT_TRUE(fresh.shape.text.isEmpty());
    EXPECT_EQ(fresh.shape.origin, (Point{25, 25}));
    // An empty text takes the size of a single space in the state's font size.
    EXPECT_EQ(fresh.shape.size, TextLayout::measure(QStringLiteral(" "), state->style().fontSize));
    EXPECT_EQ(state->document(), before) << "a new text enters only when committed";
}

TEST_F(DrawingToolsTest, CounterDragsAMarkerAsOneStepAndPlacesTheNextElsewhere)
{
    CounterTool tool(*state);
    drag(tool, {{50, 50}});
    drag(tool, {{100, 50}});
    ASSERT_EQ(state->document().annotations.size(), 2);
    const Annotation first = state->document().annotations[0];
    EXPECT_EQ(first.counterShape()->number, 1);
    EXPECT_EQ(state->document().annotations[1].counterShape()->number, 2);

    // The press is 2 points from the first marker's centre and so picks it up. The centre goes to
    // the pointer itself: keeping the 2 point offset would end at x = 68, not 70.
    drag(tool, {{52, 50}, {60, 60}, {70, 70}});
    EXPECT_EQ(state->document()[first.id()]->counterShape()->center, (Point{70, 70}));
    EXPECT_EQ(state->selection(), first.id());
    // One undo skips the stop at (60, 60) and returns to where the marker was placed.
    state->undo();
    EXPECT_EQ(state->document()[first.id()]->counterShape()->center, (Point{50, 50}));
    state->redo();

    drag(tool, {{150, 100}});
    EXPECT_EQ(state->document().annotations.back().counterShape()->number, 3);
    EXPECT_EQ(state->selection(), std::nullopt) << "a new counter clears the selection";
    state->undo();
    EXPECT_EQ(state->document().annotations.size(), 2) << "placing is its own step";
}

TEST_F(DrawingToolsTest, TextAndCounterPickWithinFourImagePointsAtEveryZoom)
{
    // At zoom 0.5 four screen points would be eight image points, and a press 4.5 from the edge
    // would still pick. The test expects it to place a new marker, so the slack is in image
    // points.
    state->setViewScale(0.5);
    CounterTool counter(*state);
    drag(counter, {{50, 50}});
    const Annotation placed = only();
    const double edge = 50 + placed.counterShape()->radius();
    drag(counter, {{edge + 3.9, 50}});
    EXPECT_EQ(state->selection(), placed.id()) << "picked, not placed";
    EXPECT_EQ(state->document().annotations.size(), 1);
    drag(counter, {{edge + 4.5, 50}});
    EXPECT_EQ(state->document().annotations.size(), 2);

    const TextShape text{
        QUuid::createUuid(), {20, 80}, QStringLiteral("Old"), AnnotationStyle::defaultStyle(), Size{40, 30}};
    addAll(*state, {Annotation::text(text)});
    TextTool tool(*state, &host);
    // The text's left edge is at 20: 16.5 is 3.5 away and opens it, 15.5 is 4.5 away and starts a
    // new one.
    tool.mouseDown(pointer({16.5, 85}));
    EXPECT_FALSE(host.textEditing.back().isNew);
    tool.mouseDown(pointer({15.5, 85}));
    EXPECT_TRUE(host.textEditing.back().isNew);
}

TEST_F(DrawingToolsTest, MosaicsAreClippedToTheImageAndSmallOnesDropped)
{
    state->setMosaicMode(MosaicMode::blur);
    state->setMosaicStrength(6);
    MosaicTool tool(*state);
    // 110 × 120 is cut at x = 200 and y = 120 to 50 × 40. Mode and strength come from the state as
    // set above.
    drag(tool, {{150, 80}, {260, 200}});
    const MosaicShape shape = *only().mosaicShape();
    EXPECT_EQ(shape.rect, Rect(150, 80, 50, 40));
    EXPECT_EQ(shape.mode, MosaicMode::blur);
    EXPECT_EQ(shape.strength, 6);
    EXPECT_EQ(state->selection(), shape.id);

    struct Row {
        const char* name;
        std::vector<Point> path;
    };
    // Here one short side is enough to drop the result: 50 × 1 goes, whereas the shape tools keep
    // 1 × 30. A drag outside the image has nothing left after the cut, and it too must end its
    // transaction.
    for (const Row& row :
         {Row{"ends 1 high", {{10, 10}, {60, 11}}}, Row{"wholly outside", {{220, 130}, {300, 200}}},
          Row{"above and left of the image", {{-50, -50}, {-40, -40}, {-1, -1}}}, Row{"a click", {{10, 10}}}}) {
        SCOPED_TRACE(row.name);
        const auto editor = open();
        MosaicTool mosaic(*editor);
        drag(mosaic, row.path);
        EXPECT_TRUE(editor->document().annotations.isEmpty());
        EXPECT_FALSE(editor->undoStack().canUndo());
        EXPECT_FALSE(editor->undoStack().inTransaction());
    }
}
