#pragma once

#include "core/Capture/ShapeMask.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

// Pictures that stand in for captures in the tour: something a person
// recognises as a screenshot, so that scaling, borders and corners show.
namespace kelvra::tour {

// A window-like capture of `width` × `height` pixels at `scale`: a title
// bar, a sidebar, lines of text and coloured bars over a soft gradient.
inline QImage capturePicture(int width, int height, double scale, const QString& title = QStringLiteral("Capture"))
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const double w = width / scale, h = height / scale;
    QLinearGradient background(0, 0, w, h);
    background.setColorAt(0, QColor(232, 238, 247));
    background.setColorAt(1, QColor(205, 215, 232));
    painter.fillRect(QRectF(0, 0, w, h), background);
    painter.fillRect(QRectF(0, 0, w, 28), QColor(58, 62, 72));
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(QColor::fromHsv(i * 40, 190, 240));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(16 + i * 18, 14), 5.5, 5.5);
    }
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(QColor(235, 235, 240));
    // Centred as a window's title is, clear of the three buttons on either
    // side, and elided in a narrow window.
    const double sides = 16 + 2 * 18 + 5.5 + 10;
    const double room = std::max(0.0, w - 2 * sides);
    painter.drawText(QRectF(sides, 0, room, 28), Qt::AlignCenter,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, int(room)));
    painter.fillRect(QRectF(0, 28, std::min(160.0, w / 4), h - 28), QColor(244, 246, 250));
    font.setWeight(QFont::Normal);
    font.setPixelSize(12);
    painter.setFont(font);
    const double left = std::min(160.0, w / 4) + 20;
    for (int line = 0; 48 + line * 22 < h - 20; ++line) {
        painter.setPen(QColor(40, 44, 52));
        painter.drawText(QPointF(left, 48 + line * 22),
                         QStringLiteral("Line %1 of the captured window, with some words to read").arg(line + 1));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsv((line * 37) % 360, 150, 230));
        painter.drawRoundedRect(QRectF(w - 120, 36 + line * 22, 90, 14), 4, 4);
    }
    painter.end();
    return image;
}

// The picture cut to a window's rounded outline, as a window capture is.
inline QImage roundedWindowPicture(int width, int height, double scale, double radiusPoints)
{
    QImage image = capturePicture(width, height, scale, QStringLiteral("Window capture"));
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, ShapeMask::roundedRect(width, height, radiusPoints * scale)->makeAlphaImage());
    return image;
}

} // namespace kelvra::tour
