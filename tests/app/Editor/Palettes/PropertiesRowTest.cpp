// The palette's property row: which items show for each subject, the colour
// swatches and the colour panel, slider drags as whole numbers and one undo
// step, the fill, the crop, backdrop and measure groups, and how often the
// settings file is written while a slider is dragged.
#include "app/Editor/Palettes/BackdropGroup.h"
#include "app/Editor/Palettes/ColorPanelBridge.h"
#include "app/Editor/Palettes/ColorSwatches.h"
#include "app/Editor/Palettes/CropGroup.h"
#include "app/Editor/Palettes/EdgeLevelControl.h"
#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/MeasureGroup.h"
#include "app/Editor/Palettes/PillButton.h"
#include "app/Editor/Palettes/PillPicker.h"
#include "app/Editor/Palettes/PropertiesRow.h"
#include "app/Editor/Palettes/PropertySlider.h"
#include "app/Editor/Palettes/Swatch.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/Tooltip.h"
#include "platform/UserDefaults/JsonFileUserDefaults.h"
#include "tests/app/Editor/EditorFixture.h"
#include "tests/support/PointerEvents.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The style that the styled shapes from rectOf carry. Its stroke colour has to be #FF5A1F, because
// the colour panel test selects a sample rectangle and expects the dialog to open at that colour.
const AnnotationStyle baseStyle = AnnotationStyle::defaultStyle();

// Despite its name this returns a small sample annotation of whichever kind is asked for. The id
// is made anew on each call, so two samples of one kind can sit in the same document, as the two
// measurements in the Clear test do.
Annotation rectOf(Annotation::Kind kind)
{
    const QUuid id = QUuid::createUuid();
    switch (kind) {
    case Annotation::Kind::rect:
        return Annotation::rect(RectShape{id, Rect(10, 10, 40, 30), baseStyle, 0});
    case Annotation::Kind::ellipse:
        return Annotation::ellipse(RectShape{id, Rect(10, 10, 40, 30), baseStyle, 0});
    case Annotation::Kind::line:
        return Annotation::line(LineShape{id, Point(5, 5), Point(60, 40), baseStyle});
    case Annotation::Kind::arrow:
        return Annotation::arrow(LineShape{id, Point(5, 5), Point(60, 40), baseStyle});
    case Annotation::Kind::pen:
        return Annotation::pen(PathShape{id, {Point(5, 5), Point(20, 30), Point(40, 10)}, baseStyle});
    case Annotation::Kind::highlighter:
        return Annotation::highlighter(PathShape{id, {Point(5, 5), Point(40, 10)}, baseStyle});
    case Annotation::Kind::text:
        return Annotation::text(TextShape{id, Point(20, 20), QStringLiteral("Note"), baseStyle, Size(40, 22)});
    case Annotation::Kind::counter:
        return Annotation::counter(CounterShape{id, Point(50, 50), 1, baseStyle});
    case Annotation::Kind::mosaic:
        // A mosaic carries a mode and a strength instead of a style. The strength 4 is where the
        // slider tests begin their drags.
        return Annotation::mosaic(MosaicShape{id, Rect(20, 20, 50, 40), MosaicMode::pixelate, 4});
    case Annotation::Kind::measure:
        return Annotation::measure(PinnedMeasurement::rect(id, Rect(60, 70, 40, 30), 40, 30));
    }
    // Reached only for a value outside the cases above; it keeps a return on every path.
    return Annotation::rect(RectShape{id, Rect(10, 10, 40, 30), baseStyle, 0});
}

// Holds one editor state and one live row over it. State writes take effect at once, but the row
// catches up only when the event loop runs, so tests call turn() between changing the state and
// reading the row.
class PropertiesRowTest : public EditorFixture {
protected:
    // The rectangle passed to open() becomes the document's initial crop, which the Reset test
    // expects to get back.
    PropertiesRowTest() : state(open(ImageBuilder(200, 120, grey(200)).toQImage(), 1, Rect(20, 10, 120, 80)))
    {
        row = new PropertiesRow(*state, &surface);
        surface.resize(900, 60);
        surface.show();
        // The slider helper works out pointer positions from real widget widths, so the surface
        // has to be on screen first. This is an EXPECT because the fatal ASSERT macros cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&surface));
    }
    // The colour panel is shared by the whole process, so one left open would carry over into the
    // next test. This body runs before the members are destroyed, while the state and the row are
    // still there.
    ~PropertiesRowTest() override { ColorPanelBridge::shared().close(); }

    // Lets the row follow what changed (once a turn).
    static void turn() { QCoreApplication::processEvents(); }

    // Adds one annotation as a step and selects it.
    void select(const Annotation& annotation)
    {
        // The annotation must be in the document before its id is selected. The turn at the end
        // means callers can read or click the row's items straight away.
        addAll(*state, {annotation});
        state->setSelection(annotation.id());
        turn();
    }

