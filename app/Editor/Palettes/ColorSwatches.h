#pragma once

#include "core/Color/RGBA8.h"

#include <QColor>
#include <QConicalGradient>
#include <QWidget>

#include <array>
#include <optional>

namespace kelvra {

class EditorState;
class Swatch;

// The stroke colour swatches: the nine palette colours, 2 apart, then the
// custom swatch, a colour wheel that opens the colour panel. A palette swatch
// is selected when its red, green and blue equal the stroke colour's (alpha
// is not compared); otherwise the colour is custom, and the custom swatch is
// selected with the colour as its centre dot.
class ColorSwatches final : public QWidget {
    Q_OBJECT

public:
    explicit ColorSwatches(EditorState& state, QWidget* parent = nullptr);

    // Whether no palette colour has the stroke colour's red, green and blue.
    static bool isCustom(RGBA8 color);
    // "Color 1, #FF5A1F": the 1-based position and the colour in upper-case
    // hex.
    static QString swatchName(int index, RGBA8 color);
    // The custom swatch's wheel: red, yellow, green, cyan, blue, purple and
    // red again, clockwise from the right.
    static QConicalGradient wheel();
    // The stroke colour for a colour the panel reports: each of red, green
    // and blue × 255, rounded half away from zero and kept within 0…255,
    // alpha 255; none for a colour that is not valid.
    static std::optional<RGBA8> pickedColor(const QColor& color);

    Swatch* swatch(int index) const { return m_palette.at(std::size_t(index)); }
    Swatch* customSwatch() const { return m_custom; }

    // Marks the swatch of the stroke colour.
    void sync();

private:
    void openPanel();

    EditorState& m_state;
    std::array<Swatch*, 9> m_palette{};
    Swatch* m_custom = nullptr;
};

} // namespace kelvra
