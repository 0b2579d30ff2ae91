#include "app/Editor/Palettes/PaletteWindow.h"

#include "app/Editor/EditorState.h"
#include "app/Editor/Palettes/Palette.h"
#include "app/Editor/Palettes/PropertiesRow.h"
#include "app/Editor/Palettes/ToolbarRow.h"
#include "app/Support/BarGroup.h"
#include "app/Support/CapsuleSurface.h"
#include "app/Support/OverlayText.h"
#include "app/Support/Scheduler.h"
#include "app/Support/Tooltip.h"
#include "app/Support/TooltipCenter.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "support/LaunchArguments.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace kelvra {

namespace {

// What the palette shows depends on these; a pen stroke's document
// changes, hovers and zooms do not concern it (the toolbar follows its own).
constexpr EditorState::Fields paletteWindowFields = EditorState::Field::toast | EditorState::Field::paletteOpensUp |
                                                    EditorState::Field::tool | EditorState::Field::colorFormat |
                                                    EditorState::Field::selection;

AttributedText toastText(const QString& text)
{
    return AttributedText{text, OverlayText::font(11.5, QFont::Medium, false), Palette::text()};
}

} // namespace

PaletteToast::PaletteToast(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

void PaletteToast::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void PaletteToast::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

QSize PaletteToast::sizeHint() const
{
    const AttributedText text = toastText(m_text);
    return QSize(int(std::ceil(text.width())) + 2 * 12, int(std::ceil(text.height())) + 2 * 6);
}

void PaletteToast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    CapsuleSurface::paintBody(painter, QRectF(rect()));
    const AttributedText text = toastText(m_text);
    text.draw(painter, QPointF((width() - text.width()) / 2, (height() - text.height()) / 2));
}

PaletteWindow::PaletteWindow(EditorState& state, EditorActions actions, const Screen& screen, QWidget* editorWindow)
    : QWidget(editorWindow), m_state(state), m_screen(screen)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    m_toolbar = new ToolbarRow(state, std::move(actions), this);
    // The toolbar hugs its groups; their shadows fall on the palette.
    for (BarGroup* group : m_toolbar->findChildren<BarGroup*>())
        group->setShadowSurface(this);
    // The property row on its own capsule, shown while it has something to
    // show.
    m_propertiesRow = new PropertiesRow(state);
    m_propertiesCapsule = new BarGroup(m_propertiesRow, this, propertiesPadding);
    m_propertiesCapsule->hide();
    connect(m_propertiesRow, &PropertiesRow::contentChanged, this, [this] {
        layOutNow();
        m_sync.request();
    });
    m_toast = new PaletteToast(this);
    m_rows = new QVBoxLayout(this);
    m_rows->setSpacing(rowSpacing);
    arrangeRows(m_state.paletteOpensUp());
    syncTrailingPadding();
    // While the picker's capsule springs open, the room kept for it shrinks
    // by as much, so the palette keeps its width on every frame.
    connect(m_toolbar->picker(), &ColorPickerToolButton::morphed, this, [this] {
        // The toolbar's nested layouts take the new width at once, not a
        // few posted events later, so the palette is placed for both
        // changes together.
        for (QWidget* widget = m_toolbar->picker()->parentWidget(); widget && widget != this;
             widget = widget->parentWidget())
            if (QLayout* layout = widget->layout())
                layout->activate();
        syncTrailingPadding();
    });
    connect(&m_state, &EditorState::changed, this, [this](EditorState::Fields fields) {
        if (fields & paletteWindowFields)
            m_sync.request();
    });
    sync();
    hide();
}

void PaletteWindow::arrangeRows(bool up)
{
    if (m_arrangedUp == up)
        return;
    m_arrangedUp = up;
    // The rows hug the edge nearest the image; farthest from it, the toast;
    // between the toast and the toolbar, the property row.
    // Taking an item out leaves its widget alone.
    while (QLayoutItem* item = m_rows->takeAt(0))
        delete item;
    const std::vector<QWidget*> order = up ? std::vector<QWidget*>{m_toast, m_propertiesCapsule, m_toolbar}
                                           : std::vector<QWidget*>{m_toolbar, m_propertiesCapsule, m_toast};
    if (up)
        m_rows->addStretch(1);
    for (QWidget* row : order)
        m_rows->addWidget(row, 0, Qt::AlignHCenter);
    if (!up)
        m_rows->addStretch(1);
}

void PaletteWindow::sync()
{
    ++m_syncCount;
    arrangeRows(m_state.paletteOpensUp());
    syncToast();
    syncProperties();
    syncTrailingPadding();
}

