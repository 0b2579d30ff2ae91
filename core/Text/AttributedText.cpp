#include "core/Text/AttributedText.h"

#include <QPainter>

namespace kelvra {

void AttributedText::draw(QPainter& painter, QPointF topLeft) const
{
    const QPointF baseline = topLeft + QPointF(0, font.ascent());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Glyph by glyph: far quicker to fill than one path of the whole line.
    for (const QPainterPath& glyph : typesetGlyphs())
        painter.fillPath(glyph.translated(baseline), color);
    painter.restore();
}

} // namespace kelvra
