// The palette's property row on the real display, clicked and dragged
// through the X server: a stroke-width drag on a selected rectangle is one
// undo step of whole numbers, a swatch and the fill button restyle it, and
// the edge pill's click returns to automatic.
#include "app/Editor/Palettes/ColorSwatches.h"
#include "app/Editor/Palettes/EdgeLevelControl.h"
#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/MeasureGroup.h"
#include "app/Editor/Palettes/PropertiesRow.h"
#include "app/Editor/Palettes/PropertySlider.h"
#include "app/Editor/Palettes/Swatch.h"

#include "tests/app/Editor/EditorFixture.h"
#include "tests/x11/Support/X11TestTools.h"

#include <cmath>

using namespace kelvra;
using namespace kelvra::test;

namespace {

QStringList at(QPoint point) { return {QString::number(point.x()), QString::number(point.y())}; }

// Takes a point in the widget's own coordinates. The click is sent only if the pointer move
// succeeded, so it cannot land where the pointer was before.
bool xclick(const QWidget& widget, QPoint local)
{
    return xdotool(QStringList{QStringLiteral("mousemove")} + at(widget.mapToGlobal(local))) &&
           xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

QPoint centre(const QWidget& widget) { return widget.rect().center(); }

} // namespace

class PropertiesRowX11 : public EditorFixture {};

TEST_F(PropertiesRowX11, ClicksAndADragThroughTheServerRestyleTheSelection)
{
    std::unique_ptr<EditorState> state = open();
    QWidget window;
    fillWithColor(window, QColor(31, 31, 31));
    auto* row = new PropertiesRow(*state, &window);
    row->move(20, 10);
    const Annotation rect = rectAnnotation(Rect(10, 10, 60, 40));
    addAll(*state, {rect});
    AnnotationStyle style = state->style();
    // A known starting width: the drag begins at the knob's place for 3, and undo has to come back
    // to 3.
    style.strokeWidth = 3;
    state->setStyle(style);
    state->setSelection(rect.id());
    row->sync();
    row->adjustSize();
    // The row sits 20 from the left, so 40 more than its width leaves the same margin on the
    // right.
    window.resize(row->width() + 40, 48);
    window.show();
    ASSERT_TRUE(waitUntilShown(window));
    // Looks the selection up anew on each call and dereferences it unchecked, so an annotation
    // must be selected whenever this runs.
    const auto width = [&] { return state->selectedAnnotation()->style()->strokeWidth; };

    // Drag the stroke slider's knob from 3 to 12.
    SlimSliderView& slider = row->strokeSlider()->slider();
    // Maps 1 to 20 linearly onto the track between its two insets: 3 lies 2/19 of the way along,
    // 12 lies 11/19.
    const auto xOf = [&](double value) {
        return int(std::lround(SlimSliderView::trackInset +
                               (value - 1) / 19 * (slider.width() - 2 * SlimSliderView::trackInset)));
    };
    // Collects the width at each change that touches the undo stack, so values written in the
    // middle of the drag are checked too, not just the last one.
    QList<double> written;
    QObject::connect(state.get(), &EditorState::changed, [&](EditorState::Fields fields) {
        if (fields & EditorState::Field::undoStack && state->selectedAnnotation())
            written << width();
    });
    ASSERT_TRUE(xdotool(QStringList{QStringLiteral("mousemove")} + at(slider.mapToGlobal(QPoint(xOf(3), 11)))));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    // The stops between are fractions on purpose: a slider that passed them on unrounded would
    // leave values such as 5.3 in the list.
    for (const double value : {5.3, 7.6, 9.9, 12.0})
        ASSERT_TRUE(xdotool(QStringList{QStringLiteral("mousemove")} + at(slider.mapToGlobal(QPoint(xOf(value), 11)))));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return !slider.isTracking(); }));
    EXPECT_EQ(width(), 12);
    for (const double value : written)
        EXPECT_EQ(value, std::round(value));
    // A single undo has to lead from 12 straight to 3; with one step per pointer move it would
    // stop at a width in between.
    state->undo();
    EXPECT_EQ(width(), 3) << "the drag was one step";
    state->redo();

    // The blue swatch, then the fill.
    Swatch& blue = *row->swatches()->swatch(4);
    ASSERT_TRUE(xclick(blue, centre(blue)));
    ASSERT_TRUE(waitUntil([&] { return state->selectedAnnotation()->style()->strokeColor == RGBA8{0x00, 0x7A, 0xFF, 255}; }));
    ASSERT_TRUE(waitUntil([&] { return blue.isSelected(); }));
    IconButton& fill = *row->fillButton();
    ASSERT_TRUE(xclick(fill, centre(fill)));
    ASSERT_TRUE(waitUntil([&] { return state->selectedAnnotation()->style()->fillColor.has_value(); }));
    // The fill takes the stroke's blue at alpha 0x5A, which is 90 of 255 or about 35 %.
    EXPECT_EQ(state->selectedAnnotation()->style()->fillColor, (RGBA8{0x00, 0x7A, 0xFF, 0x5A}));

    // The measure tool's edge pill: stepped off automatic, a click resets it.
    state->setTool(ToolKind::measure);
    state->edgeTuning().stepRays(20, Point(30, 30), true);
    // Lets posted events run before the row is measured again, since the window is then resized to
    // the row's new width.
    QCoreApplication::processEvents();
    row->adjustSize();
    window.resize(row->width() + 40, 48);
    EdgeLevelControl& pill = *row->measureGroup()->edgeLevel();
    // The click waits for the pill to be visible with its new label, as its centre is computed
    // from its current size.
    ASSERT_TRUE(waitUntil([&] { return pill.isVisible() && pill.labelText() == QStringLiteral("+1"); }));
    ASSERT_TRUE(xclick(pill, centre(pill)));
    EXPECT_TRUE(waitUntil([&] { return state->edgeTuning().level() == 0; }));
}
