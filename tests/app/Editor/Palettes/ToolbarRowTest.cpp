// The palette's toolbar: which tool button is current, undo and redo, the
// zoom label, the colour picker's format menu, and how often it follows the
// state.
#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/PalettePlacement.h"
#include "app/Editor/Palettes/ToolbarRow.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/BarGroup.h"
#include "app/Support/Tooltip.h"
#include "tests/app/Editor/EditorFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Drives a real toolbar row against a real editor state and reads back what the row shows. A test
// changes the state, gives the event loop a turn so that the row catches up, then looks at
// buttons, labels and menus. The row's outward actions are replaced by ones that write their names
// into a list, so a click or menu item can be checked without anything being copied, saved or
// closed.
class ToolbarRowTest : public EditorFixture {
protected:
    ToolbarRowTest() : state(open()), row(*state, recordingActions()) {}

    // Actions that note their names in `ran`.
    EditorActions recordingActions()
    {
        // Each call returns a closure that appends to the list only when the row runs it. The bare
        // pointer it keeps is fine because the names are string literals, which outlive the test.
        const auto note = [this](const char* name) { return [this, name] { ran << QString::fromLatin1(name); }; };
        // The names are matched to the actions by position, so this order has to follow that of
        // EditorActions.
        return EditorActions{note("copy"), note("copyText"), note("save"),    note("saveAs"),   note("pin"),
                             note("close"), note("zoomIn"),  note("zoomOut"), note("zoomReset")};
    }

    // The titles of a menu's items.
    static QStringList titles(const QMenu& menu)
    {
        QStringList titles;
        for (const QAction* action : menu.actions())
            titles << action->text();
        return titles;
    }

    // Lets the row follow what changed (once a turn).
    static void turn() { QCoreApplication::processEvents(); }
    // And lets the picker's capsule spring to its size.
    void settle()
    {
        // The turn comes first: the row has to notice the change and start the spring before
        // advancing the clock can finish it.
        turn();
        clock.advance(1);
    }

    // Adds one annotation and selects it.
    void select(const Annotation& annotation)
    {
        // Works on a copy and pushes it, which makes one undo step. The selection is set after the
        // push, when the document already holds the id it names.
        AnnotationDocument document = state->document();
        document.add(annotation);
        state->push(document);
        state->setSelection(annotation.id());
        turn();
    }

    // Reads the lit button rather than the state. The first lit kind in allToolKinds order wins
    // and kinds without a button are passed over. The color picker is the fallback, so that answer
    // can also mean that nothing is lit; the picker's own test asks the picker directly.
    ToolKind current() const
    {
        for (const ToolKind kind : allToolKinds)
            if (row.toolButton(kind) && row.toolButton(kind)->isSelected())
                return kind;
        return ToolKind::colorPicker;
    }

    QStringList ran;
    // Declared before the row, which is built from it: members are made in this order and
    // destroyed in reverse, so the state outlives the row.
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
    // No turn here; the first select() below supplies one.
    state->setTool(ToolKind::select);
    struct Row {
        const char* name;
        Annotation annotation;
        ToolKind shown;
    };
    // The annotations pile up in one document, and each new selection takes over from the last.
    const Row rows[] = {
        {"a rectangle", Annotation::rect(RectShape{QUuid::createUuid(), Rect(10, 10, 40, 30), state->style(), 0}),
         ToolKind::rect},
        {"a measurement",
         Annotation::measure(PinnedMeasurement::rect(QUuid::createUuid(), Rect(60, 70, 40, 30), 40, 30)),
         ToolKind::measure},
        {"a mosaic", Annotation::mosaic(MosaicShape{QUuid::createUuid(), Rect(5, 5, 40, 40), MosaicMode::blur, 7}),
         ToolKind::mosaic},
    };
    // The loop variable hides the fixture's toolbar of the same name, hence this->row below.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        select(row.annotation);
        EXPECT_EQ(current(), row.shown);
        // The state's tool is still select, so this shows the selected annotation taking
        // precedence over it.
        EXPECT_FALSE(this->row.toolButton(ToolKind::select)->isSelected());
    }
    EXPECT_EQ(row.toolButton(ToolKind::mosaic)->accessibleName(), QStringLiteral("Blur / Pixelate"));
}

