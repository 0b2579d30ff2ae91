/*
 * Checks how EditorState keeps its document, undo stack, selection, tool, style and hover values
 * consistent, and which writes reach the settings. A state comes from the fixture's open(); the
 * tests then drive it through its setters or by pushing an edited copy of the document, and read
 * back the state, the settings and the announced fields. Undo often serves as a probe: what an
 * undo brings back shows how many steps an edit made. Spies and settings revisions are taken after
 * the setup, so that they count only the calls under test. The last test renders the final image
 * and probes a few pixels near its corner.
 */
#include "app/Editor/EditorState.h"

#include "core/Text/TextLayout.h"
#include "support/LaunchArguments.h"
#include "tests/app/Editor/EditorFixture.h"
#include "tests/support/LogCatcher.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <vector>

using namespace kelvra;
using test::grey;
using test::ImageBuilder;

namespace {

constexpr RGBA8 red{255, 0, 0, 255};
constexpr RGBA8 blue{0, 0, 255, 255};

// Starts from the default style and changes only the colour and font size, so two styles made here
// differ in nothing else.
AnnotationStyle styleWith(RGBA8 color, double fontSize = 18)
{
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.strokeColor = color;
    style.fontSize = fontSize;
    return style;
}

// Uses the rect's size for the pixel counts too, cutting off fractions. The counts therefore match
// the rect only for whole sizes at scale 1, where a point is a pixel. Every call makes a new id,
// so a test that needs the id must keep the returned value.
PinnedMeasurement areaMeasurement(const Rect& rect)
{
    return PinnedMeasurement::rect(QUuid::createUuid(), rect, std::int64_t(rect.width()), std::int64_t(rect.height()));
}

class EditorStateTest : public test::EditorFixture {
protected:
    // Adds an annotation as one step and selects it.
    static QUuid addSelected(EditorState& state, const Annotation& annotation)
    {
        test::addAll(state, {annotation});
        state.setSelection(annotation.id());
        return annotation.id();
    }
};

// Which fields each change() announced.
class FieldSpy {
public:
    // The connection belongs to m_context, so Qt drops it when the spy is destroyed and the
    // captured this is no longer used. Changes made before the spy exists are not recorded.
    explicit FieldSpy(EditorState& state)
    {
        QObject::connect(&state, &EditorState::changed, &m_context,
                         [this](EditorState::Fields fields) { m_fields.push_back(fields); });
    }
    // Counts announcements whose flags include the field. One announcement can carry several
    // fields, so the counts of different fields may add up to more than total().
    int count(EditorState::Field field) const
    {
        return int(std::count_if(m_fields.begin(), m_fields.end(),
                                 [field](EditorState::Fields f) { return f.testFlag(field); }));
    }
    int total() const { return int(m_fields.size()); }

private:
    QObject m_context;
    std::vector<EditorState::Fields> m_fields;
};

} // namespace

TEST_F(EditorStateTest, OpensWithTheFieldsAtTheirFirstValues)
{
    const auto state = open();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->tool(), ToolKind::select);
    EXPECT_EQ(state->style(), settings->defaultStyle());
    EXPECT_EQ(state->selection(), std::nullopt);
    EXPECT_EQ(state->viewScale(), 1.0);
    EXPECT_EQ(state->backdrop(), std::nullopt);
    EXPECT_EQ(state->measureAxis(), MeasureAxis::both);
    EXPECT_EQ(state->edgeTuning().level(), 0);
    EXPECT_EQ(state->mosaicMode(), MosaicMode::pixelate);
    EXPECT_EQ(state->mosaicStrength(), 4);
    EXPECT_EQ(state->overlayRevision(), 0);
    EXPECT_EQ(state->toast(), std::nullopt);
    EXPECT_FALSE(state->paletteOpensUp());
    // The extra parentheses stop the macro from splitting the braced list at its commas.
    EXPECT_EQ(state->space(), (ImageSpace{1, 200, 120}));
    EXPECT_FALSE(state->undoStack().canUndo());
    EXPECT_EQ(state->undoStack().limit(), 200);
}

