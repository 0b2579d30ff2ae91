/*
 * Puts the measure tool's three controls in one row and ties them to the editor's state. The two
 * pickers read and write the state through bindings, while the edge pill is given the state
 * itself. sync passes a change of state on to all three.
 */
#include "app/Editor/Palettes/MeasureGroup.h"

#include "app/Editor/EditorState.h"
#include "app/Editor/Palettes/EdgeLevelControl.h"
#include "app/Editor/Palettes/PillPicker.h"

#include <QHBoxLayout>

namespace kelvra {

MeasureGroup::MeasureGroup(EditorState& state, QWidget* parent) : QWidget(parent)
{
    // The bindings keep this pointer and use it long after the constructor has returned, so the
    // state must outlive the pickers.
    EditorState* model = &state;
    m_axis = new IconPillPicker<MeasureAxis>(
        Binding<MeasureAxis>{[model] { return model->measureAxis(); },
                             [model](MeasureAxis axis) { model->setMeasureAxis(axis); }},
        {{MeasureAxis::both, Lucide::move, QStringLiteral("Both axes")},
         {MeasureAxis::horizontal, Lucide::moveHorizontal, QStringLiteral("Horizontal only")},
         {MeasureAxis::vertical, Lucide::moveVertical, QStringLiteral("Vertical only")}},
        {QStringLiteral("Tab")});
    m_unit = new PillPicker<MeasurementUnit>(
        Binding<MeasurementUnit>{[model] { return model->measureUnit(); },
                                 [model](MeasurementUnit unit) { model->setMeasureUnit(unit); }},
        {{MeasurementUnit::points, QStringLiteral("pt")}, {MeasurementUnit::pixels, QStringLiteral("px")}}, false);
    m_edgeLevel = new EdgeLevelControl(state);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    // The casts give the list a single element type, without which the loop could not deduce one.
    for (QWidget* item : {static_cast<QWidget*>(m_axis), static_cast<QWidget*>(m_unit),
                          static_cast<QWidget*>(m_edgeLevel)})
        row->addWidget(item, 0, Qt::AlignVCenter);
}

void MeasureGroup::sync()
{
    m_axis->refresh();
    m_unit->refresh();
    // The pill also follows the tuning by itself; at an unchanged level this call returns early.
    m_edgeLevel->sync();
}

} // namespace kelvra
