#pragma once

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

// The capture the editor benchmarks open: a blue-to-purple wallpaper of the
// given size in pixels.
namespace kelvra::bench {

inline QImage wallpaperCapture(QSize pixels)
{
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient wallpaper(0, 0, picture.width(), picture.height());
    wallpaper.setColorAt(0, QColor(52, 64, 110));
    wallpaper.setColorAt(1, QColor(120, 70, 130));
    painter.fillRect(picture.rect(), wallpaper);
    return picture;
}

} // namespace kelvra::bench
