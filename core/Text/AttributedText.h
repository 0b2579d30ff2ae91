#pragma once

#include "core/Text/ScaledFont.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QString>

class QPainter;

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

    // The advance width of the line.
    double width() const { return font.typographicWidth(text); }
    // The height of the line: ascent, descent and leading.
    double height() const { return font.lineHeight(); }
    // Draws the line with its top (ascent above the baseline) at `topLeft`,
    // through the font's glyph pictures (ScaledFont::drawLine).
    void draw(QPainter& painter, QPointF topLeft) const;
    // What draw puts down for a painter whose combinedTransform() is
    // `toDevice` (ScaledFont::glyphPictures), for a caller that writes the
    // pixels itself.
    std::optional<QList<ScaledFont::GlyphPicture>> pictures(const QTransform& toDevice, QPointF topLeft) const
    {
        return font.glyphPictures(toDevice, text, topLeft + QPointF(0, font.ascent()), color);
    }
};

} // namespace kelvra