TEST_F(EditorStateTest, NoStateForANullImageOrAnUnusableScale)
{
    const QImage image = ImageBuilder(4, 4, grey(9)).toQImage();
    struct Row {
        QImage image;
        double scale;
    };
    // The scale must be finite and above zero. NaN needs its own row because every ordered
    // comparison with it is false, so a plain test for "zero or less" would let it through.
    for (const Row& row :
         {Row{QImage(), 1}, Row{image, 0}, Row{image, -2}, Row{image, std::numeric_limits<double>::quiet_NaN()},
          Row{image, std::numeric_limits<double>::infinity()}}) {
        // Made anew in each pass and before open(), so the single line expected below belongs to
        // this row alone.
        test::LogCatcher log;
        EXPECT_FALSE(open(row.image, row.scale)) << row.scale;
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].category.endsWith(QStringLiteral(".editor")));
    }
}

TEST_F(EditorStateTest, WithoutACropThereIsNoOutlineButItsRadiiStay)
{
    const std::optional<ShapeMask> shape = ShapeMask::roundedRect(80, 60, 12);
    ASSERT_TRUE(shape);
    const auto state = open(ImageBuilder(80, 60, grey(9), 2).toQImage(), 2, std::nullopt, {}, shape);
    EXPECT_EQ(state->initialCrop(), std::nullopt);
    EXPECT_EQ(state->document().crop, std::nullopt);
    EXPECT_EQ(state->windowShape(), std::nullopt);
    // The mask is in pixels and the radii are in points, so scale 2 halves them: 12 pixels become
    // 6 points. The bound of 4 on the next line makes sure that the comparison does not pass with
    // two zero radii.
    EXPECT_EQ(state->windowRadii(), shape->cornerRadii().scaled(0.5));
    EXPECT_GT(state->windowRadii().topLeft, 4);

    // At scale 2 the 80 × 60 pixel capture is 40 × 30 points, so this crop covers all of it and
    // the outline applies.
    const auto cropped = open(ImageBuilder(80, 60, grey(9), 2).toQImage(), 2, Rect(0, 0, 40, 30), {}, shape);
    EXPECT_EQ(cropped->windowShape(), shape);
    EXPECT_EQ(open()->windowRadii(), CornerRadii::zero());
}

TEST_F(EditorStateTest, TheCropOpensOnWholePointsCutToTheImage)
{
    struct Row {
        Rect crop;
        std::optional<Rect> expected;
    };
    // Edges round outwards before the cut to the image. In the first row x runs from 10.4 to 110.6
    // and becomes 10 to 111, a width of 101; y runs from 10.6 to 60.7 and becomes 10 to 61, a
    // height of 51. In the third, -5.5 to 4.5 becomes -6 to 5, and the cut at 0 leaves a width of
    // 5. A crop wholly outside the image gives no crop instead of an empty one.
    const std::vector<Row> rows = {
        {Rect(10.4, 10.6, 100.2, 50.1), Rect(10, 10, 101, 51)},
        {Rect(150, 100, 100, 100), Rect(150, 100, 50, 20)},
        {Rect(-5.5, 0, 10, 10), Rect(0, 0, 5, 10)},
        {Rect(300, 300, 10, 10), std::nullopt},
    };
    for (const Row& row : rows) {
        const auto state = open(ImageBuilder(200, 120, grey(9)).toQImage(), 1, row.crop);
        EXPECT_EQ(state->initialCrop(), row.expected);
        EXPECT_EQ(state->document().crop, row.expected);
    }
}

// Measurements handed over at opening are part of the starting document: they use up no counter
// number and leave nothing to undo.
TEST_F(EditorStateTest, MeasurementsBecomeAnnotationsInOrderAndCountersStartAtOne)
{
    const PinnedMeasurement first = areaMeasurement(Rect(1, 1, 10, 10));
    const PinnedMeasurement second = areaMeasurement(Rect(20, 20, 5, 5));
    const auto state = open(ImageBuilder(200, 120, grey(9)).toQImage(), 1, {}, {first, second});
    ASSERT_EQ(state->document().annotations.size(), 2);
    EXPECT_EQ(*state->document().annotations[0].measurement(), first);
    EXPECT_EQ(*state->document().annotations[1].measurement(), second);
    EXPECT_EQ(state->document().nextCounter, 1);
    EXPECT_TRUE(state->hasMeasurements());
    EXPECT_FALSE(state->undoStack().canUndo());
}

