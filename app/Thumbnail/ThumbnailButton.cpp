/*
 * Draws and drives a small icon button: a child LucideIcon shows the glyph, while the button
 * itself paints the capsule behind it. Enter and leave events flip m_hovering and ask for a
 * repaint, and paintEvent reads that flag. Presses run the stored action, except a right press,
 * which is passed up to the parent.
 */
#include "app/Thumbnail/ThumbnailButton.h"

#include "app/Support/LucideIcon.h"
#include "app/Support/Theme.h"
#include "app/Support/Tooltip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kelvra {

ThumbnailButton::ThumbnailButton(Lucide icon, const QString& name, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_name(name)
{
    setFixedSize(size);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(name);
    setObjectName(QStringLiteral("ThumbnailButton"));
    auto* glyph = new LucideIcon(icon, iconSize, this);
    QPalette palette = glyph->palette();
    palette.setColor(QPalette::WindowText, Theme::Dark::label());
    glyph->setPalette(palette);
    // The glyph lies over the button; without this, it would be the first target of a press on the
    // icon.
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSize glyphSize = glyph->sizeHint();
    glyph->setGeometry((size.width() - glyphSize.width()) / 2, (size.height() - glyphSize.height()) / 2,
                       glyphSize.width(), glyphSize.height());
    tooltip(*this, name);
}

void ThumbnailButton::paintEvent(QPaintEvent*)
{
    if (!m_hovering)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, Theme::Dark::quaternaryFill());
}

void ThumbnailButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void ThumbnailButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

void ThumbnailButton::mousePressEvent(QMouseEvent* event)
{
    // A right click goes on to the card, which opens its menu: on a small
    // card the buttons cover most of the picture.
    if (event->button() == Qt::RightButton) {
        event->ignore();
        return;
    }
    // Taken here, so the card beneath never sees the click.
    event->accept();
    // With no action set the press is still swallowed, and so is a middle click.
    if (event->button() == Qt::LeftButton && m_action)
        m_action();
}

// QWidget's default ignores a release, which would hand it on to the card beneath.
void ThumbnailButton::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

} // namespace kelvra
