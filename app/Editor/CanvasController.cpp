/*
 * Sends canvas input to the tool that should get it, and creates each tool the first time it is
 * needed. Select and backdrop share one SelectTool, which can also take presses on existing
 * annotations while another tool is active. A press that starts a gesture records its owner, and
 * the drags and the release follow that owner rather than asking again which tool is active; a pan
 * with space held is tracked apart from this. Tool changes arrive through EditorState's change
 * signal, which ends the open gesture before the new tool takes over. Edits made here change a
 * copy of the document and push it back to the state.
 */
#include "app/Editor/CanvasController.h"

#include "app/Editor/CanvasSurface.h"
#include "app/Editor/EditorState.h"
#include "app/Editor/Tools/ColorPickerTool.h"
#include "app/Editor/Tools/CounterTool.h"
#include "app/Editor/Tools/CropTool.h"
#include "app/Editor/Tools/MeasureTool.h"
#include "app/Editor/Tools/MosaicTool.h"
#include "app/Editor/Tools/PenTool.h"
#include "app/Editor/Tools/SelectTool.h"
#include "app/Editor/Tools/ShapeTool.h"
#include "app/Editor/Tools/TextTool.h"
#include "app/Settings/SettingsStore.h"
#include "core/Color/ColorFormat.h"
#include "core/Color/ColorFormatter.h"
#include "core/Settings/CarbonModifiers.h"
#include "core/Text/TextLayout.h"
#include "platform/Pasteboard/Pasteboard.h"

#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// Image points at every zoom: the text tool's own pick reach.
constexpr double textPickReach = 4;

bool isMeasure(const std::optional<Annotation>& annotation)
{
    return annotation && annotation->kind() == Annotation::Kind::measure;
}

// A zoom factor a scroll or pinch may ask for; none for one that is not a
// number.
std::optional<double> boundedFactor(double factor)
{
    // This has to come before the clamp: comparisons with NaN are false, so std::clamp would pass
    // NaN through. An infinite factor is refused too, not cut to a limit.
    if (!std::isfinite(factor))
        return std::nullopt;
    return std::clamp(factor, CanvasController::minimumFactor, CanvasController::maximumFactor);
}

} // namespace

CanvasController::CanvasController(EditorState& state, CanvasSurface& surface, Pasteboard& pasteboard)
    : m_state(state), m_surface(surface), m_pasteboard(pasteboard), m_syncedKind(state.tool())
{
    // On the change itself, not a turn later: an event between the change
    // and a deferred sync would reach the new tool while the old one still
    // holds its gesture.
    connect(&m_state, &EditorState::changed, this, [this](EditorState::Fields fields) {
        // m_syncedKind starts as the state's tool, so a notice that leaves the tool as it was does
        // nothing in syncTool.
        if (fields.testFlag(EditorState::Field::tool))
            syncTool();
    });
}

CanvasController::~CanvasController() = default;

SelectTool& CanvasController::selector()
{
    if (!m_selector)
        m_selector = std::make_unique<SelectTool>(m_state, &m_surface);
    return *m_selector;
}

CanvasTool& CanvasController::makeTool(ToolKind kind)
{
    // tool() comes here only after existingTool found nothing, so each emplace adds a new entry.
    // The tools are held by unique_ptr and no code here removes one, so the owner pointer in a
    // gesture stays good across tool changes.
    switch (kind) {
    case ToolKind::select:
    case ToolKind::backdrop:
        return selector();
    case ToolKind::rect:
    case ToolKind::ellipse:
    case ToolKind::arrow:
    case ToolKind::line:
        return *m_tools.emplace(kind, std::make_unique<ShapeTool>(kind, m_state)).first->second;
    case ToolKind::pen:
    case ToolKind::highlighter:
        return *m_tools.emplace(kind, std::make_unique<PenTool>(kind, m_state)).first->second;
    case ToolKind::text:
        return *m_tools.emplace(kind, std::make_unique<TextTool>(m_state, &m_surface)).first->second;
    case ToolKind::counter:
        return *m_tools.emplace(kind, std::make_unique<CounterTool>(m_state)).first->second;
    case ToolKind::mosaic:
        return *m_tools.emplace(kind, std::make_unique<MosaicTool>(m_state)).first->second;
    case ToolKind::crop:
        return *m_tools.emplace(kind, std::make_unique<CropTool>(m_state)).first->second;
    case ToolKind::measure:
        return *m_tools.emplace(kind, std::make_unique<MeasureTool>(m_state)).first->second;
    case ToolKind::colorPicker:
        return *m_tools.emplace(kind, std::make_unique<ColorPickerTool>(m_state, &m_surface, m_pasteboard))
                    .first->second;
    }
    // Reached only by a value that none of the cases names.
    return selector();
}