TEST_F(EditorStateTest, TheToolOptionPicksTheFirstTool)
{
    struct Row {
        QStringList arguments;
        ToolKind tool;
    };
    // The first --tool wins over a later one. A missing value, a name in the wrong case and an
    // unknown name all fall back to select.
    const std::vector<Row> rows = {
        {{"kelvra", "--tool", "crop"}, ToolKind::crop},
        {{"kelvra", "--tool", "colorPicker", "--tool", "pen"}, ToolKind::colorPicker},
        {{"kelvra", "--tool"}, ToolKind::select},
        {{"kelvra", "--tool", "Crop"}, ToolKind::select},
        {{"kelvra", "--tool", "eraser"}, ToolKind::select},
        {{"kelvra"}, ToolKind::select},
    };
    for (const Row& row : rows) {
        // Has to be in place before open(), which takes the first tool from the arguments.
        const LaunchArguments::Override arguments(row.arguments);
        EXPECT_EQ(open()->tool(), row.tool) << row.arguments.join(' ').toStdString();
    }
}

TEST_F(EditorStateTest, OpeningWithTheBackdropToolTakesAndStoresTheBackdrop)
{
    BackdropStyle style;
    style.padding = 20;
    settings->setBackdropStyle(style);
    // Read after the test's own write, so the one extra revision expected below comes from opening
    // the editor.
    const std::int64_t before = settings->revision();
    const LaunchArguments::Override arguments({"kelvra", "--tool", "backdrop"});
    const auto state = open();
    EXPECT_EQ(state->backdrop(), style);
    EXPECT_EQ(settings->revision(), before + 1) << "stored back through the normal write";
}

TEST_F(EditorStateTest, ToolChangeRules)
{
    const auto state = open();
    const QUuid id = addSelected(*state, test::rectAnnotation(Rect(10, 10, 20, 20)));
    state->setHoverColor(SampledColor(red));
    state->setHoverMeasurement(areaMeasurement(Rect(1, 1, 2, 2)));
    FieldSpy spy(*state);

    state->setTool(ToolKind::select);
    EXPECT_EQ(spy.total(), 0) << "writing the current tool changes nothing";

    // Leaving select drops the selection and both hover values, yet the tool field is announced
    // just once.
    state->setTool(ToolKind::rect);
    EXPECT_EQ(state->selection(), std::nullopt);
    EXPECT_EQ(state->hoverColor(), std::nullopt);
    EXPECT_EQ(state->hoverMeasurement(), std::nullopt);
    EXPECT_EQ(spy.count(EditorState::Field::tool), 1);

    // A selection can be set while a drawing tool is active. The switch back to select must not
    // clear it.
    state->setSelection(id);
    state->setTool(ToolKind::select);
    EXPECT_EQ(state->selection(), id) << "switching to select keeps the selection";

    state->setTool(ToolKind::backdrop);
    EXPECT_EQ(state->backdrop(), settings->backdropStyle());
    EXPECT_EQ(state->shownBackdrop(), state->backdrop());
    // shownBackdrop() depends on the tool as well as on the backdrop: it equals backdrop() under
    // the backdrop tool and is empty while cropping.
    state->setTool(ToolKind::crop);
    EXPECT_EQ(state->shownBackdrop(), std::nullopt);
}

