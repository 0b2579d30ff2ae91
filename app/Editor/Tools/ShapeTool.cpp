/*
 * Draws one shape between the press point and the pointer. The press opens a transaction, drags
 * rebuild the whole shape and push it under one id, and the release ends the transaction and
 * selects the shape or cancels it.
 */
#include "app/Editor/Tools/ShapeTool.h"

#include "app/Editor/EditorState.h"
#include "core/Geometry/Geometry.h"
#include "core/Settings/CarbonModifiers.h"

namespace kelvra {

void ShapeTool::mouseDown(const PointerEvent& event)
{
    m_start = event.position;
    m_currentId.reset();
    m_state.beginTransaction();
}

// Reads m_start without a check, so it may be called only between a press and its release;
// mouseDragged returns early otherwise.
Annotation ShapeTool::shape(const QUuid& id, Point end) const
{
    const AnnotationStyle& style = m_state.style();
    switch (m_kind) {
    case ToolKind::ellipse:
        return Annotation::ellipse(RectShape{id, Geometry::rect(*m_start, end), style, 0});
    case ToolKind::arrow:
        return Annotation::arrow(LineShape{id, *m_start, end, style});
    case ToolKind::line:
        return Annotation::line(LineShape{id, *m_start, end, style});
    default:
        return Annotation::rect(RectShape{id, Geometry::rect(*m_start, end), style, 0});
    }
}

void ShapeTool::mouseDragged(const PointerEvent& event)
{
    if (!m_start)
        return;
    Point end = event.position;
    if (event.has(CarbonModifiers::shift)) {
        const bool isBox = m_kind == ToolKind::rect || m_kind == ToolKind::ellipse;
        end = isBox ? Geometry::squared(*m_start, end) : Geometry::snappedAngle(*m_start, end);
    }
    AnnotationDocument document = m_state.document();
    if (m_currentId) {
        document.replace(shape(*m_currentId, end));
    } else {
        m_currentId = QUuid::createUuid();
        document.add(shape(*m_currentId, end));
    }
    m_state.push(std::move(document));
}

// A box is too small only when both sides are under the minimum: 1 x 40 is kept, 1 x 1 is dropped.
// Whatever has no line shape is taken to be a box, which holds for the kinds this tool makes.
bool ShapeTool::isTooSmall(const Annotation& annotation)
{
    if (const LineShape* line = annotation.lineShape())
        return Geometry::distance(line->start, line->end) < minimumSize;
    const Rect rect = annotation.rectShape()->rect;
    return rect.width() < minimumSize && rect.height() < minimumSize;
}

void ShapeTool::mouseUp(const PointerEvent& /*event*/)
{
    // A click without a drag never set an id, so nothing was drawn and the transaction is
    // cancelled.
    const std::optional<Annotation> drawn = m_currentId ? m_state.document()[*m_currentId] : std::nullopt;
    if (!drawn || isTooSmall(*drawn)) {
        m_state.cancelTransaction();
    } else {
        m_state.endTransaction();
        m_state.setSelection(drawn->id());
        m_state.syncStyleFromSelection();
    }
    m_start.reset();
    m_currentId.reset();
}

} // namespace kelvra
