/*
 * Paints a round, clickable colour swatch and animates how far its fill stands in from the edge.
 * Hover and check-state changes run through animateInset(), which picks the inset to reach and
 * sets off from the one now shown. Each animation step stores its inset in m_inset, which
 * paintEvent reads.
 */
#include "app/Editor/Palettes/Swatch.h"

#include "app/Editor/Palettes/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace kelvra {

namespace {

// A circle stroked inside its edge: the line's centre half a width in.
void strokeInside(QPainter& painter, const QRectF& circle, double width, const QColor& color)
{
    // QPainter centres a pen on the outline. A 1.5 ring in a 22-wide circle is drawn on one 20.5
    // wide, so its outer edge still ends at 22.
    const double half = width / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    painter.drawEllipse(circle.adjusted(half, half, -half, -half));
}

QRectF inset(double by) { return QRectF(by, by, Swatch::side - 2 * by, Swatch::side - 2 * by); }

} // namespace

Swatch::Swatch(QBrush fill, const QString& name, std::function<void()> action, QWidget* parent)
    : PaletteControl(parent), m_fill(std::move(fill)), m_animation(new QVariantAnimation(this))
{
    setAccessibleName(name);
    setFixedSize(sizeHint());
    m_animation->setDuration(100);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_inset = value.toDouble();
        update();
    });
    // Connected only when there is an action, since calling an empty std::function throws.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void Swatch::setFill(QBrush fill)
{
    // Owners push their values on every sync: only a change repaints.
    if (fill == m_fill)
        return;
    m_fill = std::move(fill);
    update();
}

void Swatch::setCenter(std::optional<QColor> center)
{
    if (center == m_center)
        return;
    m_center = center;
    update();
}

void Swatch::setIcon(std::optional<Lucide> icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

bool Swatch::hitButton(const QPoint& position) const
{
    // Measures from the pixel's centre to the swatch's. The corner pixel (0, 0) is about 14.8 away
    // and falls outside the radius of 11; (11, 0) is about 10.5 away and counts.
    const QPointF offset = QPointF(position) + QPointF(0.5, 0.5) - QPointF(side / 2, side / 2);
    return std::hypot(offset.x(), offset.y()) <= side / 2;
}

void Swatch::enterEvent(QEnterEvent* event)
{
    PaletteControl::enterEvent(event);
    animateInset();
}

void Swatch::leaveEvent(QEvent* event)
{
    PaletteControl::leaveEvent(event);
    animateInset();
}

void Swatch::checkStateSet()
{
    PaletteControl::checkStateSet();
    animateInset();
}

void Swatch::animateInset()
{
    const double target = hovered() && !isSelected() ? hoveredInset : restingInset;
    // Stopped first, or a running animation would carry on toward its old target.
    m_animation->stop();
    if (m_inset == target) {
        // The inset may stay while the selection changed, so the ring still needs a repaint.
        update();
        return;
    }
    // Starting from the current inset avoids a jump when the pointer leaves halfway through.
    m_animation->setStartValue(m_inset);
    m_animation->setEndValue(target);
    m_animation->start();
}

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isSelected())
        strokeInside(painter, inset(0), 1.5, Palette::icon());
    const QRectF fill = inset(m_inset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawEllipse(fill);
    strokeInside(painter, fill, 0.5, Palette::divider());
    if (m_center) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_center);
        painter.drawEllipse(inset(6.5));
    }
    // The icon's box starts at (22 - 9) / 2 = 6.5, so it covers the same 9-wide square as the
    // centre dot and is painted over it.
    if (m_icon)
        m_icon->image().paint(painter, QRectF((side - 9) / 2, (side - 9) / 2, 9, 9), Palette::textMuted());
}

} // namespace kelvra
