/*
 * Handles the pointer and keys for annotations that already exist. A press chooses the gesture
 * kept in m_drag, drags push changed copies of the document, and the release returns to Idle. Move
 * and Resize run inside a transaction opened by the press, while arrow keys push without one.
 * Hover state is kept apart from the gesture and feeds only the cursor.
 */
#include "app/Editor/Tools/SelectTool.h"

#include "app/Editor/EditorState.h"
#include "app/Editor/Tools/CanvasHost.h"
#include "core/Geometry/Geometry.h"
#include "core/Rendering/AnnotationRenderer.h"
#include "core/Settings/CarbonModifiers.h"
#include "core/Settings/KeyCodes.h"

#include <QColor>

namespace kelvra {

namespace {

// The corner a squared resize keeps in place.
Point oppositeCorner(const Rect& rect, HandleKind handle)
{
    // Y grows downwards, so the top left handle is opposite (maxX, maxY). The default case stands
    // for the bottom left handle, as the caller has already checked that the handle is a corner.
    switch (handle) {
    case HandleKind::topLeft:
        return {rect.maxX(), rect.maxY()};
    case HandleKind::topRight:
        return {rect.minX(), rect.maxY()};
    case HandleKind::bottomRight:
        return {rect.minX(), rect.minY()};
    default:
        return {rect.maxX(), rect.minY()};
    }
}

} // namespace

std::optional<HandleKind> SelectTool::selectionHandle(Point point) const
{
    const std::optional<Annotation> selected = m_state.selectedAnnotation();
    // Dividing by the zoom keeps the reach constant on screen: at a zoom of 2, 7 screen points are
    // 3.5 image points.
    return selected ? selected->handle(point, handleReach / m_state.viewScale()) : std::nullopt;
}

bool SelectTool::hitsAnyAnnotation(Point point) const
{
    return m_state.document().hit(point, bodyReach / m_state.viewScale()).has_value();
}

bool SelectTool::grabs(Point point, bool bodyOfOthers) const
{
    if (const std::optional<Annotation> selected = m_state.selectedAnnotation()) {
        if (selected->handle(point, handleReach / m_state.viewScale()))
            return true;
        if (selected->hitTest(point, bodyReach / m_state.viewScale()))
            return true;
    }
    return bodyOfOthers && hitsAnyAnnotation(point);
}

Qt::CursorShape SelectTool::cursor() const
{
    if (m_hoverHandle)
        return handleCursor(*m_hoverHandle);
    return m_hoverAnnotation ? Qt::OpenHandCursor : Qt::ArrowCursor;
}

void SelectTool::mouseDown(const PointerEvent& event)
{
    // The handles of the selection are tried before any body, so a handle lying over another
    // annotation resizes instead of selecting what is there.
    if (const std::optional<HandleKind> handle = selectionHandle(event.position)) {
        m_drag = Resize{*handle};
        m_state.beginTransaction();
        return;
    }
    const std::optional<Annotation> hit = m_state.document().hit(event.position, bodyReach / m_state.viewScale());
    if (!hit) {
        m_state.setSelection(std::nullopt);
        m_state.syncStyleFromSelection();
        m_drag = Idle{};
        m_state.bumpOverlayRevision();
        return;
    }
    m_state.setSelection(hit->id());
    m_state.syncStyleFromSelection();
    // The second press of a double click on a text edits it in place. No transaction is opened
    // here, and Idle tells mouseUp that there is none to end.
    if (const TextShape* text = hit->textShape(); text && event.clickCount == 2) {
        m_drag = Idle{};
        if (m_host)
            m_host->beginTextEditing(*text, false);
        return;
    }
    m_drag = Move{event.position};
    m_state.beginTransaction();
    m_state.bumpOverlayRevision();
}

void SelectTool::mouseDragged(const PointerEvent& event)
{
    if (Move* move = std::get_if<Move>(&m_drag)) {
        const std::optional<Annotation> selected = m_state.selectedAnnotation();
        if (!selected)
            return;
        AnnotationDocument document = m_state.document();
        // Each push has already moved the annotation, so only the distance since the previous
        // event is applied. A pointer going from x = 10 to 13 to 15 moves it by 3, then by 2;
        // measuring from the press would add 3 and then 5.
        document.replace(selected->moved(event.position - move->last));
        m_state.push(std::move(document));
        move->last = event.position;
    } else if (const Resize* resize = std::get_if<Resize>(&m_drag)) {
        const std::optional<Annotation> selected = m_state.selectedAnnotation();
        if (!selected)
            return;
        Point target = event.position;
        const RectShape* shape = selected->kind() == Annotation::Kind::rect ? selected->rectShape() : nullptr;
        // Squaring needs a fixed corner to measure from, so Shift acts only on corner handles, and
        // only for rectangles; other kinds and the edge handles follow the pointer freely.
        if (shape && event.has(CarbonModifiers::shift) && isCorner(resize->handle))
            target = Geometry::squared(oppositeCorner(shape->rect.standardized(), resize->handle), event.position);
        AnnotationDocument document = m_state.document();
        document.replace(selected->resized(resize->handle, target));
        m_state.push(std::move(document));
        m_state.syncStyleFromSelection();
    }
}

void SelectTool::mouseUp(const PointerEvent& /*event*/)
{
    // Must be tested before m_drag is reset: a press on empty canvas or one that opened the text
    // editor began no transaction.
    if (isDragging())
        m_state.endTransaction();
    m_drag = Idle{};
    m_state.bumpOverlayRevision();
}

void SelectTool::mouseMoved(const PointerEvent& event)
{
    if (const std::optional<HandleKind> handle = selectionHandle(event.position)) {
        // Returns when the hover state is unchanged, so that the overlay revision is bumped only
        // when something differs and not on each pointer event.
        if (m_hoverHandle == handle && !m_hoverAnnotation)
            return;
        m_hoverHandle = handle;
        m_hoverAnnotation = false;
    } else {
        const bool over = hitsAnyAnnotation(event.position);
        if (!m_hoverHandle && m_hoverAnnotation == over)
            return;
        m_hoverHandle.reset();
        m_hoverAnnotation = over;
    }
    m_state.bumpOverlayRevision();
}

bool SelectTool::keyDown(const KeyEvent& event)
{
    // With nothing selected every key is reported as unhandled, Escape included.
    if (!m_state.selection())
        return false;
    if (event.is(KeyCodes::deleteBackward) || event.is(KeyCodes::deleteForward)) {
        m_state.deleteSelection();
        return true;
    }
    if (event.is(KeyCodes::escape)) {
        m_state.setSelection(std::nullopt);
        m_state.syncStyleFromSelection();
        return true;
    }
    const double step = event.has(CarbonModifiers::shift) ? shiftNudge : nudge;
    if (event.is(KeyCodes::leftArrow))
        moveSelection({-step, 0});
    else if (event.is(KeyCodes::rightArrow))
        moveSelection({step, 0});
    else if (event.is(KeyCodes::downArrow))
        moveSelection({0, step});
    else if (event.is(KeyCodes::upArrow))
        moveSelection({0, -step});
    else
        return false;
    return true;
}

void SelectTool::moveSelection(Vector by)
{
    // Outside any transaction: every key press is its own step.
    if (const std::optional<Annotation> selected = m_state.selectedAnnotation()) {
        AnnotationDocument document = m_state.document();
        document.replace(selected->moved(by));
        m_state.push(std::move(document));
    }
}

void SelectTool::drawOverlay(QPainter& painter, double viewScale)
{
    // The size is divided by the view scale so that handles look equally large at every zoom: at
    // 2, 8 screen points become 4 image points.
    if (const std::optional<Annotation> selected = m_state.selectedAnnotation())
        AnnotationRenderer::drawSelection(*selected, painter, handleSize / viewScale, QColor::fromRgbF(1, 1, 1, 0.95));
}

} // namespace kelvra
