/*
 * Plays pointer events on a ColorPickerTool and checks what it leaves in three places: the editor
 * state (hover pixel, hover colour, toast), a recording pasteboard and a fake host that keeps the
 * loupe and the menus. The picture has three flat colours, so each expected sample follows from
 * the position alone. Hovering fills the state and the loupe, a plain click copies, and leaving or
 * deactivating empties them again.
 */
#include "app/Editor/Tools/ColorPickerTool.h"

#include "platform/Pasteboard/RecordingPasteboard.h"
#include "tests/app/Editor/EditorFixture.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr RGBA8 orange{0xFF, 0x5A, 0x1F, 255};
constexpr RGBA8 blue{0x00, 0x7A, 0xFF, 255};

// 200 × 120 grey with an orange last column and a blue last row, cropped.
class ColorPickerToolTest : public EditorFixture {
protected:
    // The blue row stops at x = 198, so the corner pixel (199, 119) belongs to the orange column.
    ColorPickerToolTest()
        : state(open(ImageBuilder(200, 120, grey(200))
                         .rect(PixelRect{199, 0, 1, 120}, orange)
                         .rect(PixelRect{0, 119, 199, 1}, blue)
                         .toQImage(),
                     1, Rect(10, 10, 50, 50))),
          tool(*state, &host, pasteboard)
    {
        state->setTool(ToolKind::colorPicker);
    }

    // Members are built in this order and destroyed in reverse, so the tool, which is given the
    // other three, comes last and goes first.
    std::unique_ptr<EditorState> state;
    FakeCanvasHost host;
    RecordingPasteboard pasteboard;
    ColorPickerTool tool;
};

} // namespace

TEST_F(ColorPickerToolTest, AClickCopiesTheColourInTheChosenCase)
{
    settings->setLowercaseHex(true);
    tool.mouseMoved(pointer({199.5, 5}));
    ASSERT_TRUE(host.loupe);
    EXPECT_EQ(host.loupe->label, QStringLiteral("#ff5a1f"));
    EXPECT_EQ(host.loupe->pixel, (PixelPoint{199, 5}));
    EXPECT_EQ(host.loupe->swatch, QColor(0xFF, 0x5A, 0x1F));
    tool.mouseDown(pointer({199.5, 5}));
    tool.mouseUp(pointer({199.5, 5}));
    ASSERT_EQ(pasteboard.contents().size(), 1);
    EXPECT_EQ(pasteboard.contents()[0], PasteboardItem::plainText(QStringLiteral("#ff5a1f")));
    EXPECT_EQ(state->toast(), QStringLiteral("Copied #ff5a1f"));
}

TEST_F(ColorPickerToolTest, MetaAndRightClicksOpenTheMenuAndNeverCopy)
{
    tool.mouseDown(pointer({20, 20}, CarbonModifiers::control));
    // Built by hand, because pointer() sends the left button.
    tool.mouseDown(PointerEvent{{30, 20}, 0, 1, Qt::RightButton});
    EXPECT_EQ(pasteboard.writeCount(), 0);
    ASSERT_EQ(host.menus.size(), 2u);
    EXPECT_EQ(host.menus[1].at, (Point{30, 20}));
    EXPECT_EQ(host.menus[1].color, SampledColor(grey(200)));
    EXPECT_EQ(state->toast(), std::nullopt);
}

TEST_F(ColorPickerToolTest, OutsideTheImageNothingIsSampledCopiedOrShown)
{
    tool.mouseMoved(pointer({20, 20}));
    ASSERT_TRUE(host.loupe);
    // x = 200 is the first position past the image, whose columns run from 0 to 199.
    tool.mouseMoved(pointer({200, 20}));
    EXPECT_FALSE(host.loupe);
    EXPECT_EQ(state->hoverColor(), std::nullopt);
    EXPECT_EQ(state->hoverPixel(), std::nullopt);
    tool.mouseDown(pointer({200, 20}));
    EXPECT_EQ(pasteboard.writeCount(), 0);
    EXPECT_EQ(state->toast(), std::nullopt);
}

TEST_F(ColorPickerToolTest, SamplingClampsToTheLastRowAndColumnAndIgnoresTheCrop)
{
    tool.mouseMoved(pointer({199.99, 119.99}));
    EXPECT_EQ(state->hoverPixel(), (PixelPoint{199, 119}));
    EXPECT_EQ(state->hoverColor(), SampledColor(orange));
    // y = 119.5 falls in row 119, which is blue up to column 198; the crop ends at 60.
    tool.mouseMoved(pointer({100, 119.5}));
    EXPECT_EQ(state->hoverColor(), SampledColor(blue)) << "outside the crop, inside the image";
}

TEST_F(ColorPickerToolTest, ADragKeepsSamplingAndLeavingClearsTheHover)
{
    tool.mouseDown(pointer({20, 20}));
    tool.mouseDragged(pointer({199.5, 40}));
    EXPECT_EQ(state->hoverColor(), SampledColor(orange));
    ASSERT_TRUE(host.loupe);
    EXPECT_EQ(host.loupe->at, (Point{199.5, 40}));
    tool.mouseUp(pointer({199.5, 40}));
    EXPECT_TRUE(host.loupe) << "releasing does nothing";
    tool.mouseExited();
    EXPECT_FALSE(host.loupe);
    EXPECT_EQ(state->hoverColor(), std::nullopt);
    // The exit above has emptied the hover, so it is filled again to see deactivate() clear it
    // too.
    tool.mouseMoved(pointer({20, 20}));
    tool.deactivate();
    EXPECT_FALSE(host.loupe);
    EXPECT_EQ(state->hoverPixel(), std::nullopt);
}