// A mosaic takes no stroke style, so the write has nothing to change in the document, but it still
// becomes the stored default for later annotations.
TEST_F(EditorStateTest, AColourWriteWithAMosaicSelectedStoresTheStyleAndLeavesTheMosaic)
{
    const auto state = open();
    const Annotation mosaic =
        Annotation::mosaic(MosaicShape{QUuid::createUuid(), Rect(5, 5, 40, 40), MosaicMode::blur, 7});
    addSelected(*state, mosaic);
    const AnnotationDocument before = state->document();
    state->setStyle(styleWith(blue, 24));
    EXPECT_EQ(state->document(), before);
    EXPECT_EQ(settings->strokeColor(), blue);
    EXPECT_EQ(settings->defaultStyle().fontSize, 24);
}

TEST_F(EditorStateTest, AColourWriteWithARectSelectedIsOneUndoStep)
{
    const auto state = open();
    const QUuid id = addSelected(*state, test::rectAnnotation(Rect(10, 10, 20, 20)));
    state->setStyle(styleWith(blue));
    EXPECT_EQ(state->selectedAnnotation()->style()->strokeColor, blue);
    EXPECT_EQ(settings->strokeColor(), blue);
    state->undo();
    // Red is the colour the rect had when it was added, so the first undo takes back the colour
    // alone.
    EXPECT_EQ(state->document()[id]->style()->strokeColor, red);
    state->undo();
    EXPECT_FALSE(state->document()[id]) << "the step before was the rect's addition";
}

TEST_F(EditorStateTest, SyncingFromTheSelectionMakesNoStepAndStoresNothing)
{
    const auto state = open();
    addSelected(*state, test::rectAnnotation(Rect(10, 10, 20, 20), blue));
    const Annotation mosaic =
        Annotation::mosaic(MosaicShape{QUuid::createUuid(), Rect(5, 5, 40, 40), MosaicMode::blur, 7});
    AnnotationDocument document = state->document();
    document.add(mosaic);
    // Pushing does not move the selection: the blue rect is still selected when the style is first
    // synced below.
    state->push(document);
    const AnnotationDocument before = state->document();
    const std::int64_t revision = settings->revision();
    FieldSpy spy(*state);

    // Copies values from the selected annotation into the state's own fields. It must not act like
    // a user's write, which would edit the annotation, add an undo step and change the stored
    // defaults.
    state->syncStyleFromSelection();
    EXPECT_EQ(state->style().strokeColor, blue);
    EXPECT_EQ(spy.count(EditorState::Field::style), 1);
    state->setSelection(mosaic.id());
    state->syncStyleFromSelection();
    EXPECT_EQ(state->mosaicMode(), MosaicMode::blur);
    EXPECT_EQ(state->mosaicStrength(), 7);
    EXPECT_EQ(spy.count(EditorState::Field::undoStack), 0);
    EXPECT_EQ(state->document(), before);
    EXPECT_EQ(settings->revision(), revision);

    // A mosaic setting written by the user does apply.
    state->setMosaicStrength(9);
    EXPECT_EQ(state->selectedAnnotation()->mosaicShape()->strength, 9);
    EXPECT_EQ(state->document().annotations.size(), 2);
}

// A text shape stores its measured size beside its style, so a new font size must also replace
// that size or the text's bounds would stay those of 18 points.
TEST_F(EditorStateTest, AFontSizeChangeMeasuresASelectedTextAgain)
{
    const auto state = open();
    const QString words = QStringLiteral("Hello\nthere");
    const TextShape shape{QUuid::createUuid(), {10, 10}, words, styleWith(red, 18), TextLayout::measure(words, 18)};
    addSelected(*state, Annotation::text(shape));
    state->setStyle(styleWith(red, 36));
    const TextShape* text = state->selectedAnnotation()->textShape();
    EXPECT_EQ(text->style.fontSize, 36);
    EXPECT_EQ(text->size, TextLayout::measure(words, 36));
    EXPECT_GT(text->size.width, shape.size.width);
}

