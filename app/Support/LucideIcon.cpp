/*
 * Shows one icon as a fixed-size widget that lets mouse events through; each paint fetches the
 * shared image and tints it from the current palette.
 */
#include "app/Support/LucideIcon.h"

#include <QPainter>

#include <cmath>

namespace kelvra {

LucideIcon::LucideIcon(Lucide icon, double size, QWidget* parent) : QWidget(parent), m_icon(icon), m_size(size)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LucideIcon::setIcon(Lucide icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

QSize LucideIcon::sizeHint() const
{
    // A size of 13.5 makes a 14-point widget, and paintEvent then insets the square by 0.25 on
    // each side.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void LucideIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Centred in the widget, m_size × m_size.
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    m_icon.image().paint(painter, square, palette().color(foregroundRole()));
}

} // namespace kelvra