    // A press at `from`, moves through each whole value between, a release
    // at `to`, on a slider over `lower`…`upper`; the x of a value is the
    // track's share of it.
    static void drag(PropertySlider& slider, double lower, double upper, double from, double to)
    {
        // Positions are rounded to whole pixels, so a value is hit only as closely as a pixel
        // allows. On a track of 80 points, stroke width 12 in 1…20 lies 11/19 along, 46.3 points,
        // and is sent as 46. That reads back as 11.93, which rounds to 12.
        SlimSliderView& view = slider.slider();
        const auto xOf = [&](double value) {
            const double track = view.width() - 2 * SlimSliderView::trackInset;
            return int(std::lround(SlimSliderView::trackInset + (value - lower) / (upper - lower) * track));
        };
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(xOf(from), 11));
        // A step under one asks for fractions between the whole values, which is what gives the
        // rounding something to do. From 3 to 12 the loop sends 25 moves, the last at 11.88. The
        // sign follows the direction; with equal ends the loop does not run.
        const double step = to > from ? 0.37 : -0.37;
        for (double value = from; (step > 0) ? value < to : value > to; value += step)
            QTest::mouseMove(&view, QPoint(xOf(value), 11));
        // The loop stops short of the end value, so this move lands on it before the button goes
        // up.
        QTest::mouseMove(&view, QPoint(xOf(to), 11));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(xOf(to), 11));
        turn();
    }

    // The state outlives the row, as the editor's outlives its palette.
    std::unique_ptr<EditorState> state;
    // Members are destroyed in reverse order: the surface goes before the state and takes its
    // child row along, so the row never refers to a dead state.
    QWidget surface;
    // Owned by the surface through Qt's parent link. A test may delete it early, since a deleted
    // child leaves its parent's list, but must do so before replacing the state it refers to.
    PropertiesRow* row = nullptr;
};

} // namespace

