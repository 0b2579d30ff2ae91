#pragma once

#include "core/Rendering/BackdropFill.h"
#include "core/Rendering/BackdropStyle.h"

#include <QLinearGradient>
#include <QWidget>

#include <array>

namespace kelvra {

class EditorState;
class PillToggle;
class PropertySlider;
class Swatch;

// The backdrop tool's controls, 18 apart: the preset strip (the none swatch
// and one swatch per fill, 2 apart), and while there is a backdrop the
// padding and corner sliders and the "Shadow" toggle. Backdrop changes are
// no part of the document: they leave no undo step, and the state stores
// each one as the style to start from next time.
class BackdropGroup final : public QWidget {
    Q_OBJECT

public:
    explicit BackdropGroup(EditorState& state, QWidget* parent = nullptr);

    // A preset's swatch fill: its colours from the top-left to the
    // bottom-right corner (one colour: a plain fill).
    static QLinearGradient presetFill(BackdropFill fill);
    // Puts the preset on: the current backdrop's padding, corner radius and
    // shadow, or the stored style's when there is no backdrop.
    void choose(BackdropFill fill);

    Swatch* noneSwatch() const { return m_none; }
    Swatch* presetSwatch(BackdropFill fill) const { return m_presets.at(std::size_t(fill)); }
    PropertySlider* paddingSlider() const { return m_padding; }
    PropertySlider* cornerSlider() const { return m_corner; }
    PillToggle* shadowToggle() const { return m_shadow; }

    void sync();

private:
    EditorState& m_state;
    Swatch* m_none = nullptr;
    std::array<Swatch*, allBackdropFills.size()> m_presets{};
    PropertySlider* m_padding = nullptr;
    PropertySlider* m_corner = nullptr;
    PillToggle* m_shadow = nullptr;
};

} // namespace kelvra
