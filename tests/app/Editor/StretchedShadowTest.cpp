#include "app/Editor/StretchedShadow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace kelvra;

namespace {

// The shadow painted on a fresh picture, the painter clipped (when a clip is
// given) and moved.
QImage painted(double ratio, const QRectF& rect, double radius, const SoftShadow& shadow, QPointF moved,
               const QRect& clip)
{
    QImage picture(QSize(900, 600) * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(QColor(60, 70, 90));
    QPainter painter(&picture);
    if (!clip.isNull())
        painter.setClipRect(clip);
    painter.translate(moved);
    StretchedShadow::paint(painter, rect, radius, shadow);
    return picture;
}

} // namespace

// A pan paints the same shadow over and over, moved by whole device pixels,
// in bands: what it keeps of it between repaints must show exactly what
// drawing it afresh shows.
TEST(StretchedShadow, PaintedAgainOrMovedByWholePixelsItShowsTheSamePixels)
{
    struct Case {
        double ratio;
        QRectF rect;
        double radius;
        SoftShadow shadow;
        QRect clip;
    };
    const SoftShadow lift{Vector{0, 8}, 24, QColor::fromRgbF(0, 0, 0, 0.5)};
    const SoftShadow backdrop{Vector{0, 3.7}, 7.5, QColor::fromRgbF(0, 0, 0, 0.3)};
    const Case cases[] = {
        {1, QRectF(100, 60, 500, 300), 0, lift, QRect()},
        {2, QRectF(100.3, 60.7, 500.5, 300.25), 10, lift, QRect(50, 40, 300, 64)},
        {1.5, QRectF(120.25, 80.5, 640, 360), 10, backdrop, QRect(600, 100, 120, 400)},
        {2, QRectF(90, 70, 700, 400), 0, backdrop, QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        const QImage first = painted(c.ratio, c.rect, c.radius, c.shadow, {}, c.clip);
        for (int again = 0; again < 3; ++again)
            EXPECT_EQ(painted(c.ratio, c.rect, c.radius, c.shadow, {}, c.clip), first) << "painted again " << again;
        // 40 device pixels to the right, three times, as a pan's steps go.
        const QPointF step(40 / c.ratio, 0);
        const QImage moved = painted(c.ratio, c.rect.translated(step), c.radius, c.shadow, {}, QRect());
        for (int again = 0; again < 3; ++again)
            EXPECT_EQ(painted(c.ratio, c.rect, c.radius, c.shadow, step, QRect()), moved) << "moved " << again;
    }
}
