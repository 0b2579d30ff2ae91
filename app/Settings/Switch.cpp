/*
 * Paints an on/off switch on top of QAbstractButton, which keeps the checked state and handles
 * clicks and keys. Painting reads the checked, enabled and focus states afresh each time, so there
 * is no second copy to keep in step.
 */
#include "app/Settings/Switch.h"

#include "app/Settings/TextStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace kelvra {

Switch::Switch(Size size, QWidget* parent) : QAbstractButton(parent), m_size(size)
{
    setCheckable(true);
    // A click toggles the switch without taking the focus, so clicking does not bring up the focus
    // ring.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize Switch::sizeHint() const { return m_size == Size::small ? QSize(26, 15) : QSize(32, 18); }

void Switch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = sizeHint();
    // Centred when a layout gives more room: a regular track in a 40 by 26 widget starts at (4,
    // 4).
    const QRectF track(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    const double radius = track.height() / 2;

    QColor fill = isChecked() ? palette().color(QPalette::Highlight) : TextStyle::primary(palette(), 0.12);
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5f);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, fill);
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.5f);
        painter.strokePath(trackPath, QPen(ring, 2));
    }

    const double inset = 1.5;
    const double knob = track.height() - 2 * inset;
    // For the regular size the knob is 18 - 3 = 15 wide and moves from x = 1.5 when off to 32 -
    // 1.5 - 15 = 15.5 when on, relative to the track.
    const double x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + inset, knob, knob));
}

} // namespace kelvra
