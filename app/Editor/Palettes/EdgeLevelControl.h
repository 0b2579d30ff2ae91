#pragma once

#include "app/Editor/Palettes/PaletteControl.h"

#include <optional>

namespace kelvra {

class EditorState;

// The measure tool's edge-detection pill: the sliders icon and the level
// ("Auto", "+1", "−2"), muted and regular at the automatic level, semibold
// in the icon colour off it; the capsule behind it selected off level 0,
// else the hover or track colour. A click returns to automatic. It follows
// the state's edge tuning as soon as the level steps.
class EdgeLevelControl final : public PaletteControl {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 62;
    static constexpr int fixedHeight = 22;

    explicit EdgeLevelControl(EditorState& state, QWidget* parent = nullptr);

    int level() const;
    QString labelText() const;
    // What is drawn now; for tests.
    QColor fillColor() const;
    QColor textColor() const;
    QFont::Weight textWeight() const;
    QSize sizeHint() const override;

    void sync();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EditorState& m_state;
    std::optional<int> m_shownLevel;
};

} // namespace kelvra
