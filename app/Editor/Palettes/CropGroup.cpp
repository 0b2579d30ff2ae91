/*
 * Leaves the crop tool or puts the opening crop back, in both cases by changing the editor's
 * state. Neither button refreshes the row itself, so sync must run after a crop change for Reset
 * to appear or go.
 */
#include "app/Editor/Palettes/CropGroup.h"

#include "app/Editor/EditorState.h"
#include "app/Editor/Palettes/PillButton.h"

#include <QHBoxLayout>

namespace kelvra {

const QString CropGroup::hint =
    QStringLiteral("Drag handles to grow or shrink · drag inside to move · drag outside to reselect");

CropGroup::CropGroup(EditorState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_done = new PillButton(QStringLiteral("Done"), false, [this] { m_state.setTool(ToolKind::select); });
    m_reset = new PillButton(QStringLiteral("Reset"), false, [this] { reset(); });
    row->addWidget(m_done, 0, Qt::AlignVCenter);
    row->addWidget(m_reset, 0, Qt::AlignVCenter);
    row->addWidget(new SmallLabel(hint), 0, Qt::AlignVCenter);
    sync();
}

bool CropGroup::canReset() const { return m_state.document().crop != m_state.initialCrop(); }

void CropGroup::reset()
{
    AnnotationDocument document = m_state.document();
    document.crop = m_state.initialCrop();
    m_state.push(std::move(document));
}

void CropGroup::sync()
{
    const bool shown = canReset();
    // isVisibleTo tells whether the button would show once this row does; isVisible would be false
    // for as long as the row itself is hidden.
    if (m_reset->isVisibleTo(this) != shown)
        m_reset->setVisible(shown);
}

} // namespace kelvra
