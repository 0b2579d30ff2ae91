/*
 * Collects pointer positions into one stroke inside a transaction. The press adds an annotation
 * with a single point, drags append points and replace it under the same id, and the release ends
 * the transaction and clears the tool.
 */
#include "app/Editor/Tools/PenTool.h"

#include "app/Editor/EditorState.h"
#include "core/Geometry/Geometry.h"

namespace kelvra {

Annotation PenTool::shape(const QUuid& id) const
{
    // The annotation shares the points with the tool until the next one is
    // appended.
    const PathShape path{id, m_points, m_state.style()};
    return m_kind == ToolKind::highlighter ? Annotation::highlighter(path) : Annotation::pen(path);
}

void PenTool::mouseDown(const PointerEvent& event)
{
    m_points = {event.position};
    m_currentId = QUuid::createUuid();
    m_state.beginTransaction();
    AnnotationDocument document = m_state.document();
    document.add(shape(*m_currentId));
    m_state.push(std::move(document));
}

void PenTool::mouseDragged(const PointerEvent& event)
{
    if (!m_currentId || m_points.isEmpty())
        return;
    // The distance is taken from the last kept point, not the last event, so slow movement still
    // adds up to a step. At a zoom of 3 the step is 0.5 image points.
    if (Geometry::distance(m_points.constLast(), event.position) < minimumStep / m_state.viewScale())
        return;
    m_points.append(event.position);
    AnnotationDocument document = m_state.document();
    document.replace(shape(*m_currentId));
    m_state.push(std::move(document));
}

void PenTool::mouseUp(const PointerEvent& /*event*/)
{
    m_state.endTransaction();
    m_points.clear();
    m_currentId.reset();
}

} // namespace kelvra