// The selected annotation decides the style items and adds Delete, while the measure tool adds its
// own group whatever is selected. A rectangle selected under the measure tool therefore shows both
// sets. The lists are compared in order, so the sequence of the items is checked as well.
TEST_F(PropertiesRowTest, TheItemsShownFollowTheSelectionElseTheTool)
{
    using K = Annotation::Kind;
    const QStringList strokeItems{"colors", "strokeWidth", "delete"};
    const QStringList textItems{"colors", "fontSize", "delete"};
    struct Case {
        const char* name;
        ToolKind tool;
        std::optional<K> selected;
        QStringList shown;
    };
    const Case cases[] = {
        {"selected rectangle", ToolKind::select, K::rect, {"colors", "strokeWidth", "fill", "delete"}},
        {"selected ellipse", ToolKind::select, K::ellipse, {"colors", "strokeWidth", "fill", "delete"}},
        {"selected line", ToolKind::select, K::line, strokeItems},
        {"selected arrow", ToolKind::select, K::arrow, strokeItems},
        {"selected pen stroke", ToolKind::select, K::pen, strokeItems},
        {"selected highlighter stroke", ToolKind::select, K::highlighter, strokeItems},
        {"selected text", ToolKind::select, K::text, textItems},
        {"selected number", ToolKind::select, K::counter, textItems},
        {"selected mosaic", ToolKind::select, K::mosaic, {"mosaic", "delete"}},
        {"selected measurement, select tool", ToolKind::select, K::measure, {"delete"}},
        {"selected measurement, measure tool", ToolKind::measure, K::measure, {"measure", "clear", "delete"}},
        {"selected rectangle, measure tool", ToolKind::measure, K::rect,
         {"colors", "strokeWidth", "fill", "measure", "clear", "delete"}},
        {"tool rect", ToolKind::rect, {}, {"colors", "strokeWidth", "fill"}},
        {"tool ellipse", ToolKind::ellipse, {}, {"colors", "strokeWidth", "fill"}},
        {"tool arrow", ToolKind::arrow, {}, {"colors", "strokeWidth"}},
        {"tool line", ToolKind::line, {}, {"colors", "strokeWidth"}},
        {"tool pen", ToolKind::pen, {}, {"colors", "strokeWidth"}},
        {"tool highlighter", ToolKind::highlighter, {}, {"colors", "strokeWidth"}},
        {"tool text", ToolKind::text, {}, {"colors", "fontSize"}},
        {"tool counter", ToolKind::counter, {}, {"colors", "fontSize"}},
        {"tool mosaic", ToolKind::mosaic, {}, {"mosaic"}},
        {"tool crop", ToolKind::crop, {}, {"crop"}},
        {"tool backdrop", ToolKind::backdrop, {}, {"backdrop"}},
        {"tool measure", ToolKind::measure, {}, {"measure", "clear"}},
        {"tool select", ToolKind::select, {}, {}},
        {"tool colour picker", ToolKind::colorPicker, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One state serves all cases and earlier annotations stay in the document, so the old
        // selection is dropped first. The new one is made after the tool is set, so that it is
        // what the row sees under that tool.
        state->setSelection(std::nullopt);
        state->setTool(c.tool);
        if (c.selected)
            select(rectOf(*c.selected));
        turn();
        EXPECT_EQ(row->shownItems(), c.shown);
        // False only for the select tool and the colour picker with nothing selected.
        EXPECT_EQ(row->hasProperties(), c.selected.has_value() || !c.shown.isEmpty());
    }
}

// Two tool changes within one turn are joined into a single sync, so the signal comes once, for
// the text tool's items. The measurement unit is not among those items, so changing it must not
// make the palette lay itself out again.
TEST_F(PropertiesRowTest, TheRowTellsThePaletteWhenItsItemsChange)
{
    int changes = 0;
    QObject::connect(row, &PropertiesRow::contentChanged, [&] { ++changes; });
    state->setTool(ToolKind::rect);
    state->setTool(ToolKind::text);
    turn();
    EXPECT_EQ(changes, 1) << "one sync for the turn";
    state->setMeasureUnit(MeasurementUnit::pixels);
    turn();
    EXPECT_EQ(changes, 1) << "nothing shown changed";
}

// Nine preset swatches, indices 0 to 8, and one custom swatch share the marking: a preset is
// marked when red, green and blue match, and the custom one when no preset does.
TEST_F(PropertiesRowTest, SwatchesMarkTheStrokeColourByRgbAlone)
{
    ColorSwatches& swatches = *row->swatches();
    EXPECT_EQ(swatches.swatch(0)->accessibleName(), QStringLiteral("Color 1, #FF5A1F"));
    EXPECT_EQ(swatches.swatch(8)->accessibleName(), QStringLiteral("Color 9, #FFFFFF"));
    EXPECT_EQ(swatches.customSwatch()->accessibleName(), QStringLiteral("Custom color"));

    // Collects all marked presets, not just the first, so a second swatch marked by mistake would
    // fail the comparison.
    const auto selectedSwatches = [&] {
        QList<int> selected;
        for (int i = 0; i < 9; ++i)
            if (swatches.swatch(i)->isSelected())
                selected << i;
        return selected;
    };
    AnnotationStyle style = state->style();
    // The colour of swatch 4 at a quarter of its opacity; the alpha must play no part in the
    // match.
    style.strokeColor = RGBA8{0x00, 0x7A, 0xFF, 0x40};
    state->setStyle(style);
    turn();
    EXPECT_EQ(selectedSwatches(), QList<int>{4}) << "another alpha still marks the swatch";
    EXPECT_FALSE(swatches.customSwatch()->isSelected());

    style.strokeColor = RGBA8{0x12, 0x34, 0x56, 0xFF};
    state->setStyle(style);
    turn();
    EXPECT_TRUE(selectedSwatches().isEmpty());
    EXPECT_TRUE(swatches.customSwatch()->isSelected());
    // The colour set above is opaque, so the pixel in the middle can be compared exactly, with
    // nothing blended in from behind.
    const QImage custom = swatches.customSwatch()->grab().toImage();
    EXPECT_EQ(custom.pixelColor(custom.width() / 2, custom.height() / 2).rgb(), qRgb(0x12, 0x34, 0x56))
        << "the custom colour is the centre dot";

    // A palette swatch sets all four channels.
    style.strokeColor = RGBA8{0xFF, 0xCC, 0x00, 0x40};
    // The starting colour is translucent on purpose: if a click copied only red, green and blue,
    // the alpha would stay 0x40 and the next expectation would fail.
    state->setStyle(style);
    swatches.swatch(5)->click();
    EXPECT_EQ(state->style().strokeColor, (RGBA8{0xAF, 0x52, 0xDE, 0xFF}));
}

TEST_F(PropertiesRowTest, TheWheelRunsClockwiseFromRed)
{
    // Sampled on a large disc: right is red, a quarter turn clockwise (down,
    // y down) lies between yellow and green, a quarter turn the other way
    // between blue and purple.
    QImage disc(101, 101, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorSwatches::wheel());
    painter.drawEllipse(QRectF(0, 0, 101, 101));
    painter.end();
    // Each sample lies 45 pixels from the centre of a disc of radius 50.5, clear of the rim. The
    // limits below are loose because a point on a gradient has no single exact colour to compare
    // with.
    const QColor right = disc.pixelColor(95, 50), below = disc.pixelColor(50, 95), above = disc.pixelColor(50, 5);
    EXPECT_GT(right.red(), 200);
    EXPECT_LT(right.blue(), 100);
    EXPECT_GT(below.green(), 180) << "yellow to green below";
    EXPECT_LT(below.blue(), 100);
    EXPECT_GT(above.blue(), 200) << "blue to purple above";
    EXPECT_LT(above.green(), 150);
}

// First the conversion alone, then the path from the shared dialog through the custom swatch into
// the selected annotation and its undo stack.
TEST_F(PropertiesRowTest, PanelColoursAreWholeBytesEachChangeItsOwnStep)
{
    struct Case {
        QColor reported;
        std::optional<RGBA8> stored;
    };
    // Channels are rounded to bytes: 0.5 × 255 = 127.5 gives 128 and 0.25 × 255 = 63.75 gives 64.
    // Alpha is always stored as 255, values outside 0…1 are clamped (1.2 to 255, −0.1 to 0), other
    // colour models are converted, and an invalid colour gives nothing.
    const Case cases[] = {
        {QColor::fromRgbF(0.5f, 0.25f, 1.0f), RGBA8{128, 64, 255, 255}},
        {QColor(10, 20, 30, 40), RGBA8{10, 20, 30, 255}},
        {QColor::fromRgbF(1.2f, -0.1f, 0.5f).convertTo(QColor::ExtendedRgb), RGBA8{255, 0, 128, 255}},
        {QColor::fromHsv(120, 255, 255), RGBA8{0, 255, 0, 255}},
        {QColor(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorSwatches::pickedColor(c.reported), c.stored) << c.reported.name().toStdString();

    select(rectOf(Annotation::Kind::rect));
    // Taken after the rectangle was added, so the two undos at the end return to a document that
    // still contains it.
    const AnnotationDocument before = state->document();
    row->swatches()->customSwatch()->click();
    QColorDialog* panel = ColorPanelBridge::shared().dialog();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->currentColor(), QColor(0xFF, 0x5A, 0x1F)) << "it opens at the colour";
    EXPECT_EQ(state->document(), before) << "opening changes nothing";
    // Both colours arrive without a turn between them. The state must still take them one by one,
    // which the undo back to the first colour shows.
    panel->setCurrentColor(QColor(10, 200, 30));
    panel->setCurrentColor(QColor(40, 50, 60));
    EXPECT_EQ(state->selectedAnnotation()->style()->strokeColor, (RGBA8{40, 50, 60, 255}));
    turn();
    EXPECT_TRUE(row->swatches()->customSwatch()->isSelected());
    state->undo();
    EXPECT_EQ(state->selectedAnnotation()->style()->strokeColor, (RGBA8{10, 200, 30, 255}));
    state->undo();
    EXPECT_EQ(state->document(), before) << "one step per change";
}

// The dialog is shared and outlives the row that opened it. Its next colour signal must not reach
// the deleted row or state, so the test passes by getting to its end.
TEST_F(PropertiesRowTest, APickAfterTheEditorClosedIsIgnored)
{
    row->swatches()->customSwatch()->click();
    // The row refers to the state and has to go first. The pointer is not used again; the surface
    // no longer lists the row as a child.
    delete row;
    state.reset();
    ColorPanelBridge::shared().dialog()->setCurrentColor(QColor(1, 2, 3));
    SUCCEED();
}

// A drag may write many values on its way but leaves one undo step. The same path is run for a
// style width, a font size and a mosaic strength.
TEST_F(PropertiesRowTest, ASliderDragWritesWholeNumbersAsOneStep)
{
    struct Case {
        const char* name;
        Annotation::Kind kind;
        // Functions instead of pointers, because each case builds a new row and state; the slider
        // and the value are looked up when asked for.
        std::function<PropertySlider*()> slider;
        double lower, upper, from, to;
        std::function<double()> value;
    };
    const Case cases[] = {
        {"stroke width of a rectangle", Annotation::Kind::rect, [&] { return row->strokeSlider(); }, 1, 20, 3, 12,
         [&] { return state->selectedAnnotation()->style()->strokeWidth; }},
        {"font size of a text", Annotation::Kind::text, [&] { return row->fontSlider(); }, 10, 72, 18, 40,
         [&] { return state->selectedAnnotation()->style()->fontSize; }},
        {"strength of a mosaic", Annotation::Kind::mosaic, [&] { return row->strengthSlider(); }, 1, 10, 4, 9,
         [&] { return double(state->selectedAnnotation()->mosaicShape()->strength); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row goes before the state it refers to. A new state starts with an empty undo stack,
        // so the second undo of a case must reach the empty document.
        delete row;
        state = open(ImageBuilder(200, 120, grey(200)).toQImage());
        row = new PropertiesRow(*state, &surface);
        // A child added to a parent that is already visible stays hidden until it is shown.
        row->show();
        AnnotationStyle style = state->style();
        style.strokeWidth = 3;
        state->setStyle(style);
        select(rectOf(c.kind));
        const double before = c.value();

        QList<double> written;
        // Records the value at every change of the undo stack during the drag, so a fraction
        // written along the way is caught even if the final value is whole. The connection ends
        // with this case's state.
        QObject::connect(state.get(), &EditorState::changed, [&](EditorState::Fields fields) {
            if (fields & EditorState::Field::undoStack && state->selectedAnnotation())
                written << c.value();
        });
        drag(*c.slider(), c.lower, c.upper, c.from, c.to);
        EXPECT_EQ(c.value(), c.to);
        // Without a recorded value the loop below would check nothing.
        ASSERT_FALSE(written.isEmpty());
        for (const double value : written)
            EXPECT_EQ(value, std::round(value)) << "only whole numbers";
        // However many values the drag wrote, a single undo must bring back the one from before
        // the press.
        state->undo();
        EXPECT_EQ(c.value(), before) << "one undo restores it";
        state->undo();
        EXPECT_TRUE(state->document().annotations.isEmpty()) << "and the next removes the annotation";
    }

    // With nothing selected only the style for the next annotation changes.
    state->setTool(ToolKind::rect);
    turn();
    // Both steps of the last case have been undone, so the stack is empty here and the check after
    // the drag shows that it added nothing.
    ASSERT_FALSE(state->undoStack().canUndo());
    drag(*row->strokeSlider(), 1, 20, 3, 12);
    EXPECT_EQ(state->style().strokeWidth, 12);
    EXPECT_FALSE(state->undoStack().canUndo());
}

TEST_F(PropertiesRowTest, SliderGlyphsTextsAndTooltips)
{
    // The glyph grows in a straight line from 3 to 13 points over widths 1 to 20: 3 + (10.5 − 1) /
    // 19 × 10 = 8.
    for (const auto& [width, diameter] : {std::pair{1.0, 3.0}, {20.0, 13.0}, {10.5, 8.0}})
        EXPECT_DOUBLE_EQ(PropertiesRow::strokeGlyphDiameter(width), diameter);
    // Glyph 16, 8, slider 92, 8, then the value's whole field.
    for (PropertySlider* slider : {row->strokeSlider(), row->fontSlider(), row->strengthSlider()})
        EXPECT_EQ(slider->sizeHint().width(), 16 + 8 + 92 + 8 + 16) << slider->objectName().toStdString();
    // The padding value runs to three digits, so its field is 24 points wide instead of 16, making
    // 148 in total against 140.
    EXPECT_EQ(row->backdropGroup()->paddingSlider()->sizeHint().width(), 16 + 8 + 92 + 8 + 24);
    // These titles belong to several tools that never show their items together, so finding them
    // all shows that the tooltips are attached to hidden controls too.
    for (const char* title : {"Stroke width", "Font size", "Strength", "Custom color", "Remove all measurements",
                              "Padding", "Corner radius", "None", "Dusk", "Ink", "Both axes", "Vertical only"})
        EXPECT_TRUE(TooltipAnchor::find(*row, QString::fromUtf8(title))) << title;
    TooltipAnchor* deleteTip = TooltipAnchor::find(*row, QStringLiteral("Delete"));
    ASSERT_TRUE(deleteTip);
    EXPECT_EQ(deleteTip->keys(), QStringList{QStringLiteral("Backspace")});
    EXPECT_EQ(TooltipAnchor::find(*row, QStringLiteral("Horizontal only"))->keys(), QStringList{QStringLiteral("Tab")});
    EXPECT_TRUE(TooltipAnchor::find(*row, QStringLiteral("Fill"))->keys().isEmpty());
}

TEST_F(PropertiesRowTest, TheFillTakesTheStrokeColourAtAlpha5AOrGoes)
{
    select(rectOf(Annotation::Kind::rect));
    AnnotationStyle style = state->style();
    style.strokeColor = RGBA8{0xFF, 0x3B, 0x30, 0xFF};
    state->setStyle(style);
    turn();
    EXPECT_FALSE(row->fillButton()->isSelected());
    row->fillButton()->click();
    turn();
    // The fill keeps the stroke's red, green and blue and replaces its alpha with 0x5A, 90 of 255
    // or about 35 %.
    EXPECT_EQ(state->selectedAnnotation()->style()->fillColor, (RGBA8{0xFF, 0x3B, 0x30, 0x5A}));
    EXPECT_TRUE(row->fillButton()->isSelected());
    row->fillButton()->click();
    turn();
    // Switching off stores no fill at all, not a transparent colour.
    EXPECT_EQ(state->selectedAnnotation()->style()->fillColor, std::nullopt);
    EXPECT_FALSE(row->fillButton()->isSelected());
    state->undo();
    EXPECT_EQ(state->selectedAnnotation()->style()->fillColor, (RGBA8{0xFF, 0x3B, 0x30, 0x5A})) << "one step each";
}

// With no annotation to change, the mode and the strength go to the state as settings for later
// mosaics and leave the undo stack alone.
TEST_F(PropertiesRowTest, MosaicSettingsWithNothingSelectedAreForTheNextMosaic)
{
    state->setTool(ToolKind::mosaic);
    turn();
    row->mosaicModePicker()->pill(1)->click();
    drag(*row->strengthSlider(), 1, 10, 4, 7);
    EXPECT_EQ(state->mosaicMode(), MosaicMode::blur);
    EXPECT_EQ(state->mosaicStrength(), 7);
    EXPECT_FALSE(state->undoStack().canUndo());
}

// Deleting also clears the selection. Otherwise the row would go on offering properties for an
// annotation that is gone.
TEST_F(PropertiesRowTest, DeleteRemovesTheSelectionAsOneStep)
{
    select(rectOf(Annotation::Kind::ellipse));
    row->deleteButton()->click();
    turn();
    EXPECT_TRUE(state->document().annotations.isEmpty());
    EXPECT_FALSE(state->selection());
    EXPECT_FALSE(row->hasProperties());
    state->undo();
    EXPECT_EQ(state->document().annotations.size(), 1);
}

TEST_F(PropertiesRowTest, ResetShowsWhileTheCropDiffersAndRestoresItAsOneStep)
{
    state->setTool(ToolKind::crop);
    turn();
    CropGroup& crop = *row->cropGroup();
    // Visibility is asked relative to the group, so the answer depends on the button's own hidden
    // flag and not on whether the window is showing.
    EXPECT_FALSE(crop.resetButton()->isVisibleTo(&crop)) << "the crop is the selection the editor opened with";
    // Present so that Reset can be seen to restore only the crop. The copy below is taken after it
    // was added, so pushing the copy keeps it.
    addAll(*state, {rectOf(Annotation::Kind::rect)});
    AnnotationDocument changed = state->document();
    changed.crop = Rect(0, 0, 150, 100);
    state->push(changed);
    turn();
    ASSERT_TRUE(crop.resetButton()->isVisibleTo(&crop));
    crop.resetButton()->click();
    turn();
    EXPECT_EQ(state->document().crop, Rect(20, 10, 120, 80));
    EXPECT_EQ(state->document().annotations.size(), 1) << "annotations are kept";
    EXPECT_FALSE(crop.resetButton()->isVisibleTo(&crop));
    state->undo();
    EXPECT_EQ(state->document().crop, Rect(0, 0, 150, 100)) << "undo brings the change back";

    crop.doneButton()->click();
    EXPECT_EQ(state->tool(), ToolKind::select);
}

// A document opened without a selection has no crop to return to, so Reset must store none instead
// of a rectangle covering the image.
TEST_F(PropertiesRowTest, ResetWithoutAnInitialCropRemovesTheCrop)
{
    // Row before state, as the row holds a reference to it.
    delete row;
    state = open();
    row = new PropertiesRow(*state, &surface);
    state->setTool(ToolKind::crop);
    AnnotationDocument cropped = state->document();
    cropped.crop = Rect(5, 5, 50, 50);
    state->push(cropped);
    turn();
    CropGroup& crop = *row->cropGroup();
    ASSERT_TRUE(crop.resetButton()->isVisibleTo(&crop));
    crop.resetButton()->click();
    EXPECT_EQ(state->document().crop, std::nullopt);
}

// The row skips document changes that none of its shown items depend on. When a tool brings Clear
// or Reset into view they must be read from the document afresh, or they would show the condition
// from before the skipped changes.
TEST_F(PropertiesRowTest, DocumentChangesWhileClearAndResetAreHiddenShowOnceTheirToolIsChosen)
{
    state->setTool(ToolKind::pen);
    turn();
    // Taken after the pen's items have settled, so the comparison counts only syncs caused by the
    // document.
    const int syncs = row->syncCount();
    // Drawn with the pen: nothing the row shows changes.
    addAll(*state, {rectOf(Annotation::Kind::pen)});
    turn();
    EXPECT_EQ(row->syncCount(), syncs);
    // A measurement and a new crop while the pen is still current.
    addAll(*state, {rectOf(Annotation::Kind::measure)});
    AnnotationDocument cropped = state->document();
    cropped.crop = Rect(0, 0, 150, 100);
    state->push(cropped);
    turn();
    state->setTool(ToolKind::measure);
    turn();
    EXPECT_TRUE(row->clearButton()->isEnabled());
    state->setTool(ToolKind::crop);
    turn();
    CropGroup& crop = *row->cropGroup();
    EXPECT_TRUE(crop.resetButton()->isVisibleTo(&crop));
}

TEST_F(PropertiesRowTest, PresetsStartFromTheStoredStyleThenKeepTheCurrentOne)
{
    BackdropGroup& backdrop = *row->backdropGroup();
    // Makes sure the 48, 10 and shadow expected next are the defaults and not something saved
    // earlier.
    ASSERT_FALSE(stored->exists(QStringLiteral("editor.backdrop")));
    backdrop.presetSwatch(BackdropFill::ocean)->click();
    turn();
    EXPECT_EQ(state->backdrop(), (BackdropStyle{BackdropFill::ocean, 48, 10, true})) << "nothing stored";
    EXPECT_TRUE(backdrop.presetSwatch(BackdropFill::ocean)->isSelected());
    EXPECT_FALSE(backdrop.noneSwatch()->isSelected());

    // With a backdrop already on, choosing another preset swaps the fill only; padding, corner
    // radius and shadow come from the current style.
    state->setBackdrop(BackdropStyle{BackdropFill::ocean, 60, 4, false});
    backdrop.presetSwatch(BackdropFill::ink)->click();
    EXPECT_EQ(state->backdrop(), (BackdropStyle{BackdropFill::ink, 60, 4, false})) << "the current values stay";

    // After the none swatch, a preset starts from the stored style again.
    settings->setBackdropStyle(BackdropStyle{BackdropFill::paper, 100, 20, true});
    backdrop.noneSwatch()->click();
    turn();
    EXPECT_EQ(state->backdrop(), std::nullopt);
    EXPECT_TRUE(backdrop.noneSwatch()->isSelected());
    for (QWidget* control : {static_cast<QWidget*>(backdrop.paddingSlider()),
                             static_cast<QWidget*>(backdrop.cornerSlider()),
                             static_cast<QWidget*>(backdrop.shadowToggle())})
        EXPECT_FALSE(control->isVisibleTo(&backdrop)) << "gone with the backdrop";
    // A second click on the none swatch must not switch the backdrop back on.
    backdrop.noneSwatch()->click();
    EXPECT_EQ(state->backdrop(), std::nullopt);
    backdrop.presetSwatch(BackdropFill::mint)->click();
    turn();
    EXPECT_EQ(state->backdrop(), (BackdropStyle{BackdropFill::mint, 100, 20, true}));
    EXPECT_TRUE(backdrop.shadowToggle()->isVisibleTo(&backdrop));
    backdrop.shadowToggle()->click();
    EXPECT_FALSE(state->backdrop()->shadow);
    // Backdrop changes never become undo steps, unlike changes to annotations and crop.
    EXPECT_FALSE(state->undoStack().canUndo());
}

TEST_F(PropertiesRowTest, PaddingAndCornerWriteWholeNumbersAndNoStep)
{
    state->setTool(ToolKind::backdrop);
    turn();
    BackdropGroup& backdrop = *row->backdropGroup();
    QList<BackdropStyle> written;
    // Collects the styles passed through during both drags, so intermediate values are checked for
    // fractions as well as the last.
    QObject::connect(state.get(), &EditorState::changed, [&](EditorState::Fields fields) {
        if (fields & EditorState::Field::backdrop && state->backdrop())
            written << *state->backdrop();
    });
    // 100 in 8…160 lies 48.4 points along the 80-point track and is sent as 48. That reads back as
    // 99.2, so 99 is stored; hence the tolerance of one below.
    drag(*backdrop.paddingSlider(), 8, 160, 48, 100);
    drag(*backdrop.cornerSlider(), 0, 32, 10, 25);
    // A pixel of the track is 1.9 points of padding, 0.4 of radius.
    EXPECT_NEAR(state->backdrop()->padding, 100, 1);
    EXPECT_NEAR(state->backdrop()->cornerRadius, 25, 0.5);
    EXPECT_EQ(settings->backdropStyle(), *state->backdrop()) << "each change is stored";
    ASSERT_FALSE(written.isEmpty());
    for (const BackdropStyle& style : written) {
        EXPECT_EQ(style.padding, std::round(style.padding));
        EXPECT_EQ(style.cornerRadius, std::round(style.cornerRadius));
    }
    // The pointer ends far beyond the right end of the track, and the value must stop at the upper
    // limit.
    drag(*backdrop.paddingSlider(), 8, 160, 100, 500);
    EXPECT_EQ(state->backdrop()->padding, 160);
    EXPECT_FALSE(state->undoStack().canUndo());
}

TEST_F(PropertiesRowTest, AStoredPaddingOutsideTheRangeIsKeptUntilTheSliderMoves)
{
    settings->setBackdropStyle(BackdropStyle{BackdropFill::dusk, 400, 10, true});
    state->setTool(ToolKind::backdrop);
    turn();
    BackdropGroup& backdrop = *row->backdropGroup();
    SlimSliderView& padding = backdrop.paddingSlider()->slider();
    // 400 is far over the slider's limit of 160. Only the knob's position is clamped; the style
    // keeps its value, even when a preset is chosen.
    EXPECT_DOUBLE_EQ(padding.knobX(), padding.width() - SlimSliderView::trackInset) << "at its end";
    backdrop.presetSwatch(BackdropFill::ocean)->click();
    turn();
    EXPECT_EQ(state->backdrop()->padding, 400);
    // The press is at the end of the track, where the knob is drawn. 150 falls on pixel 75 of 80,
    // which reads back as 150.5, so the result is compared within one.
    drag(*backdrop.paddingSlider(), 8, 160, 160, 150);
    EXPECT_NEAR(state->backdrop()->padding, 150, 1);
}

TEST_F(PropertiesRowTest, ClearNeedsMeasurementsAndRemovesThemAsOneStep)
{
    state->setTool(ToolKind::measure);
    turn();
    EXPECT_FALSE(row->clearButton()->isEnabled());
    // Two measurements and one rectangle: Clear must take both measurements in one step and leave
    // the rectangle, so the count goes from 3 to 1 and back to 3 on undo.
    addAll(*state, {rectOf(Annotation::Kind::measure), rectOf(Annotation::Kind::measure), rectOf(Annotation::Kind::rect)});
    turn();
    ASSERT_TRUE(row->clearButton()->isEnabled());
    row->clearButton()->click();
    turn();
    EXPECT_EQ(state->document().annotations.size(), 1);
    EXPECT_FALSE(row->clearButton()->isEnabled());
    state->undo();
    EXPECT_EQ(state->document().annotations.size(), 3);

    MeasureGroup& measure = *row->measureGroup();
    // The unit is also saved to the settings, while the axis is checked in the state only.
    measure.unitPicker()->pill(1)->click();
    measure.axisPicker()->pill(2)->click();
    EXPECT_EQ(state->measureUnit(), MeasurementUnit::pixels);
    EXPECT_EQ(settings->measureUnit(), MeasurementUnit::pixels);
    EXPECT_EQ(state->measureAxis(), MeasureAxis::vertical);
}

TEST_F(PropertiesRowTest, TheEdgePillShowsTheLevelAndAClickGoesBackToAuto)
{
    state->setTool(ToolKind::measure);
    turn();
    EdgeLevelControl& pill = *row->measureGroup()->edgeLevel();
    EdgeTuning& tuning = state->edgeTuning();
    struct Case {
        int steps; // positive looser
        QString label;
        QFont::Weight weight;
        QColor text;
        QColor fill;
        QString tooltip;
    };
    const QString plain = QStringLiteral("Edge detection"), withClick = QStringLiteral("Edge detection · click for Auto");
    const Case cases[] = {
        {0, QStringLiteral("Auto"), QFont::Normal, Palette::textMuted(), Palette::track(), plain},
        {1, QStringLiteral("+1"), QFont::DemiBold, Palette::icon(), Palette::selected(), withClick},
        {-2, QStringLiteral("\u22122"), QFont::DemiBold, Palette::icon(), Palette::selected(), withClick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        // Steps add up, so each case starts again from level 0; two steps down from there give the
        // label −2.
        tuning.reset();
        for (int i = 0; i < std::abs(c.steps); ++i)
            tuning.stepRays(10 + i, Point(30, 30), c.steps > 0);
        // No turn comes before these checks: the pill has to react to the tuning directly, not
        // with the row's sync once a turn. The expected label uses the real minus sign, U+2212,
        // not a hyphen.
        EXPECT_EQ(pill.labelText(), c.label) << "follows the tuning at once";
        EXPECT_EQ(pill.textWeight(), c.weight);
        EXPECT_EQ(pill.textColor(), c.text);
        EXPECT_EQ(pill.fillColor(), c.fill);
        TooltipAnchor* tip = TooltipAnchor::find(pill, c.tooltip);
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->keys(), (QStringList{"[", "]"}));
        EXPECT_GE(pill.width(), EdgeLevelControl::minimumWidth);
        EXPECT_EQ(pill.height(), 22);
    }
    // The last case left the level at −2, so the click has something to reset.
    pill.click();
    EXPECT_EQ(tuning.level(), 0);
    EXPECT_EQ(pill.labelText(), QStringLiteral("Auto"));
    // Back at Auto the pill has its plain track fill, so the hover colour can come only from the
    // pointer entering.
    test::sendEnter(pill);
    EXPECT_EQ(pill.fillColor(), Palette::hover());
}

// The settings file while a slider is dragged at pointer rate (a move every
// 8 ms or so, about as long as one write of the file takes): written off the
// main thread, changes made meanwhile joined to the next write.
TEST(PropertiesRowSettings, AStrokeDragWritesTheFileFarFewerTimesThanItSteps)
{
    QTemporaryDir dir;
    auto json = std::make_unique<JsonFileUserDefaults>(dir.filePath(QStringLiteral("settings.json")));
    // Ownership moves into the settings store on the next line. This pointer is kept to count and
    // flush writes, and is valid as long as the store lives.
    JsonFileUserDefaults* file = json.get();
    SettingsStore settings(std::move(json));
    settings.defaults().registerDefaults(SettingsKeys::defaults());
    auto state = EditorState::create(ImageBuilder(200, 120, grey(200)).toQImage(), 1, settings, {}, {}, {});
    QWidget surface;
    // Declared after its parent so that it is destroyed first and leaves the parent's list; a
    // parent destroyed earlier would delete this stack object itself.
    PropertiesRow row(*state, &surface);
    const Annotation rect = rectOf(Annotation::Kind::rect);
    addAll(*state, {rect});
    state->setSelection(rect.id());
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    QCoreApplication::processEvents();
    // The baseline leaves out writes already made while the editor was being set up.
    const int writesBefore = file->writeCount();

    SlimSliderView& slider = row.strokeSlider()->slider();
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(6, 11));
    constexpr int steps = 100;
    for (int i = 1; i <= steps; ++i) {
        // The pointer jumps between the end and the middle of the track so that every move changes
        // the rounded width: x 85 gives 19.8, stored as 20, and x 44 gives 10.0, stored as 10.
        QTest::mouseMove(&slider, QPoint(6 + (i % 2 ? 80 : 40) - i % 3, 11));
        // Waiting runs the event loop, so the row and the file writing can make progress between
        // moves as they would under a real pointer.
        QTest::qWait(8);
    }
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(6 + 40, 11));
    // Read from the state instead of written as a number: the release point lies at 10.5, halfway
    // between two whole widths.
    const double last = state->style().strokeWidth;
    // Finishes writes still waiting, so that the count is complete and the file holds the last
    // value before it is read.
    file->flush();
    // 100 moves must cost fewer than 20 writes.
    EXPECT_LT(file->writeCount() - writesBefore, steps / 5);
    // A second reader of the same file shows that the final width reached the disk and was not
    // merely held in memory, so joining writes never loses the last one.
    JsonFileUserDefaults reread(dir.filePath(QStringLiteral("settings.json")));
    EXPECT_EQ(reread.doubleForKey(SettingsKeys::strokeWidth), last);
}
