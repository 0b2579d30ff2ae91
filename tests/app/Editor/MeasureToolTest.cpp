/*
 * Drives the measuring tool with simulated pointer and key events over a drawn picture and checks
 * what reaches the editor's state. Moving the pointer produces a hover measurement made of rays, a
 * click pins that hover, and a drag pins a rectangle, which first glides to the edges it finds.
 * The glide runs on the fixture's clock, so a test must advance the time, or interrupt the glide,
 * before the pin appears. Afterwards the bracket keys step through fainter or finer edges, while
 * Tab and Shift choose the axis.
 */
#include "app/Editor/Tools/MeasureTool.h"

#include "core/Settings/KeyCodes.h"
#include "tests/app/Editor/EditorFixture.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

// 200 × 120 white: a dark 40 × 20 box at (80, 50), a faint square at
// (10, 10) and two dark bars at x = 170 and 180 making a tall, narrow gap.
QImage measuredPicture()
{
    // The faint square is only 15 grey levels away from white, so it is the first edge to be
    // ignored as the tuning loosens. The bars cover x = 170 to 171 and 180 to 181, leaving a gap 8
    // pixels wide and 120 high.
    return ImageBuilder(200, 120, RGBA8::white())
        .rect(PixelRect{10, 10, 40, 40}, grey(240))
        .rect(PixelRect{80, 50, 40, 20}, grey(30))
        .rect(PixelRect{170, 0, 2, 120}, grey(30))
        .rect(PixelRect{180, 0, 2, 120}, grey(30))
        .toQImage();
}

class MeasureToolTest : public EditorFixture {
protected:
    MeasureToolTest() : state(open(measuredPicture())), tool(*state) { state->setTool(ToolKind::measure); }

    // Pins are copied in document order, so the newest is at the back. Other kinds of annotation
    // are skipped.
    std::vector<PinnedMeasurement> pins() const
    {
        std::vector<PinnedMeasurement> result;
        for (const Annotation& annotation : state->document().annotations)
            if (const PinnedMeasurement* measurement = annotation.measurement())
                result.push_back(*measurement);
        return result;
    }
    // Needs at least one pin, and the last one must be an area, not rays.
    Rect lastPinnedRect() const { return pins().back().asRect()->rect; }

    // The drag leaves 10 points free on each side of the box, so its raw rectangle, (70, 40, 60,
    // 40), differs clearly from the snapped one.
    void dragAroundTheBox(std::uint32_t modifiers = 0) { drag(tool, {{70, 40}, {100, 60}, {130, 80}}, modifiers); }
    void landSnap() { clock.advance(SnapAnimator::duration()); }

    // Must be declared before the tool, which is built from it and has to be destroyed first.
    std::unique_ptr<EditorState> state;
    MeasureTool tool;
};

} // namespace

TEST_F(MeasureToolTest, ADragAroundTheBoxPinsItOnceTheSnapLands)
{
    dragAroundTheBox();
    EXPECT_TRUE(pins().empty()) << "still gliding";
    EXPECT_TRUE(tool.isSnapping());
    // The two halves show that the pin arrives at the end of the glide and not during it.
    clock.advance(SnapAnimator::duration() / 2);
    EXPECT_TRUE(pins().empty());
    clock.advance(SnapAnimator::duration() / 2);
    ASSERT_EQ(pins().size(), 1u);
    EXPECT_EQ(lastPinnedRect(), Rect(80, 50, 40, 20));
    ASSERT_TRUE(state->edgeTuning().area());
    EXPECT_EQ(state->edgeTuning().area()->id, pins().back().id());
    // The tuning keeps the rectangle as it was dragged, beside the id of the pin that holds the
    // snapped one.
    EXPECT_EQ(state->edgeTuning().area()->drag, (PixelRect{70, 40, 60, 40}));
    state->undo();
    EXPECT_TRUE(pins().empty()) << "one step";
}

TEST_F(MeasureToolTest, CtrlAndFlatAreasPinAtOnceAsDragged)
{
    // With this modifier held the rectangle is not snapped, so it is pinned without a glide.
    dragAroundTheBox(CarbonModifiers::command);
    ASSERT_EQ(pins().size(), 1u);
    EXPECT_EQ(lastPinnedRect(), Rect(70, 40, 60, 40));
    EXPECT_EQ(pins().back().asRect()->widthPixels, 60);
    EXPECT_FALSE(tool.isSnapping());

    // There is no edge in this white area, so no glide starts. The corners round to (130, 80) and
    // (160, 110), which gives 30 × 30.
    drag(tool, {{130.4, 80.2}, {159.6, 110.4}});
    ASSERT_EQ(pins().size(), 2u);
    EXPECT_EQ(lastPinnedRect(), Rect(130, 80, 30, 30)) << "whole points, halves away from zero";
}

