#pragma once

#include "app/Editor/Palettes/Palette.h"
#include "app/Support/LucideIcon.h"
#include "core/Geometry/Rounding.h"

#include <QString>

namespace kelvra {

// A slider glyph of the property row: the icon at `size` in the icon colour.
inline LucideIcon* propertyGlyph(Lucide icon, double size)
{
    auto* glyph = new LucideIcon(icon, size);
    QPalette palette = glyph->palette();
    palette.setColor(glyph->foregroundRole(), Palette::icon());
    glyph->setPalette(palette);
    return glyph;
}

// A slider's value text: the value truncated toward zero.
inline QString wholeNumberText(double value) { return QString::number(qlonglong(saturatingInt64(value))); }

// What a property slider writes: whole numbers, halves away from zero.
inline double sliderWholeNumber(double value) { return roundHalfAwayFromZero(value); }

} // namespace kelvra