void PaletteWindow::syncToast()
{
    const std::optional<QString>& toast = m_state.toast();
    if (toast && *toast != m_toast->text()) {
        m_toast->setText(*toast);
        layOutNow();
    }
    if (toast.has_value() == m_toastShown)
        return;
    // In and out by fading; the last text stays while it fades out.
    m_toastShown = toast.has_value();
    if (m_toastShown) {
        m_toast->setOpacity(0);
        m_toast->show();
    }
    m_toastFade.start(toastFadeSeconds, TimingCurve::easeOut());
}

void PaletteWindow::stepToast()
{
    const double progress = m_toastFade.progress();
    m_toast->setOpacity(m_toastShown ? progress : 1 - progress);
    update(CapsuleSurface::shadowBounds(QRectF(m_toast->geometry())).toAlignedRect());
    if (!m_toastFade.isRunning() && !m_toastShown)
        m_toast->hide();
}

void PaletteWindow::syncProperties()
{
    const bool shown = m_propertiesRow->hasProperties();
    const bool up = m_state.paletteOpensUp();
    // Tooltips open away from the property row when there is one, else away
    // from the image; the row's own open away from the toolbar.
    setTooltipEdge(*m_toolbar, up == shown ? TooltipEdge::below : TooltipEdge::above);
    setTooltipEdge(*m_propertiesCapsule, up ? TooltipEdge::above : TooltipEdge::below);
    if (shown == m_propertiesShown)
        return;
    m_propertiesShown = shown;
    // Faded in and out on a spring; the effect lives only while it runs.
    auto* fade = new QGraphicsOpacityEffect(m_propertiesCapsule);
    fade->setOpacity(shown ? 0 : 1);
    m_propertiesCapsule->setGraphicsEffect(fade);
    m_propertiesCapsule->show();
    m_propertiesSpring.startSpring(propertiesResponse, propertiesDamping);
}

void PaletteWindow::stepProperties()
{
    const double progress = std::clamp(m_propertiesSpring.progress(), 0.0, 1.0);
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(m_propertiesCapsule->graphicsEffect()))
        fade->setOpacity(m_propertiesShown ? progress : 1 - progress);
    if (m_propertiesSpring.isRunning())
        return;
    m_propertiesCapsule->setGraphicsEffect(nullptr);
    m_propertiesCapsule->setVisible(m_propertiesShown);
}

void PaletteWindow::syncTrailingPadding()
{
    // The room the picker's format menu unfolds into stays free on the
    // right, less what the picker takes of it now.
    const int unfolded = m_toolbar->picker()->width() - ColorPickerToolButton::foldedWidth;
    const int trailing = padding + std::max(0, int(trailingSlack()) - std::max(0, unfolded));
    if (m_rows->contentsMargins() != QMargins(padding, padding, trailing, padding))
        m_rows->setContentsMargins(padding, padding, trailing, padding);
}

void PaletteWindow::layOutNow()
{
    // A row that changed its items or text asks its layouts for a new size
    // in posted events, and showing an item lays out every layout above it
    // with the row only halfway through its change. A paint that comes
    // first (the canvas repaints for the same change) would show the
    // capsule at that size, outside the palette's shape: the layouts are
    // brought up to date at once, innermost first.
    if (QLayout* capsule = m_propertiesCapsule->layout())
        capsule->activate();
    m_rows->activate();
    if (m_attached)
        place();
    rowsMayHaveMoved();
}

void PaletteWindow::setAnchor(const std::optional<Rect>& anchor)
{
    if (anchor == m_anchor)
        return;
    m_anchor = anchor;
    if (m_attached)
        place();
}

void PaletteWindow::attach()
{
    m_attached = true;
    show();
    raise();
    place();
    const std::optional<QString> title = LaunchArguments::current().after(QStringLiteral("--debug-tooltip"));
    if (!title)
        return;
    Scheduler::main().after(debugTooltipDelay, this, [this, title = *title] {
        if (TooltipAnchor* anchor = TooltipAnchor::find(*this, title))
            TooltipCenter::shared().enter(anchor);
    });
}

void PaletteWindow::detach()
{
    m_attached = false;
    TooltipCenter::shared().dismiss();
    hide();
}

QPointF PaletteWindow::windowOrigin() const { return CoordinateSpaces::toQt(m_screen.frame).topLeft(); }

std::array<const QWidget*, 3> PaletteWindow::rows() const { return {m_toolbar, m_propertiesCapsule, m_toast}; }

Rect PaletteWindow::screenFrame() const
{
    return CoordinateSpaces::fromQt(QRectF(geometry()).translated(windowOrigin()));
}

