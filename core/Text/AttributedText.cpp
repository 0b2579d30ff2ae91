/*
 * Draws a line placed by its top edge, adding the ascent to reach the baseline.
 */
#include "core/Text/AttributedText.h"

#include <QPainter>

namespace kelvra {

void AttributedText::draw(QPainter& painter, QPointF topLeft) const
{
    font.drawLine(painter, text, topLeft + QPointF(0, font.ascent()), color);
}

} // namespace kelvra
