/*
 * Builds one horizontal row of property controls and shows those that suit the selected annotation
 * or, without one, the current tool. The controls are made once and afterwards only shown or
 * hidden. They write to the shared EditorState; its changed signal comes back to the row, which
 * schedules a single sync() for the next turn of the event loop. That sync sets visibility first,
 * then refreshes the values, then lays out, and emits contentChanged if the shown items or the
 * size differ from last time.
 */
#include "app/Editor/Palettes/PropertiesRow.h"

#include "app/Editor/Palettes/BackdropGroup.h"
#include "app/Editor/Palettes/ColorSwatches.h"
#include "app/Editor/Palettes/CropGroup.h"
#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/MeasureGroup.h"
#include "app/Editor/Palettes/PillButton.h"
#include "app/Editor/Palettes/PillPicker.h"
#include "app/Editor/Palettes/PropertySlider.h"
#include "app/Editor/Palettes/PropertyValues.h"
#include "app/Support/Scheduler.h"
#include "app/Support/Tooltip.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kelvra {

namespace {

// What the row shows depends on these; hovers and the like change nothing.
constexpr EditorState::Fields propertiesRowFields =
    EditorState::Field::tool | EditorState::Field::selection | EditorState::Field::undoStack |
    EditorState::Field::style | EditorState::Field::mosaicMode | EditorState::Field::mosaicStrength |
    EditorState::Field::backdrop | EditorState::Field::measureAxis | EditorState::Field::measureUnit;

// The stroke-width glyph: a disc in the icon colour whose diameter follows
// the width, centred in the slider's 16-point glyph frame.
class StrokeGlyph final : public QWidget {
public:
    // The glyph reads the width at each paint but does not listen for changes, so the repaint has
    // to be asked for from outside, as sync() does through the slider.
    explicit StrokeGlyph(const EditorState& state) : m_state(state)
    {
        setFixedSize(16, 16);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::icon());
        const double diameter = PropertiesRow::strokeGlyphDiameter(m_state.style().strokeWidth);
        painter.drawEllipse(QRectF((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter));
    }

private:
    const EditorState& m_state;
};

// Reads a size of the style; writes it as a whole number through the
// style's setter, which restyles the selection and stores the style.
Binding<double> styleBinding(EditorState& state, double AnnotationStyle::*field)
{
    // The setter starts from the whole current style and replaces one field, so the others are
    // written back as they were. The state is captured by reference and must outlive the control
    // that holds the binding.
    return Binding<double>{[&state, field] { return state.style().*field; },
                           [&state, field](double value) {
                               AnnotationStyle style = state.style();
                               style.*field = sliderWholeNumber(value);
                               state.setStyle(style);
                           }};
}

// A whole drag of a slider over a document value is one undo step.
std::function<void(bool)> dragTransaction(EditorState& state)
{
    // The moves of the drag reach the state through the slider's binding, between these two calls.
    return [&state](bool editing) {
        if (editing)
            state.beginTransaction();
        else
            state.endTransaction();
    };
}

void showIf(QWidget* item, bool shown)
{
    // Asks for visibility relative to the parent, because isVisible() would be false for every
    // item while the row itself is hidden. An item already in the wanted state is left alone.
    if (item->isVisibleTo(item->parentWidget()) != shown)
        item->setVisible(shown);
}

bool isRectOrEllipse(Annotation::Kind kind) { return kind == Annotation::Kind::rect || kind == Annotation::Kind::ellipse; }

} // namespace

