/*
 * Decides on each press whether to edit an existing text or start a new one, then hands the text
 * to the canvas host. It pushes nothing to the document itself.
 */
#include "app/Editor/Tools/TextTool.h"

#include "app/Editor/EditorState.h"
#include "app/Editor/Tools/CanvasHost.h"
#include "core/Text/TextLayout.h"

namespace kelvra {

void TextTool::mouseDown(const PointerEvent& event)
{
    // Only the topmost annotation counts: a text under a rectangle is not
    // picked through it.
    const std::optional<Annotation> hit = m_state.document().hit(event.position, pickReach);
    if (const TextShape* text = hit ? hit->textShape() : nullptr) {
        m_state.setSelection(hit->id());
        m_state.syncStyleFromSelection();
        if (m_host)
            m_host->beginTextEditing(*text, false);
        return;
    }
    const AnnotationStyle& style = m_state.style();
    // The new text is empty, so its initial size is that of a single space at the current font
    // size.
    const TextShape shape{QUuid::createUuid(), event.position, QString(), style,
                          TextLayout::measure(QStringLiteral(" "), style.fontSize)};
    if (m_host)
        m_host->beginTextEditing(shape, true);
}

} // namespace kelvra
