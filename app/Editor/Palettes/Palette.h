#pragma once

#include "app/Support/Theme.h"

#include <QColor>

#include <functional>

// The colours of the editor palette's controls. The palette is always dark,
// so they are the dark appearance's semantic colours.
namespace kelvra::Palette {

// Icons, and the text of a chosen pill or a toggle that is on.
inline QColor icon() { return Theme::Dark::label(); }
// Disabled icons and disabled button text.
inline QColor iconMuted() { return Theme::Dark::tertiaryLabel(); }
// Button text and the value text of sliders.
inline QColor text() { return Theme::Dark::label(); }
// Unchosen pill and toggle text, hint text.
inline QColor textMuted() { return Theme::Dark::secondaryLabel(); }
// Behind a selected button, a chosen pill, a toggle that is on.
inline QColor selected() { return Theme::Dark::secondaryFill(); }
// Behind a hovered button.
inline QColor hover() { return Theme::Dark::quaternaryFill(); }
// Behind text buttons, picker tracks and toggles that are off.
inline QColor track() { return Theme::Dark::quinaryFill(); }
// The hairline ring of swatches.
inline QColor divider() { return Theme::Dark::separator(); }

} // namespace kelvra::Palette

namespace kelvra {

// A value the palette shows and changes, owned elsewhere (the editor's
// state): how to read it and how to write it.
template <class T>
struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;
};

} // namespace kelvra
