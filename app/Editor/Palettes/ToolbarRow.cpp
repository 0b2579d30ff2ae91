/*
 * Builds a row of three button groups (tools, history, output) and keeps them in step with the
 * editor's state. Clicks go out to the state or to the editor's actions; the lit tool, undo, redo
 * and the zoom label are brought up to date by sync(), which the state's change signal requests
 * through m_sync unless nothing shown here would differ. The colour picker's button also unfolds a
 * format menu beside its pipette: its sync() sets a target width, a spring moves toward it, and
 * morphed() announces each new width.
 */
#include "app/Editor/Palettes/ToolbarRow.h"

#include "app/Editor/EditorState.h"
#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/Palette.h"
#include "app/Editor/Palettes/PalettePlacement.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/BarGroup.h"
#include "app/Support/OverlayText.h"
#include "app/Support/Theme.h"
#include "app/Support/Tooltip.h"
#include "core/Geometry/Rounding.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// Also the x at which the colour picker's unfolded part begins.
constexpr int buttonWidth = 30;
constexpr int buttonHeight = 28;

// The order here is the order in the row. Each kind listed gets a button and an entry in m_tools,
// which sync() walks.
constexpr ToolKind drawingTools[] = {ToolKind::select, ToolKind::rect,        ToolKind::ellipse, ToolKind::arrow,
                                     ToolKind::line,   ToolKind::pen,         ToolKind::highlighter,
                                     ToolKind::text,   ToolKind::counter,     ToolKind::mosaic};
// The colour picker follows these in the row but is not listed, as it has a control of its own.
constexpr ToolKind utilityTools[] = {ToolKind::crop, ToolKind::backdrop, ToolKind::measure};

// What the row shows depends on these; hovers and the like change nothing.
constexpr EditorState::Fields toolbarRowFields = EditorState::Field::tool | EditorState::Field::selection |
                                                 EditorState::Field::undoStack | EditorState::Field::viewScale |
                                                 EditorState::Field::colorFormat;

// The palette's menus: built when they open, dark like the palette.
QMenu* popupMenu(QWidget* owner)
{
    auto* menu = new QMenu(owner);
    // The menu deletes itself on closing, so callers must not keep the pointer. If the owner goes
    // first, it takes the menu with it as its child.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setPalette(Theme::menuPalette());
    return menu;
}

// An action of the editor's, which may be missing (a palette on its own).
std::function<void()> run(const std::function<void()>& action)
{
    // Holds its own copy of the action and tests it when called, because calling an empty
    // std::function throws.
    return [action] {
        if (action)
            action();
    };
}

// The unfolded part of the colour picker's capsule: drawn by the button, a
// press on it opens the format menu.
class FormatMenuArea final : public QWidget {
public:
    FormatMenuArea(std::function<void()> open, QWidget* parent) : QWidget(parent), m_open(std::move(open))
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The event stays accepted whichever button was pressed, so a press here does not reach
        // the button beneath, which would set the tool.
        if (event->button() == Qt::LeftButton)
            m_open();
    }

private:
    // Called without a check, so it must not be empty.
    std::function<void()> m_open;
};

