#pragma once

#include "platform/Capture/DisplaySnapshot.h"

#include <QColor>
#include <QImage>
#include <QPainter>

// A frozen display for the overlay benchmarks: squares of many hues, so that
// nothing in it compresses or copies like a plain fill.
namespace kelvra::bench {

inline DisplaySnapshot syntheticDisplay(int pixelWidth, int pixelHeight, double scale, int square)
{
    QImage image(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int y = 0; y < pixelHeight; y += square)
        for (int x = 0; x < pixelWidth; x += square)
            painter.fillRect(x, y, square, square, QColor::fromHsv((x + y) / (square / 8) % 360, 90, 200));
    painter.end();
    DisplaySnapshot shot;
    shot.screen.frame = Rect(0, 0, pixelWidth / scale, pixelHeight / scale);
    shot.screen.visibleFrame = shot.screen.frame;
    shot.image = image;
    shot.scale = scale;
    return shot;
}

} // namespace kelvra::bench