TEST_F(EditorStateTest, UndoClearsASelectionOnlyWhenItsAnnotationIsGone)
{
    const auto state = open();
    const Annotation rect = test::rectAnnotation(Rect(10, 10, 20, 20));
    const QUuid id = addSelected(*state, rect);
    // Edits go through a copy: take the document, change it, push it. Each push is one undo step,
    // so the stack now holds the addition and the move.
    AnnotationDocument moved = state->document();
    moved.replace(rect.moved({5, 0}));
    state->push(moved);
    state->undo();
    EXPECT_EQ(state->selection(), id) << "the undo only moved it";
    state->undo();
    EXPECT_EQ(state->selection(), std::nullopt);
    // Redo brings the rect back but not the selection, which is not part of the undo history.
    state->redo();
    EXPECT_EQ(state->selection(), std::nullopt);
}

TEST_F(EditorStateTest, DeleteSelectionIsOneStepAndClearsTheSelection)
{
    const auto state = open();
    addSelected(*state, test::rectAnnotation(Rect(10, 10, 20, 20)));
    state->deleteSelection();
    EXPECT_TRUE(state->document().annotations.isEmpty());
    EXPECT_EQ(state->selection(), std::nullopt);
    state->undo();
    EXPECT_EQ(state->document().annotations.size(), 1);
    // The undo restored the annotation without selecting it, so this call has no target and the
    // count stays at 1.
    state->deleteSelection(); // nothing selected: nothing happens
    EXPECT_EQ(state->document().annotations.size(), 1);
}

TEST_F(EditorStateTest, ToastsStayTheirTimeAndAnOlderTimerNeverClearsANewerOne)
{
    const auto state = open();
    state->showToast(QStringLiteral("Copied"));
    clock.advance(1);
    state->showToast(QStringLiteral("Saved"));
    // It is now 1.7 s after "Copied", whose time ran out at 1.6 s, but only 0.7 s after "Saved",
    // which must still show. The next 0.9 s brings "Saved" to its own 1.6 s.
    clock.advance(0.7);
    EXPECT_EQ(state->toast(), QStringLiteral("Saved"));
    clock.advance(0.9);
    EXPECT_EQ(state->toast(), std::nullopt);

    // The same text twice: gone 1.6 s after its first showing.
    state->showToast(QStringLiteral("Copied"));
    clock.advance(1);
    state->showToast(QStringLiteral("Copied"));
    // That is 1.61 s after the first showing but only 0.61 s after the second, so repeating a text
    // that is still showing does not extend its time.
    clock.advance(0.61);
    EXPECT_EQ(state->toast(), std::nullopt);
}

TEST_F(EditorStateTest, SampleColorStopsAtTheRightEdgeAndReadsTheLastColumn)
{
    // At scale 2 the image is 200 × 120 points, and the blue last column, 399, covers x from 199.5
    // up to 200. So 199.9 maps to 399.8 and reads column 399, while 200 maps to 400, one past the
    // end. A slightly negative x must count as outside too, not be cut to column 0.
    const QImage image = ImageBuilder(400, 240, grey(50), 2).rect(PixelRect{399, 0, 1, 240}, blue).toQImage();
    const auto state = open(image, 2);
    EXPECT_EQ(state->sampleColor({200, 10}), std::nullopt);
    EXPECT_EQ(state->sampleColor({199.9, 10}), SampledColor(blue));
    EXPECT_EQ(state->sampleColor({0, 0}), SampledColor(grey(50)));
    EXPECT_EQ(state->sampleColor({-0.01, 0}), std::nullopt);
    EXPECT_EQ(state->sampleColor({10, 120}), std::nullopt);
}

TEST_F(EditorStateTest, SamplingReadsTheFallbackWhenTheCaptureHasNoReadablePixels)
{
    // Too wide to become four bytes a pixel: the conversion fails, and the
    // one black pixel stands in while the mapping still has the full width.
    QImage image(70'000'000, 1, QImage::Format_Mono);
    ASSERT_FALSE(image.isNull());
    image.fill(1);
    test::LogCatcher log;
    const auto state = open(image, 1);
    ASSERT_TRUE(state);
    // The point is checked against the full width of 70,000,000 and so counts as inside, although
    // the pixel image is one pixel wide. An edge profile gives no result here.
    EXPECT_EQ(state->sampleColor({69'999'999.5, 0}), SampledColor(RGBA8{0, 0, 0, 255}));
    EXPECT_EQ(state->pixelImage().width(), 1);
    EXPECT_EQ(state->edgeProfile({69'999'999.5, 0}), std::nullopt);
}