// The zoom menu's label: the zoom in whole percent, 11-point monospaced,
// muted, centred in 42 × 28.
class ZoomMenuButton final : public PaletteControl {
public:
    ZoomMenuButton(std::function<QString()> label, QWidget* parent) : PaletteControl(parent), m_label(std::move(label))
    {
        setFixedSize(42, buttonHeight);
        setAccessibleName(QStringLiteral("Zoom"));
        tooltip(*this, QStringLiteral("Zoom"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (hovered())
            painter.fillPath(capsule(QRectF(rect())), Palette::hover());
        const AttributedText text{m_label(), OverlayText::font(11, QFont::Normal, true), Palette::textMuted()};
        text.draw(painter, QPointF((width() - text.width()) / 2, (height() - text.height()) / 2));
    }

private:
    // Asked at each paint, so a changed zoom needs no more than an update() from the row.
    std::function<QString()> m_label;
};

} // namespace

ColorPickerToolButton::ColorPickerToolButton(EditorState& state, QWidget* parent)
    : PaletteControl(parent), m_state(state)
{
    setFixedSize(buttonWidth, buttonHeight);
    // Equal to the width just set, so a first sync() with the picker inactive starts no spring.
    m_toWidth = buttonWidth;
    setAccessibleName(QStringLiteral("Color Picker"));
    tooltip(*this, QStringLiteral("Color Picker"), {QStringLiteral("I")});
    // The unfolded part is the format menu, with a tooltip of its own; the
    // button draws it.
    m_formatArea = new FormatMenuArea([this] { showFormatMenu(); }, this);
    m_formatArea->setAccessibleName(QStringLiteral("Copy format"));
    tooltip(*m_formatArea, QStringLiteral("Copy format"));
    m_formatArea->hide();
}

bool ColorPickerToolButton::isActive() const
{
    // A selection outranks the tool, as in ToolbarRow::shownTool(): while something is selected
    // the picker is folded even if it is the current tool.
    return !m_state.selection() && m_state.tool() == ToolKind::colorPicker;
}

void ColorPickerToolButton::sync()
{
    const bool active = isActive();
    const int width = active ? buttonWidth + int(menuWidth(m_state.colorFormat())) : buttonWidth;
    // Compared with the target, not the width on screen, so a sync in the middle of a morph does
    // not restart the spring.
    if (width != m_toWidth) {
        // Sets off from the width on screen: a button that has reached 60 on its way out folds
        // back from 60, without jumping to its full width first.
        m_fromWidth = this->width();
        m_toWidth = width;
        m_morph.startSpring(morphResponse, morphDamping);
    }
    // Folding back, it keeps the label it had.
    const QString label = active ? shortTitle(m_state.colorFormat()) : m_shownLabel;
    // Only a change of look repaints: the row syncs on every step of a pen
    // stroke.
    if (active != m_shownActive || label != m_shownLabel) {
        m_shownActive = active;
        m_shownLabel = label;
        setSelected(active);
        // The area gets its full width at once. As its parent, the button clips it until the
        // spring has made room.
        m_formatArea->setGeometry(buttonWidth, 0, int(menuWidth(m_state.colorFormat())), buttonHeight);
        m_formatArea->setVisible(active);
        update();
    }
}

void ColorPickerToolButton::morphStep()
{
    // The spring overshoots a little; the palette keeps room for the widest
    // menu only.
    const int width = std::clamp(int(std::lround(interpolate(m_fromWidth, m_toWidth, m_morph.progress()))),
                                 buttonWidth, buttonWidth + int(trailingSlack()));
    // Widths are whole points, so neighbouring steps can round to the same one; those emit no
    // signal and cause no new layout.
    if (width == this->width())
        return;
    setFixedWidth(width);
    emit morphed(width);
}

void ColorPickerToolButton::mousePressEvent(QMouseEvent* event)
{
    // The pipette picks the tool; the format menu's part takes its own
    // presses.
    if (event->button() == Qt::LeftButton)
        m_state.setTool(ToolKind::colorPicker);
    PaletteControl::mousePressEvent(event);
}

QMenu* ColorPickerToolButton::makeFormatMenu()
{
    // Built from the settings as they are at this moment, so a format enabled since the last
    // opening appears in the next menu.
    QMenu* menu = popupMenu(this);
    for (const ColorFormat format : enabledColorFormats(m_state.settings().extraColorFormats()))
        menu->addAction(title(format), this, [this, format] { m_state.setColorFormat(format); });
    return menu;
}

// popup() returns at once, so the press that opened the menu is not held up. The menu's corner
// goes under the divider, at the button's lower edge.
void ColorPickerToolButton::showFormatMenu() { makeFormatMenu()->popup(mapToGlobal(QPoint(buttonWidth, height()))); }

void ColorPickerToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = capsule(QRectF(rect()));
    // While folding back the capsule stays selected as it shrinks.
    const bool unfolded = width() > buttonWidth;
    if (m_shownActive || unfolded)
        painter.fillPath(shape, Palette::selected());
    else if (hovered())
        painter.fillPath(shape, Palette::hover());
    // Keeps the label and chevron inside the capsule while it is still narrower than they need.
    painter.setClipPath(shape);
    Lucide(Lucide::pipette).image().paint(painter, QRectF((buttonWidth - 15) / 2.0, (height() - 15) / 2.0, 15, 15),
                                         Palette::icon());
    if (!unfolded)
        return;
    // The divider over the menu's leading edge, the short label, the chevron.
    painter.fillRect(QRectF(buttonWidth, (height() - 14) / 2.0, 1, 14), Palette::divider());
    const AttributedText label{m_shownLabel, OverlayText::font(11, QFont::DemiBold, false), Palette::icon()};
    label.draw(painter, QPointF(buttonWidth + 8, (height() - label.height()) / 2));
    // The label starts at 38. One 31.2 wide is rounded up to 32, which puts the chevron at 30 + 8
    // + 32 + 5 = 75.
    Lucide(Lucide::chevronDown)
        .image()
        .paint(painter, QRectF(buttonWidth + 8 + std::ceil(label.width()) + 5, (height() - 11) / 2.0, 11, 11),
               Palette::textMuted());
}

