/*
 * Lays out and paints one key label: size() and paint() both build their text through text(), so
 * the measured plate and the drawn glyphs agree.
 */
#include "app/Capture/KeyCap.h"

#include "app/Support/OverlayText.h"
#include "app/Support/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kelvra {

AttributedText KeyCap::text() const
{
    // The desktop has no rounded design of its font: the plain face.
    return AttributedText{key, OverlayText::font(11, QFont::Medium, false), Theme::Dark::label()};
}

QSizeF KeyCap::size() const
{
    const AttributedText t = text();
    // A text 8 points wide would need 18 with its padding, so it gets 20; one 30 points wide gets
    // 40.
    return {std::max(minimumSide, t.width() + 2 * horizontalPadding), std::max(minimumSide, t.height())};
}

void KeyCap::paint(QPainter& painter, QPointF topLeft) const
{
    const AttributedText t = text();
    const QSizeF s = size();
    const QRectF plate(topLeft, s);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(plate, cornerRadius, cornerRadius);
    painter.fillPath(rounded, Theme::Dark::tertiaryFill());
    painter.restore();
    // Centred on the plate, so a short text widened to the minimum side has equal space around it.
    t.draw(painter, QPointF(plate.center().x() - t.width() / 2, plate.center().y() - t.height() / 2));
}

} // namespace kelvra
