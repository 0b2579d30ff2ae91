// The palette's toolbar: which tool button is current, undo and redo, the
// zoom label, the colour picker's format menu, and how often it follows the
// state.
#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/PalettePlacement.h"
#include "app/Editor/Palettes/ToolbarRow.h"
#include "app/Settings/SettingsStore.h"
#include "tests/app/Editor/EditorFixture.h"

#include <QCoreApplication>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class ToolbarRowTest : public EditorFixture {
protected:
    ToolbarRowTest() : state(open()), row(*state, EditorActions{}) {}

    // Lets the row follow what changed (once a turn).
    static void turn() { QCoreApplication::processEvents(); }
    // And lets the picker's capsule spring to its size.
    void settle()
    {
        turn();
        clock.advance(1);
    }

    // Adds one annotation and selects it.
    void select(const Annotation& annotation)
    {
        AnnotationDocument document = state->document();
        document.add(annotation);
        state->push(document);
        state->setSelection(annotation.id());
        turn();
    }

    ToolKind current() const
    {
        for (const ToolKind kind : allToolKinds)
            if (row.toolButton(kind) && row.toolButton(kind)->isSelected())
                return kind;
        return ToolKind::colorPicker;
    }

    std::unique_ptr<EditorState> state;
    ToolbarRow row;
};

} // namespace

TEST_F(ToolbarRowTest, TheCurrentButtonIsTheSelectedAnnotationsToolElseTheTool)
{
    EXPECT_EQ(current(), ToolKind::select);
    state->setTool(ToolKind::pen);
    turn();
    EXPECT_EQ(current(), ToolKind::pen);
    state->setTool(ToolKind::select);
    struct Row {
        const char* name;
        Annotation annotation;
        ToolKind shown;
    };
    const Row rows[] = {
        {"a rectangle", Annotation::rect(RectShape{QUuid::createUuid(), Rect(10, 10, 40, 30), state->style(), 0}),
         ToolKind::rect},
        {"a measurement",
         Annotation::measure(PinnedMeasurement::rect(QUuid::createUuid(), Rect(60, 70, 40, 30), 40, 30)),
         ToolKind::measure},
        {"a mosaic", Annotation::mosaic(MosaicShape{QUuid::createUuid(), Rect(5, 5, 40, 40), MosaicMode::blur, 7}),
         ToolKind::mosaic},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        select(row.annotation);
        EXPECT_EQ(current(), row.shown);
        EXPECT_FALSE(this->row.toolButton(ToolKind::select)->isSelected());
    }
    EXPECT_EQ(row.toolButton(ToolKind::mosaic)->accessibleName(), QStringLiteral("Blur / Pixelate"));
}

TEST_F(ToolbarRowTest, UndoAndRedoFollowTheStack)
{
    EXPECT_FALSE(row.undoButton()->isEnabled());
    EXPECT_FALSE(row.redoButton()->isEnabled());
    select(Annotation::rect(RectShape{QUuid::createUuid(), Rect(10, 10, 40, 30), state->style(), 0}));
    EXPECT_TRUE(row.undoButton()->isEnabled());
    EXPECT_FALSE(row.redoButton()->isEnabled());
    row.undoButton()->click();
    turn();
    EXPECT_FALSE(row.undoButton()->isEnabled());
    EXPECT_TRUE(row.redoButton()->isEnabled());
    EXPECT_TRUE(state->document().annotations.isEmpty());
}

TEST_F(ToolbarRowTest, TheZoomMenu)
{
    for (const auto& [zoom, label] : {std::pair{0.125, "13%"}, {8.0, "800%"}, {1.0, "100%"}}) {
        state->setViewScale(zoom);
        EXPECT_EQ(row.zoomLabel(), QString::fromLatin1(label));
    }
    EXPECT_EQ(row.zoomMenuTitles(), (QStringList{QStringLiteral("Zoom in  ⌘+"), QStringLiteral("Zoom out  ⌘\u2212"),
                                                 QStringLiteral("Actual size  ⌘0")}));
    EXPECT_EQ(row.copyMenuTitles(), QStringList{QStringLiteral("Copy text  ⇧⌘C")});
}

TEST_F(ToolbarRowTest, ThePickerUnfoldsItsFormatMenuOnlyWhileCurrentWithNothingSelected)
{
    ColorPickerToolButton& picker = *row.picker();
    EXPECT_EQ(picker.width(), 30);
    state->setTool(ToolKind::colorPicker);
    settle();
    EXPECT_TRUE(picker.isActive());
    EXPECT_EQ(picker.width(), 30 + int(menuWidth(ColorFormat::hex)));
    EXPECT_EQ(picker.menuTitles(), (QStringList{"HEX", "RGB", "HSL"}));
    EXPECT_EQ(picker.menuLabel(), QStringLiteral("HEX"));

    const Annotation rect = Annotation::rect(RectShape{QUuid::createUuid(), Rect(10, 10, 40, 30), state->style(), 0});
    AnnotationDocument document = state->document();
    document.add(rect);
    state->push(document);
    state->setSelection(rect.id());
    settle();
    EXPECT_FALSE(picker.isActive());
    EXPECT_FALSE(picker.isSelected());
    EXPECT_EQ(picker.width(), 30);
    state->setSelection(std::nullopt);
    settle();
    EXPECT_TRUE(picker.isSelected());

    settings->setExtraColorFormats({ColorFormat::swiftUI});
    state->setColorFormat(ColorFormat::swiftUI);
    settle();
    EXPECT_EQ(picker.menuLabel(), QStringLiteral("SwiftUI"));
    EXPECT_EQ(picker.menuTitles(), (QStringList{"HEX", "RGB", "HSL", "SwiftUI Color"}));
    EXPECT_EQ(picker.width(), 30 + int(menuWidth(ColorFormat::swiftUI)));
}

TEST_F(ToolbarRowTest, FollowsTheStateOncePerTurnAndNotForHovers)
{
    turn();
    const int before = row.syncCount();
    state->setHoverPixel(PixelPoint{3, 4});
    turn();
    EXPECT_EQ(row.syncCount(), before);
    for (int i = 0; i < 500; ++i)
        state->setViewScale(1 + (i % 2) * 0.5);
    turn();
    EXPECT_EQ(row.syncCount(), before + 1);
}