ToolbarRow::ToolbarRow(EditorState& state, EditorActions actions, QWidget* parent)
    : QWidget(parent), m_state(state), m_actions(std::move(actions))
{
    // Makes a tool's button and records it in m_tools; a button left out of the map would not be
    // lit by sync() or found by toolButton().
    const auto toolButton = [this](ToolKind kind) {
        auto* button = new IconButton(icon(kind), title(kind), {QString(shortcut(kind)).toUpper()},
                                      [this, kind] { m_state.setTool(kind); });
        m_tools[kind] = button;
        return button;
    };
    std::vector<QWidget*> tools;
    for (const ToolKind kind : drawingTools)
        tools.push_back(toolButton(kind));
    tools.push_back(new GroupGap);
    for (const ToolKind kind : utilityTools)
        tools.push_back(toolButton(kind));
    // Made without a parent, like the other items; the layout in group() gives each one its parent
    // and so its owner.
    m_picker = new ColorPickerToolButton(m_state);
    tools.push_back(m_picker);

    m_undo = new IconButton(Lucide::undo2, QStringLiteral("Undo"), {QStringLiteral("Ctrl+Z")}, [this] { m_state.undo(); });
    m_redo = new IconButton(Lucide::redo2, QStringLiteral("Redo"), {QStringLiteral("Ctrl+Shift+Z")}, [this] { m_state.redo(); });
    m_zoom = new ZoomMenuButton([this] { return zoomLabel(); }, nullptr);
    connect(m_zoom, &QAbstractButton::clicked, this,
            [this] { makeZoomMenu()->popup(m_zoom->mapToGlobal(QPoint(0, m_zoom->height()))); });
    // Pin, save and close stay local because nothing in the row changes them after this.
    auto* pin = new IconButton(Lucide::pin, QStringLiteral("Pin to screen"), {QStringLiteral("Ctrl+P")}, run(m_actions.pin));
    auto* save = new IconButton(Lucide::download, QStringLiteral("Save"), {QStringLiteral("Ctrl+S")}, run(m_actions.save));
    m_copy = new IconButton(Lucide::copy, QStringLiteral("Copy"), {QStringLiteral("Ctrl+C"), QStringLiteral("Return")},
                            run(m_actions.copy));
    // With this policy Qt emits customContextMenuRequested in place of opening a menu. The
    // position comes in the copy button's coordinates, hence its own mapToGlobal().
    m_copy->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_copy, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { makeCopyMenu()->popup(m_copy->mapToGlobal(at)); });
    auto* close = new IconButton(Lucide::x, QStringLiteral("Close"), {QStringLiteral("Esc")}, run(m_actions.close));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(group(QStringLiteral("tools"), tools));
    row->addWidget(group(QStringLiteral("history"), {m_undo, m_redo, m_zoom}));
    row->addWidget(group(QStringLiteral("output"), {pin, save, m_copy, close}));

    connect(&m_state, &EditorState::changed, this, [this](EditorState::Fields fields) {
        if (!(fields & toolbarRowFields))
            return;
        // A document change shows only in undo and redo, and in the tool
        // lit for a selection whose kind it changes: a pen stroke changes the
        // document on every move, a slider drag on a selection on every
        // step, and leave all three as they are.
        if (fields == EditorState::Field::undoStack && m_undo->isEnabled() == m_state.undoStack().canUndo() &&
            m_redo->isEnabled() == m_state.undoStack().canRedo() && lightsOnly(shownTool()))
            return;
        m_sync.request();
    });
    // Shows the state as it already stands; waiting for the first change would leave every tool
    // unlit until then.
    sync();
}

