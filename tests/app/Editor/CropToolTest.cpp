/*
 * Plays drags, keys and hovers on a CropTool over a 200 × 120 capture and checks the document's
 * crop, the undo stack and the cursor or tool that results. Each scenario starts with openWith,
 * which makes the state and the tool anew together. A gesture has to end with no open transaction,
 * and one that changes the crop has to be a single undo step. The badge is checked apart from
 * this, through a static layout function that needs no editor.
 */
#include "app/Editor/Tools/CropTool.h"

#include "core/Settings/KeyCodes.h"
#include "tests/app/Editor/EditorFixture.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

class CropToolTest : public EditorFixture {
protected:
    // A 200 × 120 capture, opened on a crop or not.
    void openWith(std::optional<Rect> crop)
    {
        state = open(ImageBuilder(200, 120, grey(90)).toQImage(), 1, crop);
        state->setTool(ToolKind::crop);
        tool = std::make_unique<CropTool>(*state);
    }
    std::optional<Rect> crop() const { return state->document().crop; }

    std::unique_ptr<EditorState> state;
    std::unique_ptr<CropTool> tool;
};

} // namespace

TEST_F(CropToolTest, AClickLeavesNoStepWithOrWithoutACrop)
{
    for (const std::optional<Rect>& initial : {std::optional<Rect>(), std::optional(Rect(20, 20, 50, 50))}) {
        openWith(initial);
        // A path of one point is a press and a release on the spot. It lies outside the 20 to 70
        // crop, where a longer drag would begin a new one.
        drag(*tool, {{100, 100}});
        EXPECT_EQ(crop(), initial);
        EXPECT_FALSE(state->undoStack().canUndo());
        EXPECT_FALSE(state->undoStack().inTransaction());
    }
}