PropertiesRow::PropertiesRow(EditorState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    // All the controls have to exist before items() is used below, since it returns the member
    // pointers as they stand. The object names are what shownItems() reports and sync() compares.
    m_swatches = new ColorSwatches(m_state);
    m_swatches->setObjectName(QStringLiteral("colors"));

    // The range 1 to 20 is also built into strokeGlyphDiameter(); change them together.
    m_stroke = new PropertySlider(new StrokeGlyph(m_state), styleBinding(m_state, &AnnotationStyle::strokeWidth), 1,
                                  20, wholeNumberText(m_state.style().strokeWidth), 16, dragTransaction(m_state));
    m_stroke->setObjectName(QStringLiteral("strokeWidth"));
    tooltip(*m_stroke, QStringLiteral("Stroke width"));

    m_font = new PropertySlider(propertyGlyph(Lucide::aLargeSmall, 15), styleBinding(m_state, &AnnotationStyle::fontSize),
                                10, 72, wholeNumberText(m_state.style().fontSize), 16, dragTransaction(m_state));
    m_font->setObjectName(QStringLiteral("fontSize"));
    tooltip(*m_font, QStringLiteral("Font size"));

    m_fill = new IconButton(Lucide::paintBucket, QStringLiteral("Fill"), {}, [this] {
        // Switches the fill off if there is one, else on. A new fill copies the stroke colour of
        // that moment with an alpha of 0x5A, which is 90 of 255 or about 35 percent: a stroke of
        // 255, 0, 0 gives 255, 0, 0, 90. The stroke's own alpha is not carried over.
        AnnotationStyle style = m_state.style();
        if (style.fillColor)
            style.fillColor.reset();
        else
            style.fillColor = RGBA8{style.strokeColor.r, style.strokeColor.g, style.strokeColor.b, 0x5A};
        m_state.setStyle(style);
    });
    m_fill->setObjectName(QStringLiteral("fill"));

    m_mosaic = makeMosaicGroup();
    m_mosaic->setObjectName(QStringLiteral("mosaic"));
    m_crop = new CropGroup(m_state);
    m_crop->setObjectName(QStringLiteral("crop"));
    m_backdrop = new BackdropGroup(m_state);
    m_backdrop->setObjectName(QStringLiteral("backdrop"));
    m_measure = new MeasureGroup(m_state);
    m_measure->setObjectName(QStringLiteral("measure"));

    m_clear = new PillButton(QStringLiteral("Clear"), false, [this] { m_state.clearMeasurements(); });
    m_clear->setObjectName(QStringLiteral("clear"));
    tooltip(*m_clear, QStringLiteral("Remove all measurements"));

    m_delete = new IconButton(Lucide::trash2, QStringLiteral("Delete"), {QStringLiteral("Backspace")},
                              [this] { m_state.deleteSelection(); });
    m_delete->setObjectName(QStringLiteral("delete"));

    // Adding an item to the layout also makes it a child of the row, which then owns it. The order
    // on screen is that of items().
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    for (QWidget* item : items())
        row->addWidget(item, 0, Qt::AlignVCenter);

    connect(&m_state, &EditorState::changed, this, [this](EditorState::Fields fields) {
        // A bit test here, but an equality test below: a change that carries undoStack together
        // with selection still gets through when nothing is selected any more, which is how the
        // items of a dropped selection come to be hidden.
        if (!(fields & propertiesRowFields))
            return;
        // A document change shows in the row only through the selected
        // annotation, the measurements Clear removes and the crop Reset
        // restores; a pen stroke changes the document on every move and
        // none of them. A hidden item catches up in the sync that shows it.
        if (fields == EditorState::Field::undoStack && !m_state.selection() && !showsMeasure() && !showsCrop())
            return;
        scheduleSync();
    });
    // Run directly so the row is right from the start. Nobody can be connected to contentChanged
    // yet, so an owner has to read the first size itself.
    sync();
}

QWidget* PropertiesRow::makeMosaicGroup()
{
    // Mode and strength share one container, so sync() shows or hides them as a single item. The
    // spacing repeats the row's own 18, so they look like two neighbouring items of it.
    auto* group = new QWidget;
    EditorState* state = &m_state;
    m_mosaicMode = new PillPicker<MosaicMode>(
        Binding<MosaicMode>{[state] { return state->mosaicMode(); },
                            [state](MosaicMode mode) { state->setMosaicMode(mode); }},
        {{MosaicMode::pixelate, QStringLiteral("Pixelate")}, {MosaicMode::blur, QStringLiteral("Blur")}}, false);
    // The slider works in doubles and the strength is a whole number, so the value is widened when
    // read and rounded when written.
    m_strength = new PropertySlider(
        propertyGlyph(Lucide::contrast, 14),
        Binding<double>{[state] { return double(state->mosaicStrength()); },
                        [state](double value) { state->setMosaicStrength(saturatingRound(value)); }},
        1, 10, QString::number(m_state.mosaicStrength()), 16, dragTransaction(m_state));
    m_strength->setObjectName(QStringLiteral("strength"));
    tooltip(*m_strength, QStringLiteral("Strength"));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    row->addWidget(m_mosaicMode, 0, Qt::AlignVCenter);
    row->addWidget(m_strength, 0, Qt::AlignVCenter);
    return group;
}

std::vector<QWidget*> PropertiesRow::items() const
{
    // Both the layout and shownItems() go by this list. A new control needs an entry here and its
    // own showIf() line in sync().
    return {m_swatches, m_stroke, m_font, m_fill, m_mosaic, m_crop, m_backdrop, m_measure, m_clear, m_delete};
}

bool PropertiesRow::hasProperties(const EditorState& state)
{
    // With the select tool or the colour picker, only a selection gives the row something to show.
    return state.selection() || (state.tool() != ToolKind::select && state.tool() != ToolKind::colorPicker);
}

bool PropertiesRow::showsColor() const
{
    // A selected annotation decides alone, whatever the tool: if it has no style, the swatches
    // stay hidden even while a drawing tool is active.
    if (const std::optional<Annotation> selected = m_state.selectedAnnotation())
        return selected->style().has_value();
    return usesColor(m_state.tool());
}

bool PropertiesRow::showsStroke() const
{
    if (const std::optional<Annotation> selected = m_state.selectedAnnotation()) {
        // There is no default label, so compilers that check enum switches can point out a new
        // kind that is not sorted in here.
        switch (selected->kind()) {
        case Annotation::Kind::rect:
        case Annotation::Kind::ellipse:
        case Annotation::Kind::line:
        case Annotation::Kind::arrow:
        case Annotation::Kind::pen:
        case Annotation::Kind::highlighter:
            return true;
        case Annotation::Kind::text:
        case Annotation::Kind::counter:
        case Annotation::Kind::mosaic:
        case Annotation::Kind::measure:
            return false;
        }
        return false;
    }
    return usesStroke(m_state.tool());
}