// Looks a tool up without creating it, so null means it has not been used yet. syncTool relies on
// this to avoid building a tool just to deactivate it.
CanvasTool* CanvasController::existingTool(ToolKind kind) const
{
    if (kind == ToolKind::select || kind == ToolKind::backdrop)
        return m_selector.get();
    const auto found = m_tools.find(kind);
    return found == m_tools.end() ? nullptr : found->second.get();
}

CanvasTool& CanvasController::tool()
{
    if (CanvasTool* existing = existingTool(m_state.tool()))
        return *existing;
    return makeTool(m_state.tool());
}

bool CanvasController::selectorTakes(Point point) const
{
    // selector() may create the select tool on first use, which a const method could not do
    // otherwise.
    auto* self = const_cast<CanvasController*>(this);
    const auto grabs = [&](bool bodyOfOthers) { return self->selector().grabs(point, bodyOfOthers); };
    switch (m_state.tool()) {
    case ToolKind::select:
    case ToolKind::crop:
    case ToolKind::backdrop:
    case ToolKind::colorPicker:
        return false;
    case ToolKind::rect:
    case ToolKind::ellipse:
    case ToolKind::arrow:
    case ToolKind::line:
    case ToolKind::counter:
    case ToolKind::mosaic:
        return grabs(true);
    case ToolKind::pen:
    case ToolKind::highlighter:
        return grabs(false);
    case ToolKind::text: {
        const std::optional<Annotation> hit = m_state.document().hit(point, textPickReach);
        // The text tool edits texts itself.
        if (hit && hit->textShape())
            return false;
        return grabs(true);
    }
    case ToolKind::measure:
        // Dividing by the view scale keeps the reach steady on screen: at a scale of 2 it is 4 / 2
        // = 2 image points. The text case above uses 4 at every scale.
        return grabs(false) || isMeasure(m_state.document().hit(point, textPickReach / m_state.viewScale()));
    }
    return false;
}

void CanvasController::mouseDown(const PointerEvent& event, QPointF viewPosition)
{
    // An open text editor is committed by a press anywhere else. With the text tool that is all
    // the press does, so it does not also begin another text; with other tools it goes on as a
    // normal press.
    if (m_surface.isEditingText()) {
        m_surface.commitTextEditing();
        if (m_state.tool() == ToolKind::text)
            return;
    }
    m_surface.focusCanvas();
    // A pan records no gesture, only its last position, so the drags and the release below take
    // their pan branch and reach no tool.
    if (m_spaceDown) {
        m_panLast = viewPosition;
        emit cursorChanged();
        return;
    }
    if (selectorTakes(event.position)) {
        m_gestureOwnedBySelector = true;
        selector().mouseDown(event);
        m_gesture = Gesture{&selector(), event};
        return;
    }
    // The selector has declined this press, so it missed what can be grabbed and clears the
    // selection. With a shape tool, for example, the same press then goes on to start a new shape.
    if (m_state.tool() != ToolKind::select && m_state.selection()) {
        m_state.setSelection(std::nullopt);
        m_state.syncStyleFromSelection();
        const ToolKind kind = m_state.tool();
        if (kind == ToolKind::counter || kind == ToolKind::text || kind == ToolKind::measure) {
            // This press only deselects; the rest of it goes to the select
            // tool, which has nothing to drag.
            m_gestureOwnedBySelector = true;
            m_gesture = Gesture{&selector(), event};
            return;
        }
    }
    CanvasTool& active = tool();
    active.mouseDown(event);
    m_gesture = Gesture{&active, event};
}

void CanvasController::mouseDragged(const PointerEvent& event, QPointF viewPosition)
{
    // Tests the pan itself and not the space key, so releasing space in mid-drag keeps panning
    // until the button comes up. Each step is measured from the previous one: positions 10, 14, 19
    // give 4 and then 5.
    if (m_panLast) {
        const QPointF delta = viewPosition - *m_panLast;
        m_panLast = viewPosition;
        if (onPan)
            onPan(delta);
        return;
    }
    // A gesture finished early (by a tool change or an undo) takes no more.
    if (!m_gesture)
        return;
    m_gesture->last = event;
    m_gesture->owner->mouseDragged(event);
}

