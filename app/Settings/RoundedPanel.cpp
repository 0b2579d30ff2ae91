#include "app/Settings/RoundedPanel.h"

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

} // namespace kelvra
