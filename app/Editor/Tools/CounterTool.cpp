/*
 * Adds a numbered marker at a click on free canvas, or starts moving the marker already there. A
 * hit opens a transaction that gathers the pushes of the drag until mouseUp closes it; a new
 * marker is a single push with no transaction.
 */
#include "app/Editor/Tools/CounterTool.h"

#include "app/Editor/EditorState.h"

namespace kelvra {

void CounterTool::mouseDown(const PointerEvent& event)
{
    const std::optional<Annotation> hit = m_state.document().hit(event.position, pickReach);
    if (hit && hit->isCounter()) {
        m_state.setSelection(hit->id());
        m_state.syncStyleFromSelection();
        m_dragging = hit->id();
        m_state.beginTransaction();
        return;
    }
    AnnotationDocument document = m_state.document();
    document.add(
        Annotation::counter(CounterShape{QUuid::createUuid(), event.position, document.nextCounter, m_state.style()}));
    m_state.push(std::move(document));
    m_state.setSelection(std::nullopt);
}

void CounterTool::mouseDragged(const PointerEvent& event)
{
    if (!m_dragging)
        return;
    // Looked up afresh by id, since each push replaces the document.
    const std::optional<Annotation> counter = m_state.document()[*m_dragging];
    if (!counter || !counter->isCounter())
        return;
    // Only the centre changes: the id, number and style stay those of the marker.
    CounterShape shape = *counter->counterShape();
    shape.center = event.position;
    AnnotationDocument document = m_state.document();
    document.replace(Annotation::counter(shape));
    m_state.push(std::move(document));
}

void CounterTool::mouseUp(const PointerEvent& /*event*/)
{
    if (m_dragging)
        m_state.endTransaction();
    m_dragging.reset();
}

} // namespace kelvra