QWidget* ToolbarRow::group(const QString& name, const std::vector<QWidget*>& items)
{
    // Adding the items to its layout makes them children of this widget, which is then handed to
    // the bar.
    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (QWidget* item : items)
        layout->addWidget(item, 0, Qt::AlignVCenter);
    auto* bar = new BarGroup(content, this);
    bar->setObjectName(name);
    return bar;
}

IconButton* ToolbarRow::toolButton(ToolKind kind) const
{
    const auto found = m_tools.find(kind);
    // The colour picker is not in the map, so asking for it gives nullptr, as does any kind
    // without a button here.
    return found == m_tools.end() ? nullptr : found->second;
}

QString ToolbarRow::zoomLabel() const
{
    // Halves round away from zero: a scale of 0.125 is 12.5 and reads 13%.
    return QString::number(qlonglong(roundHalfAwayFromZero(m_state.viewScale() * 100))) + QLatin1Char('%');
}

QMenu* ToolbarRow::makeZoomMenu()
{
    // The keys in these titles are plain text. The menu binds no shortcuts, so the key handling
    // has to match them elsewhere.
    QMenu* menu = popupMenu(m_zoom);
    menu->addAction(QStringLiteral("Zoom in  Ctrl++"), this, run(m_actions.zoomIn));
    menu->addAction(QStringLiteral("Zoom out  Ctrl+-"), this, run(m_actions.zoomOut));
    menu->addAction(QStringLiteral("Actual size  Ctrl+0"), this, run(m_actions.zoomReset));
    return menu;
}

QMenu* ToolbarRow::makeCopyMenu()
{
    QMenu* menu = popupMenu(m_copy);
    menu->addAction(QStringLiteral("Copy text  Ctrl+Shift+C"), this, run(m_actions.copyText));
    return menu;
}

ToolKind ToolbarRow::shownTool() const
{
    const std::optional<Annotation> selected = m_state.selectedAnnotation();
    // A selected annotation decides the lit button through its own kind, whatever tool is current.
    return selected ? toolKind(*selected) : m_state.tool();
}

bool ToolbarRow::lightsOnly(ToolKind kind) const
{
    // For a kind without an entry in m_tools, such as the colour picker, this holds when no button
    // is lit.
    return std::ranges::all_of(m_tools,
                               [kind](const auto& tool) { return tool.second->isSelected() == (tool.first == kind); });
}

void ToolbarRow::sync()
{
    ++m_syncCount;
    const ToolKind current = shownTool();
    // With the colour picker current no kind matches, so the buttons here all go out and the
    // picker lights itself in its own sync(). Buttons already right are left untouched.
    for (const auto& [kind, button] : m_tools)
        if (button->isSelected() != (kind == current))
            button->setSelected(kind == current);
    if (m_undo->isEnabled() != m_state.undoStack().canUndo())
        m_undo->setEnabled(m_state.undoStack().canUndo());
    if (m_redo->isEnabled() != m_state.undoStack().canRedo())
        m_redo->setEnabled(m_state.undoStack().canRedo());
    // Compares the text, not the scale: going from 1.001 to 1.002 reads 100% both times and
    // repaints nothing.
    if (const QString zoom = zoomLabel(); zoom != m_shownZoom) {
        m_shownZoom = zoom;
        m_zoom->update();
    }
    m_picker->sync();
}

} // namespace kelvra
