/*
 * Paints a rounded background from a fill function, and makes thin separator lines for layouts.
 */
#include "app/Settings/RoundedPanel.h"

#include "app/Settings/TextStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace kelvra {

RoundedPanel::RoundedPanel(double radius, Fill fill, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_fill(std::move(fill))
{
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(path, m_fill(palette()));
}

QWidget* hairline(Qt::Orientation orientation)
{
    // The line has no parent yet; a layout adopts it and stretches the side left unfixed.
    auto* line = new QWidget;
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    // A plain QWidget paints its Window colour only with this set.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, TextStyle::primary(palette, 0.12));
    line->setPalette(palette);
    return line;
}

} // namespace kelvra
