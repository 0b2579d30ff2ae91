#pragma once

#include "app/Editor/EditorState.h"

#include <QStringList>
#include <QWidget>

#include <vector>

namespace kelvra {

class BackdropGroup;
class ColorSwatches;
class CropGroup;
class IconButton;
class MeasureGroup;
class PillButton;
class PillPickerView;
class PropertySlider;

// The palette's second row: the settings of what the user works on, the
// selected annotation if there is one, else the current tool. Up to ten
// items, 18 apart, in a fixed order: colours, stroke width, font size, fill,
// the mosaic group, the crop, backdrop and measure groups, Clear and Delete;
// an item that does not apply is hidden and takes no room. Every control
// writes straight into the editor's state, whose setters restyle the
// selection and store the settings; the row keeps nothing of its own and
// follows the state once per turn of the event loop.
class PropertiesRow final : public QWidget {
    Q_OBJECT

public:
    explicit PropertiesRow(EditorState& state, QWidget* parent = nullptr);

    // Whether the palette shows the row at all: something is selected, or
    // the tool is neither select nor the colour picker.
    static bool hasProperties(const EditorState& state);
    bool hasProperties() const { return hasProperties(m_state); }

    // What the row shows for the subject now.
    bool showsColor() const;
    bool showsStroke() const;
    bool showsFont() const;
    bool showsFill() const;
    bool showsMosaic() const;
    bool showsCrop() const;
    bool showsBackdrop() const;
    bool showsMeasure() const;
    bool showsDelete() const;

    // The stroke glyph's diameter for a stroke width: 3 at width 1, 13 at 20.
    static double strokeGlyphDiameter(double strokeWidth);
    // The object names of the items shown, in their order; for tests.
    QStringList shownItems() const;

    ColorSwatches* swatches() const { return m_swatches; }
    PropertySlider* strokeSlider() const { return m_stroke; }
    PropertySlider* fontSlider() const { return m_font; }
    IconButton* fillButton() const { return m_fill; }
    PillPickerView* mosaicModePicker() const { return m_mosaicMode; }
    PropertySlider* strengthSlider() const { return m_strength; }
    CropGroup* cropGroup() const { return m_crop; }
    BackdropGroup* backdropGroup() const { return m_backdrop; }
    MeasureGroup* measureGroup() const { return m_measure; }
    PillButton* clearButton() const { return m_clear; }
    IconButton* deleteButton() const { return m_delete; }

    // Brings every control up to the state. Values are only shown, never
    // written back.
    void sync();
    // How many times the row followed the state; for tests.
    int syncCount() const { return m_syncCount; }

signals:
    // After a sync that showed or hid an item or changed the row's size:
    // the palette then reads hasProperties() and sizeHint() again.
    void contentChanged();

private:
    QWidget* makeMosaicGroup();
    void scheduleSync();
    std::vector<QWidget*> items() const;

    EditorState& m_state;
    ColorSwatches* m_swatches = nullptr;
    PropertySlider* m_stroke = nullptr;
    PropertySlider* m_font = nullptr;
    IconButton* m_fill = nullptr;
    QWidget* m_mosaic = nullptr;
    PillPickerView* m_mosaicMode = nullptr;
    PropertySlider* m_strength = nullptr;
    CropGroup* m_crop = nullptr;
    BackdropGroup* m_backdrop = nullptr;
    MeasureGroup* m_measure = nullptr;
    PillButton* m_clear = nullptr;
    IconButton* m_delete = nullptr;
    bool m_syncPending = false;
    int m_syncCount = 0;
    QStringList m_shownItems;
    QSize m_shownSize;
    double m_shownStrokeWidth = -1;
};

} // namespace kelvra