void CanvasController::mouseUp(const PointerEvent& event)
{
    if (m_panLast) {
        m_panLast.reset();
        emit cursorChanged();
        return;
    }
    if (!m_gesture)
        return;
    CanvasTool* owner = m_gesture->owner;
    // Cleared before the owner is called: if its release changes the tool, syncTool calls
    // finishGesture, which then finds nothing and cannot release the owner a second time.
    m_gesture.reset();
    m_gestureOwnedBySelector = false;
    owner->mouseUp(event);
}

void CanvasController::finishGesture()
{
    if (!m_gesture)
        return;
    // Copied and cleared before the call, for the same reason as in mouseUp. The release is made
    // from the last drag event, or from the press if there was no drag.
    const Gesture gesture = *m_gesture;
    m_gesture.reset();
    m_gestureOwnedBySelector = false;
    gesture.owner->mouseUp(gesture.last);
}

void CanvasController::mouseMoved(const PointerEvent& event)
{
    if (m_spaceDown) {
        emit cursorChanged();
        return;
    }
    // Kept for cursor(), which asks the same tool that received this move.
    m_hoverBySelector = m_state.tool() != ToolKind::select && selectorTakes(event.position);
    if (m_hoverBySelector) {
        selector().mouseMoved(event);
        // The active tool does not see this move, so a hover measurement from an earlier one would
        // otherwise stay.
        m_state.setHoverMeasurement(std::nullopt);
    } else {
        tool().mouseMoved(event);
    }
    emit cursorChanged();
}

void CanvasController::mouseExited() { tool().mouseExited(); }

void CanvasController::rightMouseDown(const PointerEvent& event)
{
    // The colour picker treats a right press like a left one, but no gesture is recorded for it.
    if (m_state.tool() == ToolKind::colorPicker) {
        tool().mouseDown(event);
        return;
    }
    const std::optional<Annotation> hit =
        m_state.document().hit(event.position, SelectTool::bodyReach / m_state.viewScale());
    if (!hit)
        return;
    // The tool changes first, so syncTool ends any open gesture and text editing before the
    // selection is set. The menu's actions work on that selection.
    m_state.setTool(ToolKind::select);
    m_state.setSelection(hit->id());
    m_state.syncStyleFromSelection();
    m_surface.presentMenu(annotationMenu(), event.position);
}

void CanvasController::flagsChanged(const KeyEvent& event) { tool().flagsChanged(event); }

bool CanvasController::handleKey(const KeyEvent& event)
{
    // The active tool has first claim on a key. Only if it declines, and something is selected
    // under another tool, does the select tool get a try.
    if (tool().keyDown(event))
        return true;
    if (m_state.tool() == ToolKind::select || !m_state.selection())
        return false;
    return selector().keyDown(event);
}

QPointF CanvasController::panDistance(const WheelInput& input)
{
    if (input.precise)
        return QPointF(input.deltaX, input.deltaY);
    // A wheel's notch pans as far as a scroll area of Qt scrolls for one:
    // its lines a notch, each a step of 20 points. Shift turns a wheel that
    // turns only up and down sideways, as it does in other programs.
    QPointF notches(input.deltaX, input.deltaY);
    // Only a purely vertical turn is moved over: (0, -2) becomes (-2, 0), while input that already
    // has a sideways part stays as it is.
    if ((input.modifiers & CarbonModifiers::shift) != 0 && notches.x() == 0)
        notches = QPointF(notches.y(), 0);
    // At least one line, so a setting of zero still pans. With three lines and a step of 20, half
    // a notch gives 0.5 * 60 = 30 points.
    const int lines = std::max(1, QGuiApplication::styleHints()->wheelScrollLines());
    return notches * (lines * wheelLineStep);
}

void CanvasController::wheel(const WheelInput& input)
{
    if ((input.modifiers & CarbonModifiers::shift) != 0 || m_spaceDown) {
        if (onPan && std::isfinite(input.deltaX) && std::isfinite(input.deltaY))
            onPan(panDistance(input));
        return;
    }
    if (input.deltaY == 0)
        return;
    // One notch up gives 1.1 and a precise delta of 5 gives 1.05, before the limits apply. A large
    // negative turn, such as -15 notches giving -0.5, is raised to the minimum factor.
    const std::optional<double> factor = boundedFactor(1 + input.deltaY * (input.precise ? 0.01 : 0.1));
    if (factor && onMagnify)
        onMagnify(*factor, input.at);
}

void CanvasController::pinch(double magnification, Point anchor)
{
    const std::optional<double> factor = boundedFactor(1 + magnification);
    if (factor && onMagnify)
        onMagnify(*factor, anchor);
}