void PaletteWindow::place()
{
    const QSize hint = m_rows->sizeHint();
    const Size size{double(hint.width()), double(std::max(hint.height(), height))};
    // A layout still empty has nothing to place.
    if (!(size.width > 0 && size.height > 0))
        return;
    const PalettePlacement placed = placePalette(size, m_screen.visibleFrame, m_anchor, m_pin, trailingSlack());
    const QRect frame = CoordinateSpaces::toQt(placed.frame).translated(-windowOrigin()).toRect();
    if (geometry() != frame)
        setGeometry(frame);
    m_opensUp = placed.opensUp;
    arrangeRows(placed.opensUp);
    if (m_state.paletteOpensUp() != placed.opensUp)
        m_state.setPaletteOpensUp(placed.opensUp);
    if (m_pin)
        m_pin->opensUp = placed.opensUp;
}

bool PaletteWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // The content changed its size: place it again from its anchored
        // edge.
        if (m_attached)
            place();
        rowsMayHaveMoved();
        break;
    case QEvent::Resize:
        rowsMayHaveMoved();
        break;
    default:
        break;
    }
    return handled;
}

void PaletteWindow::rowsMayHaveMoved()
{
    // Only the capsules and their shadows are the palette's: a click on its
    // clear padding reaches the image beneath.
    QRegion shape;
    for (const QWidget* row : rows())
        if (!row->isHidden())
            shape += CapsuleSurface::shadowBounds(QRectF(row->geometry())).toAlignedRect();
    if (shape == mask())
        return;
    // What a row leaves as it goes (a property row faded out, a toast
    // gone) is within the palette's rectangle but outside its new mask,
    // where Qt repaints neither the palette nor the editor beneath: the
    // row's shadow stayed on screen. Unmasked for a moment, the palette
    // repaints it with the editor showing through.
    const QRegion uncovered = mask() - shape;
    if (!uncovered.isEmpty()) {
        clearMask();
        repaint(uncovered);
    }
    setMask(shape);
    // The shadows painted on the palette moved with their rows.
    update();
}

void PaletteWindow::paintEvent(QPaintEvent*)
{
    // The toast's shadow falls outside it, so it is painted here beneath it.
    if (!m_toast->isVisible())
        return;
    QPainter painter(this);
    painter.setOpacity(m_toast->opacity());
    CapsuleSurface::paintShadow(painter, QRectF(m_toast->geometry()));
}

void PaletteWindow::mousePressEvent(QMouseEvent* event)
{
    if (m_passedOn || overTheImagesEdge(event->position().toPoint())) {
        passOn(*event);
        return;
    }
    // Presses on controls stay with them; the background drags.
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->position().toPoint();
}

void PaletteWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_passedOn || overTheImagesEdge(event->position().toPoint()))
        passOn(*event);
}

bool PaletteWindow::overTheImagesEdge(QPoint at) const
{
    // Placed by the image, it reaches a few points over the image's edge
    // with its padding, where no row lies.
    if (!m_anchor || m_pin || !parentWidget())
        return false;
    const QRectF image = CoordinateSpaces::toQt(*m_anchor).translated(-windowOrigin() - QPointF(pos()));
    if (!image.contains(QPointF(at) + QPointF(0.5, 0.5)))
        return false;
    for (const QWidget* row : rows())
        if (!row->isHidden() && row->geometry().contains(at))
            return false;
    return true;
}

void PaletteWindow::passOn(const QMouseEvent& event)
{
    // The press, and what follows it until the last button is let go, goes
    // to what lies beneath: the image's edge is the image's (a crop handle,
    // a stroke begun there), not the palette's.
    QWidget* editor = parentWidget();
    if (!m_passedOn) {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        QWidget* beneath = editor->childAt(mapTo(editor, event.position().toPoint()));
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_passedOn = beneath ? beneath : editor;
    }
    QWidget* target = m_passedOn;
    QMouseEvent passed(event.type(), target->mapFromGlobal(event.globalPosition()), event.scenePosition(),
                       event.globalPosition(), event.button(), event.buttons(), event.modifiers(),
                       event.pointingDevice());
    if (event.type() == QEvent::MouseButtonRelease && event.buttons() == Qt::NoButton)
        m_passedOn.clear();
    QCoreApplication::sendEvent(target, &passed);
}

void PaletteWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_passedOn) {
        passOn(*event);
        return;
    }
    if (!m_dragOffset || !parentWidget())
        return;
    move(parentWidget()->mapFromGlobal(event->globalPosition().toPoint()) - *m_dragOffset);
    // Kept from the first move on: a zoom during the drag leaves it be.
    const Rect frame = screenFrame();
    m_pin = PalettePin{frame.midX(), frame.maxY(), frame.minY(), m_opensUp};
}

void PaletteWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_passedOn) {
        passOn(*event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_dragOffset.reset();
}

} // namespace kelvra