// Whether a hover is announced depends on the rays and their lengths, not on the id. The newest id
// is stored all the same, so a reader that only follows announcements may hold an older one.
TEST_F(EditorStateTest, AHoverThatKeepsItsRaysAnnouncesNothing)
{
    const auto state = open();
    FieldSpy spy(*state);
    const Rect horizontal(0, 10, 50, 1);
    const Rect vertical(20, 0, 1, 30);
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    state->setHoverMeasurement(PinnedMeasurement::rays(first, horizontal, vertical, 50, 30));
    state->setHoverMeasurement(PinnedMeasurement::rays(second, horizontal, vertical, 50, 30));
    EXPECT_EQ(spy.count(EditorState::Field::hoverMeasurement), 1);
    EXPECT_EQ(state->hoverMeasurement()->id(), second) << "every write is kept";
    // The rects are unchanged; the length of 49 instead of 50 is enough to announce.
    state->setHoverMeasurement(PinnedMeasurement::rays(first, horizontal, vertical, 49, 30));
    EXPECT_EQ(spy.count(EditorState::Field::hoverMeasurement), 2);
}

TEST_F(EditorStateTest, ClearingMeasurementsIsOneStepOrNone)
{
    const auto state = open();
    addSelected(*state, test::rectAnnotation(Rect(1, 1, 5, 5)));
    const AnnotationDocument withoutMeasures = state->document();
    state->clearMeasurements();
    EXPECT_EQ(state->document(), withoutMeasures);
    // If clearing had made an empty step, this undo would only take that back and the rect would
    // remain. The redo below restores the rect for the second half.
    state->undo();
    EXPECT_TRUE(state->document().annotations.isEmpty()) << "no step was made";
    state->redo();

    const PinnedMeasurement area = areaMeasurement(Rect(1, 1, 10, 10));
    AnnotationDocument document = state->document();
    document.add(Annotation::measure(area));
    state->push(document);
    state->setSelection(area.id());
    state->clearMeasurements();
    EXPECT_EQ(state->selection(), std::nullopt);
    EXPECT_FALSE(state->hasMeasurements());
    EXPECT_EQ(state->document().annotations.size(), 1);
    state->undo();
    EXPECT_TRUE(state->hasMeasurements());
}

TEST_F(EditorStateTest, ResettingTunedRaysChangesNoAnnotationAndClearsTheHover)
{
    const auto state = open();
    state->setHoverMeasurement(areaMeasurement(Rect(1, 1, 2, 2)));
    // Moves the tuning off its starting level, so that the reset has something to take back. Rays
    // live in the hover and not in the document, which is why no undo step may appear.
    state->edgeTuning().stepRays(0.05, {5, 5}, true);
    const AnnotationDocument before = state->document();
    state->resetEdgeTuning();
    EXPECT_EQ(state->document(), before);
    EXPECT_FALSE(state->undoStack().canUndo());
    EXPECT_EQ(state->edgeTuning().level(), 0);
    EXPECT_EQ(state->hoverMeasurement(), std::nullopt);
}

