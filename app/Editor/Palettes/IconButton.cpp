/*
 * Runs an action on a click and paints an icon whose colours are worked out from the button's
 * state at each paint. Changing the icon or tint therefore only stores the value and asks for a
 * repaint.
 */
#include "app/Editor/Palettes/IconButton.h"

#include "app/Editor/Palettes/Palette.h"
#include "app/Support/Tooltip.h"

#include <QPainter>

namespace kelvra {

IconButton::IconButton(Lucide icon, const QString& help, const QStringList& keys, std::function<void()> action,
                       QWidget* parent)
    : PaletteControl(parent), m_icon(icon)
{
    setFixedSize(sizeHint());
    setAccessibleName(help);
    tooltip(*this, help, keys);
    // Calling an empty std::function throws, so a button given no action is left unconnected.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void IconButton::setIcon(Lucide icon)
{
    m_icon = icon;
    update();
}

void IconButton::setTint(std::optional<QColor> tint)
{
    m_tint = tint;
    update();
}

QColor IconButton::fillColor() const
{
    // Selection is tested first, so it wins over hover and also shows on a disabled button.
    if (isSelected())
        return Palette::selected();
    if (hovered() && isEnabled())
        return Palette::hover();
    return Qt::transparent;
}

QColor IconButton::iconColor() const
{
    if (!isEnabled())
        return Palette::iconMuted();
    return m_tint.value_or(Palette::icon());
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = fillColor();
    if (fill.alpha() > 0)
        fillCapsule(painter, QRectF(rect()), fill);
    // Dividing by 2.0 keeps the halves: at 30 × 28 the icon starts at (7.5, 6.5), exactly centred.
    const QRectF square((width() - 15) / 2.0, (height() - 15) / 2.0, 15, 15);
    m_icon.image().paint(painter, square, iconColor());
}

} // namespace kelvra