bool PropertiesRow::showsFont() const
{
    if (const std::optional<Annotation> selected = m_state.selectedAnnotation())
        return selected->kind() == Annotation::Kind::text || selected->kind() == Annotation::Kind::counter;
    return usesFont(m_state.tool());
}

bool PropertiesRow::showsFill() const
{
    if (const std::optional<Annotation> selected = m_state.selectedAnnotation())
        return isRectOrEllipse(selected->kind());
    return m_state.tool() == ToolKind::rect || m_state.tool() == ToolKind::ellipse;
}

bool PropertiesRow::showsMosaic() const
{
    if (const std::optional<Annotation> selected = m_state.selectedAnnotation())
        return selected->kind() == Annotation::Kind::mosaic;
    return m_state.tool() == ToolKind::mosaic;
}

// Crop settings belong to the tool and not to an annotation, so a selection takes the row over for
// its own properties. The backdrop follows the same rule.
bool PropertiesRow::showsCrop() const { return m_state.tool() == ToolKind::crop && !m_state.selectedAnnotation(); }

bool PropertiesRow::showsBackdrop() const
{
    return m_state.tool() == ToolKind::backdrop && !m_state.selectedAnnotation();
}

// Unlike crop and backdrop, this holds with a selection too, so the measure group and Clear can
// stand beside Delete.
bool PropertiesRow::showsMeasure() const { return m_state.tool() == ToolKind::measure; }

bool PropertiesRow::showsDelete() const { return m_state.selectedAnnotation().has_value(); }

// Maps widths 1 to 20 evenly onto diameters 3 to 13: width 10.5 gives 3 + 9.5 / 19 * 10 = 8. The
// largest disc stays inside the 16-point glyph; a width of 40 would give about 23.5 and be cut
// off.
double PropertiesRow::strokeGlyphDiameter(double strokeWidth) { return 3 + (strokeWidth - 1) / 19 * 10; }

QStringList PropertiesRow::shownItems() const
{
    QStringList names;
    // Visibility is taken relative to the row, so the list is also right before the row is on the
    // screen.
    for (QWidget* item : items())
        if (item->isVisibleTo(const_cast<PropertiesRow*>(this)))
            names << item->objectName();
    return names;
}

void PropertiesRow::scheduleSync()
{
    if (m_syncPending)
        return;
    // Once per turn of the event loop, however many changes it brings (a
    // slider drag restyles the selection on every move).
    m_syncPending = true;
    Scheduler::main().nextTurn(this, [this] {
        // Cleared before sync() runs, so a change that arrives during the sync schedules another
        // one and is not lost.
        m_syncPending = false;
        sync();
    });
}

void PropertiesRow::sync()
{
    ++m_syncCount;
    // Visibility comes first because the layout pass and the comparison at the end both depend on
    // it.
    showIf(m_swatches, showsColor());
    showIf(m_stroke, showsStroke());
    showIf(m_font, showsFont());
    showIf(m_fill, showsFill());
    showIf(m_mosaic, showsMosaic());
    showIf(m_crop, showsCrop());
    showIf(m_backdrop, showsBackdrop());
    showIf(m_measure, showsMeasure());
    showIf(m_clear, showsMeasure());
    showIf(m_delete, showsDelete());

    const AnnotationStyle& style = m_state.style();
    // From here on the values are refreshed whether or not their control is shown, so an item that
    // has just appeared does not carry an old value.
    m_swatches->sync();
    m_stroke->refresh(wholeNumberText(style.strokeWidth));
    // The glyph's disc follows the width; a pen stroke syncs the row on
    // every move and must not repaint it each time.
    if (style.strokeWidth != m_shownStrokeWidth) {
        m_shownStrokeWidth = style.strokeWidth;
        m_stroke->update();
    }
    m_font->refresh(wholeNumberText(style.fontSize));
    if (m_fill->isSelected() != style.fillColor.has_value())
        m_fill->setSelected(style.fillColor.has_value());
    m_mosaicMode->refresh();
    m_strength->refresh(QString::number(m_state.mosaicStrength()));
    m_crop->sync();
    m_backdrop->sync();
    m_measure->sync();
    // Clear stays in place but disabled while there is nothing to remove, so the first measurement
    // does not change the set of items.
    if (m_clear->isEnabled() != m_state.hasMeasurements())
        m_clear->setEnabled(m_state.hasMeasurements());

    // The layout has to hear of shown and hidden items before the size is
    // read.
    if (layout())
        layout()->activate();
    const QStringList shown = shownItems();
    // The names are compared as well as the size, because one item may give way to another of the
    // same width. When neither differs, a sync that only changed values stays silent and the
    // listeners have no new layout to do.
    const QSize size = sizeHint();
    if (shown != m_shownItems || size != m_shownSize) {
        m_shownItems = shown;
        m_shownSize = size;
        emit contentChanged();
    }
}

} // namespace kelvra
