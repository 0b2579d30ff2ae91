#pragma once

#include "core/Text/ScaledFont.h"

#include <QColor>
#include <QPainterPath>
#include <QString>

namespace kelvra {

// One line of text with the two attributes it is drawn with: its font and its
// colour.
struct AttributedText {
    QString text;
    ScaledFont font;
    QColor color;

    // The glyph outlines laid out on one baseline starting at (0, 0), y down.
    QPainterPath typesetLine() const { return font.outline(text); }
    // The same glyph by glyph, the faster to fill (see ScaledFont).
    QList<QPainterPath> typesetGlyphs() const { return font.glyphOutlines(text); }
};

} // namespace kelvra