// A slider drag restyles the selection on every step: the row follows none
// of them, but a document change that turns the selection into another
// kind lights that kind's tool.
TEST_F(ToolbarRowTest, RestylingTheSelectionLeavesTheRowAloneUntilItsKindChanges)
{
    // Kept in a variable because the ellipse below is built from the same shape, id included: the
    // replacement hits this annotation and the selection still holds.
    const RectShape shape{QUuid::createUuid(), Rect(10, 10, 40, 30), state->style(), 0};
    select(Annotation::rect(shape));
    // Taken after the turn inside select(), so the sync for the selection itself is already
    // counted.
    const int before = row.syncCount();
    state->beginTransaction();
    for (int width = 1; width <= 20; ++width) {
        AnnotationStyle style = state->style();
        style.strokeWidth = width;
        state->setStyle(style);
        // A turn at every step keeps the changes from merging: a row that followed the style would
        // end up 20 syncs ahead, not one.
        turn();
    }
    state->endTransaction();
    turn();
    // Shows that the restyling really reached the annotation; otherwise an unchanged count would
    // prove nothing.
    ASSERT_EQ(state->selectedAnnotation()->style()->strokeWidth, 20);
    EXPECT_EQ(row.syncCount(), before);
    EXPECT_EQ(current(), ToolKind::rect);

    AnnotationDocument document = state->document();
    document.replace(Annotation::ellipse(shape));
    state->push(document);
    turn();
    EXPECT_EQ(current(), ToolKind::ellipse);
}

TEST_F(ToolbarRowTest, ThreeGroupsOfButtonsWithTheirHelpAndKeys)
{
    QStringList groups;
    // Direct children only, so a group nested deeper would not be listed. The order compared is
    // that of the row's children.
    for (const BarGroup* group : row.findChildren<BarGroup*>(Qt::FindDirectChildrenOnly))
        groups << group->objectName();
    EXPECT_EQ(groups, (QStringList{"tools", "history", "output"}));

    struct Row {
        const char* help;
        QStringList keys;
        const char* group;
        const char* ran; // what a click runs, for the output buttons
    };
    // The help text serves twice, as the key to find the tooltip and as the accessible name
    // expected of its control.
    const Row rows[] = {
        {"Select", {"V"}, "tools", nullptr},
        {"Rectangle", {"R"}, "tools", nullptr},
        {"Ellipse", {"O"}, "tools", nullptr},
        {"Arrow", {"A"}, "tools", nullptr},
        {"Line", {"L"}, "tools", nullptr},
        {"Pen", {"P"}, "tools", nullptr},
        {"Highlighter", {"H"}, "tools", nullptr},
        {"Text", {"T"}, "tools", nullptr},
        {"Number", {"N"}, "tools", nullptr},
        {"Blur / Pixelate", {"M"}, "tools", nullptr},
        {"Crop", {"K"}, "tools", nullptr},
        {"Background", {"B"}, "tools", nullptr},
        {"Measure", {"D"}, "tools", nullptr},
        {"Color Picker", {"I"}, "tools", nullptr},
        {"Undo", {"Ctrl+Z"}, "history", nullptr},
        {"Redo", {"Ctrl+Shift+Z"}, "history", nullptr},
        {"Zoom", {}, "history", nullptr},
        {"Pin to screen", {"Ctrl+P"}, "output", "pin"},
        {"Save", {"Ctrl+S"}, "output", "save"},
        {"Copy", {"Ctrl+C", "Return"}, "output", "copy"},
        {"Close", {"Esc"}, "output", "close"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.help);
        TooltipAnchor* tip = TooltipAnchor::find(row, QString::fromUtf8(r.help));
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->keys(), r.keys);
        QWidget* control = tip->control();
        EXPECT_EQ(control->accessibleName(), QString::fromUtf8(r.help));
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << "keys stay with the canvas";
        const QWidget* group = control;
        // Climbs to the ancestor sitting directly in the row, which is the group. A control
        // outside the row would end at null and fail the assertion below.
        while (group && group->parentWidget() != &row)
            group = group->parentWidget();
        ASSERT_TRUE(group);
        EXPECT_EQ(group->objectName(), QString::fromLatin1(r.group));
        if (r.ran) {
            auto* button = qobject_cast<IconButton*>(control);
            ASSERT_TRUE(button);
            button->click();
            // The list grows across the rows, so only its last entry belongs to this click: after
            // Save it holds pin, save.
            EXPECT_EQ(ran.last(), QString::fromLatin1(r.ran));
            EXPECT_FALSE(button->isSelected());
        }
    }
    // A tool button picks its tool.
    row.toolButton(ToolKind::highlighter)->click();
    EXPECT_EQ(state->tool(), ToolKind::highlighter);
}