TEST_F(EditorStateTest, ResettingATunedAreaSnapsItAgainAutomatically)
{
    // A faint grey block, only 13 levels below white, holds a black square with a much stronger
    // edge. Snapping can stop at either, which gives the tuning two distinct results.
    const QImage image = ImageBuilder(80, 80, RGBA8::white())
                             .rect(PixelRect{36, 44, 8, 8}, grey(242))
                             .rect(PixelRect{38, 46, 4, 4}, RGBA8::black())
                             .toQImage();
    const auto state = open(image);
    const PixelRect drag{30, 40, 20, 20};
    const PinnedMeasurement area = areaMeasurement(Rect(36, 44, 8, 8));
    AnnotationDocument document = state->document();
    document.add(Annotation::measure(area));
    state->push(document);
    // Tracking ties the tuning to this annotation and its original drag, and must come before
    // stepArea(). The reset needs both to snap the same area again.
    state->edgeTuning().trackArea(area.id(), drag, 0.03, {40, 48});
    const std::optional<PixelRect> looser = state->edgeTuning().stepArea(state->pixelImage(), true);
    ASSERT_EQ(looser, (PixelRect{38, 46, 4, 4}));
    // stepArea() only returns the new rect; this call writes it to the annotation.
    state->replaceArea(area.id(), *looser);
    EXPECT_EQ(state->document()[area.id()]->measurement()->asRect()->rect, Rect(38, 46, 4, 4));
    state->resetEdgeTuning();
    const PinnedMeasurement::Area* reset = state->document()[area.id()]->measurement()->asRect();
    EXPECT_EQ(reset->rect, Rect(36, 44, 8, 8));
    EXPECT_EQ(reset->widthPixels, 8);
    EXPECT_EQ(state->edgeTuning().area(), std::nullopt);
}

TEST_F(EditorStateTest, EdgeProfileStaysWithinTheCrop)
{
    const auto state = open(ImageBuilder(200, 120, grey(200)).rect(PixelRect{50, 0, 150, 120}, grey(20)).toQImage(), 1,
                            Rect(10, 10, 100, 50));
    // The crop spans x from 10 up to but not including 110, and y from 10 up to but not including
    // 60. A point outside it gives no profile even where the image has pixels.
    EXPECT_EQ(state->edgeProfile({5, 5}), std::nullopt);
    EXPECT_EQ(state->edgeProfile({110, 20}), std::nullopt) << "right edge excluded";
    EXPECT_TRUE(state->edgeProfile({20, 20}));
    state->setTool(ToolKind::crop);
    EXPECT_EQ(state->edgeProfile({5, 5}), std::nullopt) << "the crop counts while cropping too";
    // While cropping, the whole image is visible so that the crop can be widened, but edge
    // profiles still keep to the crop.
    EXPECT_EQ(state->visibleRect(), Rect(0, 0, 200, 120));
    state->setTool(ToolKind::select);
    EXPECT_EQ(state->visibleRect(), Rect(10, 10, 100, 50));
}

TEST_F(EditorStateTest, WritesAnnounceOnlyRealChangesButStoreEveryTime)
{
    const auto state = open();
    FieldSpy spy(*state);
    const std::int64_t revision = settings->revision();
    state->setMeasureUnit(state->measureUnit());
    state->setColorFormat(state->colorFormat());
    state->setViewScale(1);
    EXPECT_EQ(spy.total(), 0);
    // The unit and the format account for the two writes; the view scale is not stored.
    EXPECT_EQ(settings->revision(), revision + 2) << "each write is stored";
    // NaN is unequal even to itself, so the second write also looks like a change.
    state->setViewScale(std::nan(""));
    state->setViewScale(std::nan(""));
    EXPECT_EQ(spy.count(EditorState::Field::viewScale), 2) << "a NaN always counts";
    state->setMeasureUnit(MeasurementUnit::pixels);
    EXPECT_EQ(settings->measureUnit(), MeasurementUnit::pixels);
    state->setColorFormat(ColorFormat::rgb);
    EXPECT_EQ(settings->colorFormat(), ColorFormat::rgb);
    // Beginning and ending a transaction announce the stack once each, even with no edit in
    // between.
    state->beginTransaction();
    state->endTransaction();
    EXPECT_EQ(spy.count(EditorState::Field::undoStack), 2) << "the stack announces every write";
    state->bumpOverlayRevision();
    EXPECT_EQ(state->overlayRevision(), 1);
}

