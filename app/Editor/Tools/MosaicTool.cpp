/*
 * Turns a press, drag and release into one mosaic area. The press opens a transaction, each drag
 * pushes a copy of the document with the area rebuilt from the press point, and the release either
 * ends the transaction and selects the area or cancels it.
 */
#include "app/Editor/Tools/MosaicTool.h"

#include "app/Editor/EditorState.h"
#include "core/Geometry/Geometry.h"

namespace kelvra {

void MosaicTool::mouseDown(const PointerEvent& event)
{
    m_start = event.position;
    m_currentId.reset();
    m_state.beginTransaction();
}

void MosaicTool::mouseDragged(const PointerEvent& event)
{
    if (!m_start)
        return;
    const Rect rect = Geometry::rect(*m_start, event.position).intersection(m_state.space().pointBounds());
    // A drag wholly outside the image has drawn nothing yet: an area at
    // infinity would become no pixels at all.
    if (rect.isNull())
        return;
    AnnotationDocument document = m_state.document();
    // The id is made by the first drag that covers part of the image and kept until release, so
    // later drags replace that area instead of adding more.
    const QUuid id = m_currentId.value_or(QUuid::createUuid());
    const Annotation mosaic = Annotation::mosaic(MosaicShape{id, rect, m_state.mosaicMode(), m_state.mosaicStrength()});
    if (m_currentId)
        document.replace(mosaic);
    else
        document.add(mosaic);
    m_currentId = id;
    m_state.push(std::move(document));
}

void MosaicTool::mouseUp(const PointerEvent& /*event*/)
{
    const std::optional<Annotation> drawn = m_currentId ? m_state.document()[*m_currentId] : std::nullopt;
    const MosaicShape* shape = drawn ? drawn->mosaicShape() : nullptr;
    // Both sides must reach the minimum, measured after clipping to the image: 25 x 1 is
    // cancelled.
    if (shape && shape->rect.width() >= minimumSide && shape->rect.height() >= minimumSide) {
        m_state.endTransaction();
        m_state.setSelection(shape->id);
        m_state.syncStyleFromSelection();
    } else {
        m_state.cancelTransaction();
    }
    m_start.reset();
    m_currentId.reset();
}

} // namespace kelvra
