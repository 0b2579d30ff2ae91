#pragma once

#include <QColor>
#include <QPalette>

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

// The palette of a menu that opens from a dark surface (the editor's
// palette): the menu is as dark as the surface, whatever the desktop's own
// palette is. Opaque colours: a menu's window has no compositor to blend it.
inline QPalette menuPalette()
{
    const QColor background(40, 40, 42), text(235, 235, 235), dimmed(120, 120, 124);
    QPalette palette(text, background);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, background);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, text);
        palette.setColor(QPalette::Disabled, role, dimmed);
    }
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Mid, QColor(70, 70, 74));
    palette.setColor(QPalette::Dark, QColor(20, 20, 22));
    palette.setColor(QPalette::Light, QColor(64, 64, 68));
    return palette;
}

} // namespace kelvra::Theme