namespace {

// A 40 × 30 window capture in red with slightly rounded corners (radius 3
// pixels), so that its outline and a backdrop's 10-point rounding differ
// at pixel (2, 2).
struct Window {
    QImage image = ImageBuilder(40, 30, red).toQImage();
    // With radius 3 the corner's arc is centred on (3, 3). The middle of pixel (2, 2) is about 0.7
    // away, well inside, while that of pixel (0, 0) is about 3.5 away, outside. With radius 10 the
    // centre is (10, 10), and pixel (2, 2) is about 10.6 away, just outside. That pixel therefore
    // tells the two roundings apart.
    ShapeMask mask = *ShapeMask::roundedRect(40, 30, 3);
};

// Allows small rounding errors in the colour but demands full opacity, so a half-covered pixel on
// a rounded edge does not count as red.
bool isRed(QRgb pixel) { return qRed(pixel) > 250 && qGreen(pixel) < 5 && qBlue(pixel) < 5 && qAlpha(pixel) == 255; }

} // namespace

TEST_F(EditorStateTest, FinalImageKeepsTheOutlineOnlyAtTheInitialCrop)
{
    const Window window;
    const Rect whole(0, 0, 40, 30);
    BackdropStyle backdrop;
    // Without a shadow, the pixels around the capture's corners show nothing but the backdrop.
    backdrop.shadow = false;
    struct Row {
        const char* name;
        bool outline;             // a window capture (a crop and a shape)
        std::optional<Rect> crop; // the document's crop at rendering
        bool withBackdrop;
        bool croppedBack; // cropped, then set back to the initial crop
        QSize size;
        bool cornerRed;     // pixel (0, 0) of the capture
        bool nearCornerRed; // pixel (2, 2): rounded by 3, not by 10
    };
    const int pad = int(backdrop.padding);
    // The window's outline applies whenever the crop equals the initial one, with or without a
    // backdrop. Any other crop loses it: the corners are then square, or rounded by 10 if there is
    // a backdrop. A capture without an outline behaves like a cropped window.
    const std::vector<Row> rows = {
        {"window, uncropped", true, whole, false, false, {40, 30}, false, true},
        {"window, cropped", true, Rect(0, 0, 20, 20), false, false, {20, 20}, true, true},
        {"window, cropped back", true, whole, false, true, {40, 30}, false, true},
        {"window, uncropped, backdrop", true, whole, true, false, {40 + 2 * pad, 30 + 2 * pad}, false, true},
        {"window, cropped, backdrop",
         true,
         Rect(0, 0, 20, 20),
         true,
         false,
         {20 + 2 * pad, 20 + 2 * pad},
         false,
         false},
        {"window, cropped back, backdrop", true, whole, true, true, {40 + 2 * pad, 30 + 2 * pad}, false, true},
        {"no outline, backdrop", false, std::nullopt, true, false, {40 + 2 * pad, 30 + 2 * pad}, false, false},
        {"no outline", false, std::nullopt, false, false, {40, 30}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto state = row.outline ? open(window.image, 1, whole, {}, window.mask) : open(window.image);
        // Pushes only when the row's crop differs from the one the state opened with, so the
        // uncropped rows render with an untouched history.
        if (row.crop != state->document().crop) {
            AnnotationDocument document = state->document();
            document.crop = row.crop;
            state->push(document);
        }
        // Two steps end at the initial crop again. The outline must return, because the current
        // crop decides and not whether cropping ever took place.
        if (row.croppedBack) {
            AnnotationDocument document = state->document();
            document.crop = Rect(0, 0, 20, 20);
            state->push(document);
            document.crop = whole;
            state->push(document);
        }
        if (row.withBackdrop)
            state->setBackdrop(backdrop);
        const std::optional<QImage> final = state->renderFinal();
        ASSERT_TRUE(final);
        EXPECT_EQ(final->size(), row.size);
        // Padding shifts the capture right and down, so the probes start at its first pixel and
        // not at the image's.
        const int origin = row.withBackdrop ? pad : 0;
        EXPECT_EQ(isRed(final->pixel(origin, origin)), row.cornerRed);
        EXPECT_EQ(isRed(final->pixel(origin + 2, origin + 2)), row.nearCornerRed);
        // Ten pixels in lies inside both roundings and inside the 20 × 20 crop, so this pixel is
        // red in every row.
        EXPECT_TRUE(isRed(final->pixel(origin + 10, origin + 10)));
    }
}