TEST_F(CropToolTest, DragsCreateMoveAndResize)
{
    struct Row {
        const char* name;
        std::optional<Rect> initial;
        std::vector<Point> path;
        std::uint32_t modifiers;
        std::optional<Rect> expected;
    };
    // The image's far corner is (200, 120). Cut: (150, 100) to (250, 140) is 100 × 40, of which 50
    // × 20 lies inside; the middle point leaves no trace. Shift: 10 × 140 grows to a 140 square
    // first and is then cut to 50 × 60. Move: x would be 20 + 360 = 380 but stops at 200 - 50 =
    // 150, while y follows to 25. Enclosing: 10.4 goes down to 10 and 20.6 up to 21, hence 11.
    const std::vector<Row> rows = {
        {"1 × 50 cancels, the old crop returns", Rect(20, 20, 50, 50), {{100, 10}, {101, 60}}, 0, Rect(20, 20, 50, 50)},
        {"create out of the image is cut",
         std::nullopt,
         {{150, 100}, {260, 90}, {250, 140}},
         0,
         Rect(150, 100, 50, 20)},
        {"shift squares before the cut",
         std::nullopt,
         {{150, 60}, {160, 200}},
         CarbonModifiers::shift,
         Rect(150, 60, 50, 60)},
        {"move against the right edge keeps the size",
         Rect(20, 20, 50, 50),
         {{40, 40}, {400, 45}},
         0,
         Rect(150, 25, 50, 50)},
        {"move against the top left", Rect(20, 20, 50, 50), {{40, 40}, {-100, -100}}, 0, Rect(0, 0, 50, 50)},
        {"resize stops at the edge", Rect(20, 20, 50, 50), {{70, 70}, {500, 500}}, 0, Rect(20, 20, 180, 100)},
        {"whole points enclosing the drag", std::nullopt, {{10.4, 10.4}, {20.6, 20.6}}, 0, Rect(10, 10, 11, 11)},
        {"a drag that misses the image keeps the crop",
         Rect(20, 20, 50, 50),
         {{-50, -50}, {-10, -20}},
         0,
         Rect(20, 20, 50, 50)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openWith(row.initial);
        drag(*tool, row.path, row.modifiers);
        EXPECT_EQ(crop(), row.expected);
        EXPECT_FALSE(state->undoStack().inTransaction());
        // Rows that end on their initial crop have no step to undo. For the others one undo must
        // go all the way back, however many points the drag had.
        if (crop() != row.initial) {
            state->undo();
            EXPECT_EQ(crop(), row.initial) << "one step";
        }
    }
}

TEST_F(CropToolTest, DeleteRestoresTheInitialCropUnlessItIsThere)
{
    openWith(Rect(20, 20, 50, 50));
    // The crop is still the initial one, so there is nothing to restore and the key is left
    // unhandled.
    EXPECT_FALSE(tool->keyDown(key(KeyCodes::deleteBackward)));
    drag(*tool, {{100, 50}, {150, 100}});
    EXPECT_TRUE(tool->keyDown(key(KeyCodes::deleteForward)));
    EXPECT_EQ(crop(), Rect(20, 20, 50, 50));
    // Deleting is a step of its own: undoing it brings back the dragged crop, not the state before
    // the drag.
    state->undo();
    EXPECT_EQ(crop(), Rect(100, 50, 50, 50));

    openWith(std::nullopt);
    drag(*tool, {{100, 50}, {150, 100}});
    EXPECT_TRUE(tool->keyDown(key(KeyCodes::deleteBackward)));
    EXPECT_EQ(crop(), std::nullopt);
}

TEST_F(CropToolTest, ReturnEnterAndEscapeLeaveForSelectKeepingTheCrop)
{
    for (std::uint32_t code : {KeyCodes::returnKey, KeyCodes::keypadEnter, KeyCodes::escape}) {
        openWith(std::nullopt);
        drag(*tool, {{10, 10}, {60, 60}});
        EXPECT_TRUE(tool->keyDown(key(code)));
        EXPECT_EQ(state->tool(), ToolKind::select);
        EXPECT_EQ(crop(), Rect(10, 10, 50, 50));
    }
    // Runs on the editor left by the loop's last pass.
    EXPECT_FALSE(tool->keyDown(key(KeyCodes::tab)));
}

TEST_F(CropToolTest, HoverOnAHandleWithinEightScreenPoints)
{
    openWith(Rect(20, 20, 50, 50));
    // At zoom 2 eight screen points are four image points. From the corner at (70, 70), 73.9 is
    // 3.9 away and hits, 74.1 is 4.1 away and misses. (45, 18) is 2 above the middle of the top
    // edge.
    state->setViewScale(2);
    tool->mouseMoved(pointer({73.9, 70}));
    EXPECT_EQ(tool->cursor(), Qt::SizeFDiagCursor);
    tool->mouseMoved(pointer({74.1, 70}));
    EXPECT_EQ(tool->cursor(), Qt::CrossCursor);
    tool->mouseMoved(pointer({45, 18}));
    EXPECT_EQ(tool->cursor(), Qt::SizeVerCursor);
}

TEST_F(CropToolTest, TheBadgeSitsAboveOrInsideAtTheTop)
{
    const Rect image(0, 0, 200, 120);
    struct Row {
        const char* name;
        Rect crop;
        double viewScale;
        Point origin;
    };
    // The gap of 8 and the height of 22 are screen points, so zoom 2 halves them to 4 and 11.
    // Above then needs 15 image points; a crop at y = 10 has too few, and the badge goes inside at
    // (20 + 4, 10 + 4).
    for (const Row& row : {Row{"above", Rect(20, 50, 100, 50), 1, {20, 50 - 8 - 22}},
                           Row{"inside at the top edge", Rect(20, 0, 100, 50), 1, {28, 8}},
                           Row{"above at zoom 2", Rect(20, 50, 100, 50), 2, {20, 50 - 4 - 11}},
                           Row{"inside at zoom 2", Rect(20, 10, 100, 50), 2, {24, 14}}}) {
        SCOPED_TRACE(row.name);
        const CropTool::BadgeLayout badge = CropTool::badgeLayout(row.crop, image, row.viewScale);
        EXPECT_EQ(badge.frame.origin, row.origin);
        EXPECT_EQ(badge.frame.height(), 22 / row.viewScale);
        EXPECT_EQ(badge.text, QStringLiteral("100 \u00D7 50"));
    }
    // Clamped into the image's width.
    const CropTool::BadgeLayout right = CropTool::badgeLayout(Rect(190, 60, 10.9, 50.2), image, 1);
    // The image ends at 200, so 4 points stay free beside the badge. The label drops fractions
    // instead of rounding: 10.9 reads as 10.
    EXPECT_EQ(right.frame.maxX(), 196);
    EXPECT_EQ(right.text, QStringLiteral("10 \u00D7 50"));
}
