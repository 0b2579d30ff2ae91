#include "app/Thumbnail/ThumbnailView.h"

#include "app/Support/Theme.h"
#include "app/Thumbnail/ThumbnailCard.h"
#include "app/Thumbnail/ThumbnailCardManager.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace kelvra {

namespace {

QImage scaledOnce(const QImage& image, Size size)
{
    // The picture is made for the densest screen there is, so it stays sharp
    // on whichever screen the card ends up.
    qreal ratio = 1;
    for (const QScreen* screen : QGuiApplication::screens())
        ratio = std::max(ratio, screen->devicePixelRatio());
    const QSize pixels(std::max(1, int(std::lround(size.width * ratio))),
                       std::max(1, int(std::lround(size.height * ratio))));
    QImage scaled = image.size() == pixels ? image
                                           : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace

ThumbnailView::ThumbnailView(const QImage& image, Size imageSize, QWidget* parent)
    : QWidget(parent), m_imageSize(imageSize), m_picture(scaledOnce(image, imageSize))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_Hover);
}

QRect ThumbnailView::pictureRect() const
{
    const double x = std::round((width() - m_imageSize.width) / 2);
    const double y = std::round((height() - m_imageSize.height) / 2);
    return QRectF(x, y, m_imageSize.width, m_imageSize.height).toAlignedRect();
}

void ThumbnailView::setControlsVisible(bool visible) { m_controlsVisible = visible; }

void ThumbnailView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setClipPath(card);
    painter.fillPath(card, Theme::panel());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(pictureRect()), m_picture);
    painter.setClipping(false);
    // The border lies inside the bounds: its middle half a point in.
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
}

void ThumbnailView::enterEvent(QEnterEvent* event)
{
    if (m_card && m_card->manager())
        m_card->manager()->setHovered(m_card);
    QWidget::enterEvent(event);
}

void ThumbnailView::leaveEvent(QEvent* event)
{
    if (m_card && m_card->manager())
        m_card->manager()->setHovered(nullptr);
    QWidget::leaveEvent(event);
}

} // namespace kelvra