void CanvasController::setSpaceDown(bool down)
{
    if (down == m_spaceDown)
        return;
    m_spaceDown = down;
    emit cursorChanged();
}

Qt::CursorShape CanvasController::cursor() const
{
    // The order matters: a pan usually runs with space still held, and must show the closed hand.
    if (m_panLast)
        return Qt::ClosedHandCursor;
    if (m_spaceDown)
        return Qt::OpenHandCursor;
    auto* self = const_cast<CanvasController*>(this);
    return m_hoverBySelector ? self->selector().cursor() : self->tool().cursor();
}

void CanvasController::undo()
{
    // Ended before the document changes, so later drags of the same press find no gesture and
    // cannot write over the restored state.
    finishGesture();
    m_state.undo();
}

void CanvasController::redo()
{
    finishGesture();
    m_state.redo();
}

void CanvasController::syncTool()
{
    if (m_syncedKind == m_state.tool())
        return;
    // The outgoing tool gets its release first, so its gesture ends as one
    // step rather than leaving a transaction open.
    finishGesture();
    // Switching between select and backdrop deactivates nothing, since both resolve to the same
    // object.
    if (m_syncedKind)
        if (CanvasTool* previous = existingTool(*m_syncedKind); previous && previous != existingTool(m_state.tool()))
            previous->deactivate();
    // Set before the text is committed, so a change notice raised by the commit with this same
    // tool stops at the check at the top.
    m_syncedKind = m_state.tool();
    m_hoverBySelector = false;
    m_surface.commitTextEditing();
    emit cursorChanged();
}

void CanvasController::deleteSelected() { m_state.deleteSelection(); }

void CanvasController::bringToFront()
{
    if (!m_state.selection())
        return;
    AnnotationDocument document = m_state.document();
    document.bringToFront(*m_state.selection());
    m_state.push(std::move(document));
}

QList<CanvasMenuItem> CanvasController::annotationMenu()
{
    // The menu's actions may run after the controller is gone, in which case they do nothing. They
    // read the selection when chosen, not when the menu is built.
    const QPointer<CanvasController> self(this);
    return {
        {QStringLiteral("Bring to Front"),
         [self] {
             if (self)
                 self->bringToFront();
         }},
        CanvasMenuItem::separator(),
        {QStringLiteral("Delete"),
         [self] {
             if (self)
                 self->deleteSelected();
         }},
    };
}

QList<CanvasMenuItem> CanvasController::colorFormatMenu(const SampledColor& color)
{
    const SettingsStore& settings = m_state.settings();
    const bool lowercase = settings.lowercaseHex();
    const QPointer<CanvasController> self(this);
    QList<CanvasMenuItem> items;
    for (const ColorFormat format : enabledColorFormats(settings.extraColorFormats())) {
        // Formatted once and captured, so the text copied is exactly the one shown, even if the
        // settings change meanwhile.
        const QString value = ColorFormatter::format(color, format, lowercase);
        items.append({value + QStringLiteral("   (") + title(format) + QStringLiteral(")"), [self, value] {
                          if (self)
                              self->copyColorText(value);
                      }});
    }
    return items;
}

void CanvasController::copyColorText(const QString& text)
{
    m_pasteboard.replaceContents({PasteboardItem::plainText(text)});
    m_state.showToast(QStringLiteral("Copied ") + text);
}

void CanvasController::finishTextEditing(const TextShape& shape, bool isNew, const QString& text)
{
    // Trimming serves only this test; other text is stored with its surrounding spaces. A blank
    // new text leaves the document untouched, while blanking an existing one removes it.
    if (text.trimmed().isEmpty()) {
        if (!isNew) {
            AnnotationDocument document = m_state.document();
            document.remove(shape.id);
            m_state.push(std::move(document));
            // As deleting does: the palette must not show a removed text.
            if (m_state.selection() == shape.id)
                m_state.setSelection(std::nullopt);
        }
        return;
    }
    TextShape finished = shape;
    finished.text = text;
    // A new text takes the current style, and an edited one keeps its own. This comes before
    // measuring, which needs the final font size.
    finished.style = isNew ? m_state.style() : shape.style;
    finished.size = TextLayout::measure(text, finished.style.fontSize);
    AnnotationDocument document = m_state.document();
    if (isNew)
        document.add(Annotation::text(finished));
    else
        document.replace(Annotation::text(finished));
    m_state.push(std::move(document));
    if (m_state.tool() == ToolKind::text)
        m_state.setSelection(std::nullopt);
    m_surface.focusCanvas();
}

} // namespace kelvra