TEST_F(MeasureToolTest, TinyDragsAreClicksOrOnePointAreas)
{
    tool.mouseMoved(pointer({10, 10}));
    ASSERT_TRUE(state->hoverMeasurement());
    // Both ends round to 10, so the area is empty. The pointer did move, though, so the hover is
    // not pinned either.
    drag(tool, {{10.0, 10.0}, {10.4, 10.4}});
    EXPECT_TRUE(pins().empty()) << "a click whose pointer moved pins nothing";

    // Here 10.3 rounds to 10 and 10.7 to 11, which is just enough for one point.
    drag(tool, {{10.3, 10.3}, {10.7, 10.7}});
    ASSERT_EQ(pins().size(), 1u);
    EXPECT_EQ(lastPinnedRect(), Rect(10, 10, 1, 1));
}

TEST_F(MeasureToolTest, AClickPinsTheHoverAndTheNextHoverHasAFreshId)
{
    tool.mouseMoved(pointer({150, 100}));
    const QUuid hovered = state->hoverMeasurement()->id();
    drag(tool, {{150, 100}});
    ASSERT_EQ(pins().size(), 1u);
    EXPECT_EQ(pins()[0].id(), hovered);
    EXPECT_TRUE(pins()[0].isRays());
    // The pin took over the hover's id, so the hover needs a new one, or a second click would pin
    // a duplicate id.
    EXPECT_NE(state->hoverMeasurement()->id(), hovered);
    drag(tool, {{150, 100}});
    ASSERT_EQ(pins().size(), 2u);
    EXPECT_NE(pins()[1].id(), pins()[0].id());
}

TEST_F(MeasureToolTest, APressDuringTheAnimationPinsTheSnappedRectangleFirst)
{
    dragAroundTheBox();
    clock.advance(0.05);
    // The press comes while the glide is still running. The old rectangle must be pinned at its
    // final place before the new gesture begins.
    tool.mouseDown(pointer({10, 100}));
    ASSERT_EQ(pins().size(), 1u);
    EXPECT_EQ(lastPinnedRect(), Rect(80, 50, 40, 20));
    EXPECT_FALSE(tool.isSnapping());
    EXPECT_EQ(state->edgeTuning().area(), std::nullopt) << "the new gesture resets the tuning";
    tool.mouseUp(pointer({10, 100}));
}

TEST_F(MeasureToolTest, LooserUntilNothingChangesKeepsTheArea)
{
    tool.mouseMoved(pointer({100, 60}));
    dragAroundTheBox();
    landSnap();
    const QUuid id = pins().back().id();
    std::optional<QString> toast;
    // The limit of 30 presses ends the loop if the toast never comes.
    for (int press = 0; press < 30 && !toast; ++press) {
        EXPECT_TRUE(tool.keyDown(key(KeyCodes::rightBracket)));
        toast = state->toast();
    }
    EXPECT_EQ(toast, QStringLiteral("Nothing fainter to ignore"));
    // The area is still found under its first id, so stepping has changed the pin in place.
    ASSERT_TRUE(state->document()[id]);
    ASSERT_TRUE(state->edgeTuning().area());
    EXPECT_EQ(state->edgeTuning().area()->id, id);
}

TEST_F(MeasureToolTest, AfterUndoingTheAreaPinTheBracketsStepTheRays)
{
    dragAroundTheBox();
    landSnap();
    state->undo();
    ASSERT_TRUE(state->edgeTuning().area()) << "still tracked, but its pin is gone";
    // This point lies inside the faint square, whose edges stop the rays at level 0.
    tool.mouseMoved(pointer({30, 30}));
    // A copy is needed, since the key press below replaces the hover measurement.
    const PinnedMeasurement automatic = *state->hoverMeasurement();
    EXPECT_TRUE(tool.keyDown(key(KeyCodes::rightBracket)));
    EXPECT_EQ(state->toast(), std::nullopt);
    ASSERT_TRUE(state->edgeTuning().rays());
    EXPECT_EQ(state->edgeTuning().rays()->level, 1);
    EXPECT_GT(state->hoverMeasurement()->asRays()->horizontal.width(), automatic.asRays()->horizontal.width())
        << "the faint square's edges are ignored";
    EXPECT_TRUE(tool.keyDown(key(KeyCodes::leftBracket)));
    EXPECT_EQ(state->edgeTuning().level(), 0);
}

