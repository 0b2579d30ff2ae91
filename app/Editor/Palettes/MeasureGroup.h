#pragma once

#include <QWidget>

namespace kelvra {

class EdgeLevelControl;
class EditorState;
class PillPickerView;

// The measure tool's controls, 18 apart: the axis picker (its key cap is
// Tab), the unit picker ("pt", "px") and the edge-detection pill.
class MeasureGroup final : public QWidget {
    Q_OBJECT

public:
    explicit MeasureGroup(EditorState& state, QWidget* parent = nullptr);

    PillPickerView* axisPicker() const { return m_axis; }
    PillPickerView* unitPicker() const { return m_unit; }
    EdgeLevelControl* edgeLevel() const { return m_edgeLevel; }

    void sync();

private:
    PillPickerView* m_axis = nullptr;
    PillPickerView* m_unit = nullptr;
    EdgeLevelControl* m_edgeLevel = nullptr;
};

} // namespace kelvra
