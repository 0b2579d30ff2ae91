#include "app/Editor/Palettes/PaletteControl.h"

#include "app/Support/OverlayText.h"

#include <QEnterEvent>

#include <algorithm>

namespace kelvra {

PaletteControl::PaletteControl(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setCheckable(true);
    setChecked(false);
}

QPainterPath PaletteControl::capsule(const QRectF& rect)
{
    const double radius = std::min(rect.width(), rect.height()) / 2;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

AttributedText PaletteControl::label(const QString& text, double size, QFont::Weight weight, const QColor& color)
{
    return AttributedText{text, OverlayText::font(size, weight, false), color};
}

void PaletteControl::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PaletteControl::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PaletteControl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

} // namespace kelvra