TEST_F(MeasureToolTest, FinerWithoutAFinerEdgeSaysSo)
{
    tool.mouseMoved(pointer({150, 100}));
    EXPECT_TRUE(tool.keyDown(key(KeyCodes::leftBracket)));
    EXPECT_EQ(state->toast(), QStringLiteral("No finer edge"));
    // Level 0 is the lowest here: the key is still handled, but the level does not go negative.
    EXPECT_EQ(state->edgeTuning().level(), 0);
}

TEST_F(MeasureToolTest, TheShiftLockSurvivesAMoveToATallGap)
{
    // The white area around this point is 170 wide but only 120 high, and Shift locks to the
    // horizontal.
    tool.mouseMoved(pointer({150, 100}, CarbonModifiers::shift));
    EXPECT_EQ(tool.axisLock(), MeasureTool::AxisLock::horizontal);
    // A fresh lock would be vertical in this gap, so staying horizontal shows that the lock is
    // kept while Shift is held.
    tool.mouseMoved(pointer({175, 60}, CarbonModifiers::shift));
    EXPECT_EQ(tool.axisLock(), MeasureTool::AxisLock::horizontal);
    const PinnedMeasurement::Rays* rays = state->hoverMeasurement()->asRays();
    EXPECT_EQ(rays->verticalPixels, 0);
    EXPECT_GT(rays->horizontalPixels, 0);

    // Releasing Shift returns to the chosen axis at once; pressing it again
    // locks afresh, here to the tall gap.
    tool.flagsChanged(KeyEvent{std::nullopt, 0, QString(), false});
    EXPECT_EQ(tool.axisLock(), MeasureTool::AxisLock::none);
    EXPECT_GT(state->hoverMeasurement()->asRays()->verticalPixels, 0);
    tool.flagsChanged(KeyEvent{std::nullopt, CarbonModifiers::shift, QString(), false});
    EXPECT_EQ(tool.axisLock(), MeasureTool::AxisLock::vertical);
}

TEST_F(MeasureToolTest, TabCyclesTheAxisAlsoWithThePointerOutside)
{
    tool.mouseMoved(pointer({150, 100}));
    tool.mouseExited();
    EXPECT_EQ(state->hoverMeasurement(), std::nullopt);
    // The axis starts at both, so three presses go once round. Without a pointer position there is
    // nothing to measure, and the hover stays empty.
    for (MeasureAxis expected : {MeasureAxis::horizontal, MeasureAxis::vertical, MeasureAxis::both}) {
        EXPECT_TRUE(tool.keyDown(key(KeyCodes::tab)));
        EXPECT_EQ(state->measureAxis(), expected);
        EXPECT_EQ(state->hoverMeasurement(), std::nullopt);
    }
    // A key the tool has no use for is reported as not handled.
    EXPECT_FALSE(tool.keyDown(key(KeyCodes::deleteBackward)));
}

TEST_F(MeasureToolTest, DragsStayWithinTheCrop)
{
    const auto cropped = open(measuredPicture(), 1, Rect(60, 30, 100, 60));
    MeasureTool measure(*cropped);
    measure.mouseDown(pointer({50, 20}));
    // The raw rectangle from (50, 20) to (300, 300) is cut down to the crop, which spans x = 60 to
    // 160 and y = 30 to 90.
    measure.mouseDragged(pointer({300, 300}));
    EXPECT_EQ(measure.dragRect(), Rect(60, 30, 100, 60));
    measure.mouseDragged(pointer({10, 10}));
    EXPECT_EQ(measure.dragRect(), std::nullopt) << "a rectangle that misses the crop is none";
    measure.mouseUp(pointer({10, 10}));
    EXPECT_TRUE(cropped->document().annotations.isEmpty());
}

TEST_F(MeasureToolTest, DeactivatingLandsTheSnapAndForgetsTheTuning)
{
    tool.mouseMoved(pointer({150, 100}));
    dragAroundTheBox();
    // The glide is still running, so leaving the tool must pin the area, or the drag would be
    // lost.
    tool.deactivate();
    EXPECT_EQ(pins().size(), 1u);
    EXPECT_EQ(state->edgeTuning().level(), 0);
    EXPECT_EQ(state->edgeTuning().area(), std::nullopt);
    EXPECT_EQ(state->hoverMeasurement(), std::nullopt);
}
