#pragma once

#include <QColor>

// The colours of the program's dark floating surfaces: the cards and pills
// drawn on the overlay, the tooltip, the toast, the capsule bars of the
// editor's palette, and the dimming behind them. The desktop here has no
// glass material, so every surface is drawn from these.
namespace kelvra::Theme {

// Background of the drawn dark cards: tooltip body, loupe card, the
// overlay's pills and flash message, the crop labels, the thumbnail card.
inline QColor panel() { return QColor::fromRgbF(0.12f, 0.12f, 0.12f, 0.96f); }
// The dimmed screen behind the editor's image.
inline QColor backdropDim() { return QColor::fromRgbF(0, 0, 0, 0.55f); }
// The dimming of the capture overlay and of the scrolling-capture frame.
inline QColor captureDim() { return QColor::fromRgbF(0, 0, 0, 0.35f); }
// Fill of the capsule bars, drawn at barPanelOpacity.
inline QColor barPanel() { return QColor::fromRgbF(0.12f, 0.12f, 0.12f, 1); }
inline constexpr double barPanelOpacity = 0.96;
// The 1-point outline of the capsule bars.
inline QColor barBorder() { return QColor::fromRgbF(1, 1, 1, 0.08f); }

// The semantic colours of the dark appearance, as fixed values: every
// surface that uses them is dark whatever the desktop's own palette is.
namespace Dark {
inline QColor label() { return QColor::fromRgbF(1, 1, 1, 0.85f); }
inline QColor secondaryLabel() { return QColor::fromRgbF(1, 1, 1, 0.55f); }
inline QColor tertiaryLabel() { return QColor::fromRgbF(1, 1, 1, 0.25f); }
inline QColor secondaryFill() { return QColor::fromRgbF(1, 1, 1, 0.08f); }
inline QColor tertiaryFill() { return QColor::fromRgbF(1, 1, 1, 0.05f); }
inline QColor quaternaryFill() { return QColor::fromRgbF(1, 1, 1, 0.03f); }
inline QColor quinaryFill() { return QColor::fromRgbF(1, 1, 1, 0.02f); }
inline QColor separator() { return QColor::fromRgbF(1, 1, 1, 0.10f); }
} // namespace Dark

} // namespace kelvra::Theme