TEST_F(ToolbarRowTest, UndoAndRedoFollowTheStack)
{
    EXPECT_FALSE(row.undoButton()->isEnabled());
    EXPECT_FALSE(row.redoButton()->isEnabled());
    select(Annotation::rect(RectShape{QUuid::createUuid(), Rect(10, 10, 40, 30), state->style(), 0}));
    // One undo empties the stack again further down, so selecting the annotation added no step of
    // its own.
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
    // The label rounds to whole percents with halves going up: 0.125 is 12.5%, shown as 13%.
    // Spelling out the first pair gives the other braces their type.
    for (const auto& [zoom, label] : {std::pair{0.125, "13%"}, {8.0, "800%"}, {1.0, "100%"}}) {
        state->setViewScale(zoom);
        // Read without a turn in between, so the label must be right as soon as the scale is set.
        EXPECT_EQ(row.zoomLabel(), QString::fromLatin1(label));
    }
    // The menus as a click opens them; each item runs its action.
    const std::unique_ptr<QMenu> zoom(row.makeZoomMenu());
    // The shortcut is part of the item's text, after two spaces; "Ctrl++" is Ctrl with the plus
    // key.
    EXPECT_EQ(titles(*zoom), (QStringList{QStringLiteral("Zoom in  Ctrl++"), QStringLiteral("Zoom out  Ctrl+-"),
                                          QStringLiteral("Actual size  Ctrl+0")}));
    for (QAction* item : zoom->actions())
        item->trigger();
    // Compares the whole list, so each item ran its action exactly once, in menu order.
    EXPECT_EQ(ran, (QStringList{"zoomIn", "zoomOut", "zoomReset"}));
    const std::unique_ptr<QMenu> copy(row.makeCopyMenu());
    EXPECT_EQ(titles(*copy), QStringList{QStringLiteral("Copy text  Ctrl+Shift+C")});
    copy->actions().front()->trigger();
    EXPECT_EQ(ran.last(), QStringLiteral("copyText"));
}

