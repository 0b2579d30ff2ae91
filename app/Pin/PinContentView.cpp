/*
 * Draws a pin's picture over the whole view with a thin border on top. The picture is converted
 * and its corner radii are found once, in the constructor; the outline and the border are worked
 * out from those radii at the current size. Painting picks between the converted picture and a
 * cached smaller copy.
 */
#include "app/Pin/PinContentView.h"

#include "core/Capture/ShapeMask.h"
#include "core/Geometry/Rect.h"

#include <QPainter>
#include <QPaintEvent>

#include <cmath>

namespace kelvra {

PinContentView::PinContentView(const QImage& image, QWidget* parent)
    : QWidget(parent),
      m_native(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                               : QImage::Format_RGB32)),
      m_radii(ShapeMask::cornerRadii(image))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PinContentView::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QColor PinContentView::borderColor(bool active)
{
    // The accent, #FF5A1F.
    return active ? QColor(255, 90, 31) : QColor::fromRgbF(0, 0, 0, 0.25f);
}

double PinContentView::pointsPerPixel() const
{
    // The width alone gives the ratio, since the window keeps the picture's aspect; a picture
    // without width gives 1 instead of a division by zero.
    return m_native.width() > 0 ? width() / double(m_native.width()) : 1;
}

QPainterPath PinContentView::outline() const
{
    return m_radii.scaled(pointsPerPixel()).path(Rect(0, 0, width(), height()));
}

QPainterPath PinContentView::borderPath() const
{
    return m_radii.scaled(pointsPerPixel()).outset(-0.5).path(Rect(0.5, 0.5, width() - 1, height() - 1));
}

const QImage& PinContentView::pictureForSize()
{
    // A picture larger than the window is scaled down smoothly once per
    // size; one at or below the window's size is drawn from its own pixels,
    // so zooming in keeps no second, larger copy.
    const qreal ratio = devicePixelRatioF();
    const QSize device(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    // A view 200 points wide at ratio 1.5 covers 300 device pixels, so a picture 400 wide gets a
    // 300-wide copy, provided its height shrinks too.
    if (device.width() >= m_native.width() || device.height() >= m_native.height() || device.isEmpty()) {
        m_scaled = QImage();
        return m_native;
    }
    // The picture stays the same for the view's life, so the size alone tells whether the copy
    // still fits.
    if (m_scaled.size() != device)
        m_scaled = m_native.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return m_scaled;
}

void PinContentView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const QImage& picture = pictureForSize();
    // Compared by address: the unscaled picture may still have to be stretched here, while the
    // copy already matches the device pixels.
    if (&picture == &m_native)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), picture, QRectF(picture.rect()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(borderColor(m_active), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(borderPath());
}

} // namespace kelvra