TEST_F(ToolbarRowTest, ThePickerUnfoldsItsFormatMenuOnlyWhileCurrentWithNothingSelected)
{
    ColorPickerToolButton& picker = *row.picker();
    QWidget& menuArea = *picker.formatMenuArea();
    EXPECT_EQ(picker.width(), 30);
    // isVisibleTo asks whether the part would show if the picker did, so the answer doesn't depend
    // on a window being on screen.
    EXPECT_FALSE(menuArea.isVisibleTo(&picker));
    state->setTool(ToolKind::colorPicker);
    settle();
    EXPECT_TRUE(picker.isActive());
    EXPECT_TRUE(picker.isSelected());
    // The folded width of 30 stays, and the menu part adds its own width, cut to whole pixels, to
    // the right of it.
    EXPECT_EQ(picker.width(), 30 + int(menuWidth(ColorFormat::hex)));
    EXPECT_EQ(picker.menuLabel(), QStringLiteral("HEX"));
    // The unfolded part: its own tooltip, and the menu of the formats on
    // offer, each choosing its format.
    ASSERT_TRUE(menuArea.isVisibleTo(&picker));
    EXPECT_EQ(menuArea.geometry(), QRect(30, 0, int(menuWidth(ColorFormat::hex)), 28));
    TooltipAnchor* formatTip = TooltipAnchor::find(picker, QStringLiteral("Copy format"));
    ASSERT_TRUE(formatTip);
    EXPECT_EQ(formatTip->control(), &menuArea);
    EXPECT_TRUE(formatTip->keys().isEmpty());
    EXPECT_EQ(menuArea.accessibleName(), QStringLiteral("Copy format"));
    std::unique_ptr<QMenu> menu(picker.makeFormatMenu());
    EXPECT_EQ(titles(*menu), (QStringList{"HEX", "RGB", "HSL"}));
    menu->actions().at(2)->trigger();
    EXPECT_EQ(state->colorFormat(), ColorFormat::hsl);
    // Let go before the search for child menus below, which expects none until the press opens
    // one.
    menu.reset();
    settle();
    EXPECT_EQ(picker.menuLabel(), QStringLiteral("HSL"));
    EXPECT_EQ(picker.width(), 30 + int(menuWidth(ColorFormat::hsl)));
    // A press on the unfolded part opens the menu; on the pipette it does
    // not.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(15, 14));
    EXPECT_EQ(picker.findChild<QMenu*>(), nullptr);
    // The point is in the menu part's own coordinates, so x = 10 lies at 40 in the picker. The
    // button is pressed and not released: the menu has to open on the press.
    QTest::mousePress(&menuArea, Qt::LeftButton, {}, QPoint(10, 14));
    QMenu* opened = picker.findChild<QMenu*>();
    ASSERT_TRUE(opened);
    EXPECT_EQ(titles(*opened), (QStringList{"HEX", "RGB", "HSL"}));
    opened->close();

    // A selection folds it, even with the picker current; clearing it
    // unfolds it again.
    const Annotation rect = Annotation::rect(RectShape{QUuid::createUuid(), Rect(10, 10, 40, 30), state->style(), 0});
    // The same steps as select(), but settling afterwards so that the fold has finished when the
    // width is read.
    AnnotationDocument document = state->document();
    document.add(rect);
    state->push(document);
    state->setSelection(rect.id());
    settle();
    EXPECT_EQ(state->tool(), ToolKind::colorPicker);
    EXPECT_FALSE(picker.isActive());
    EXPECT_FALSE(picker.isSelected());
    EXPECT_EQ(picker.width(), 30);
    EXPECT_FALSE(menuArea.isVisibleTo(&picker));
    state->setSelection(std::nullopt);
    settle();
    EXPECT_TRUE(picker.isSelected());
    EXPECT_TRUE(menuArea.isVisibleTo(&picker));

    // An optional format enabled and chosen: its short label, its full title
    // in the menu.
    settings->setExtraColorFormats({ColorFormat::qColor});
    state->setColorFormat(ColorFormat::qColor);
    settle();
    EXPECT_EQ(picker.menuLabel(), QStringLiteral("QColor"));
    menu.reset(picker.makeFormatMenu());
    // The extra format comes after the three that were there without it.
    EXPECT_EQ(titles(*menu), (QStringList{"HEX", "RGB", "HSL", "QColor"}));
    EXPECT_EQ(picker.width(), 30 + int(menuWidth(ColorFormat::qColor)));
}

// The palette's menus are as dark as the palette, also on a light desktop.
TEST_F(ToolbarRowTest, ItsMenusAreDarkLikeThePalette)
{
    state->setTool(ToolKind::colorPicker);
    settle();
    std::unique_ptr<QMenu> menus[] = {std::unique_ptr<QMenu>(row.makeZoomMenu()),
                                      std::unique_ptr<QMenu>(row.makeCopyMenu()),
                                      std::unique_ptr<QMenu>(row.picker()->makeFormatMenu())};
    for (const std::unique_ptr<QMenu>& menu : menus) {
        // Names the menu in a failure message by its first item.
        const QString first = menu->actions().front()->text();
        EXPECT_LT(menu->palette().color(QPalette::Window).lightness(), 60) << first.toStdString();
        EXPECT_GT(menu->palette().color(QPalette::WindowText).lightness(), 200) << first.toStdString();
        // Disabled text may be dimmer than the 200 asked of normal text, but must still stand out
        // from the background.
        EXPECT_GT(menu->palette().color(QPalette::Disabled, QPalette::WindowText).lightness(),
                  menu->palette().color(QPalette::Window).lightness())
            << first.toStdString();
    }
}

TEST_F(ToolbarRowTest, FollowsTheStateOncePerTurnAndNotForHovers)
{
    // Lets any update still pending from the setup run first, so that it isn't counted below.
    turn();
    const int before = row.syncCount();
    state->setHoverPixel(PixelPoint{3, 4});
    turn();
    EXPECT_EQ(row.syncCount(), before);
    // The scale alternates between 1 and 1.5, so consecutive calls never repeat a value, and it
    // ends on 1.5. With no turn inside the loop, the whole run has to cost a single sync.
    for (int i = 0; i < 500; ++i)
        state->setViewScale(1 + (i % 2) * 0.5);
    turn();
    EXPECT_EQ(row.syncCount(), before + 1);
}
