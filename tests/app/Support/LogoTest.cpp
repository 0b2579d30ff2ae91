#include "app/Support/Logo.h"
#include "app/Support/LogoBadge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <cmath>

using namespace kelvra;

namespace {

// The smallest rectangle holding every pixel with any ink (alpha > 0).
QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QImage statusImage(int side, double ratio = 1)
{
    return Logo::statusImage(18).pixmap(QSize(side, side), ratio).toImage();
}

} // namespace

TEST(Logo, TheStatusMarkLiesInsideItsInsetSquare)
{
    // At 18 × 18 the mark spans 2.16 … 15.84: pixels 2 to 15 hold ink, 0, 1,
    // 16 and 17 none. Drawn at ratio 4, that is device pixels 8 … 63.
    const QImage image = statusImage(18, 4);
    ASSERT_EQ(image.size(), QSize(72, 72));
    const QRect ink = inkBounds(image);
    EXPECT_EQ(ink.left(), int(std::floor(2.16 * 4)));
    EXPECT_EQ(ink.top(), int(std::floor(2.16 * 4)));
    EXPECT_EQ(ink.right(), int(std::ceil(15.84 * 4)) - 1);
    EXPECT_EQ(ink.bottom(), int(std::ceil(15.84 * 4)) - 1);

    // The accent square's corner at (2.16 + 0.64 × 13.68, 2.16), side
    // 0.36 × 13.68; its middle is filled, and the gap to the body is empty.
    const QRectF mark(2.16, 2.16, 13.68, 13.68);
    const QRectF accent = Logo::accentRect(mark);
    EXPECT_NEAR(accent.left(), 2.16 + 0.64 * 13.68, 1e-9);
    EXPECT_NEAR(accent.top(), 2.16, 1e-9);
    EXPECT_NEAR(accent.width(), 0.36 * 13.68, 1e-9);
    const auto alphaAt = [&](QPointF point) { return qAlpha(image.pixel(int(point.x() * 4), int(point.y() * 4))); };
    EXPECT_EQ(alphaAt(accent.center()), 255);
    EXPECT_EQ(alphaAt(QPointF(2.16 + 0.59 * 13.68, 2.16 + 0.2 * 13.68)), 0);  // between body and accent
    EXPECT_EQ(alphaAt(QPointF(2.16 + 0.3 * 13.68, 2.16 + 0.5 * 13.68)), 255); // the body
}

TEST(Logo, TheMarkTakesTheColourThatStandsOutAgainstThePalette)
{
    const QPalette original = QApplication::palette();
    QPalette light = original;
    light.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(light);
    const QRgb onLight = statusImage(18).pixel(9, 12);
    QPalette dark = original;
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    QApplication::setPalette(dark);
    const QRgb onDark = statusImage(18).pixel(9, 12);
    QApplication::setPalette(original);
    EXPECT_EQ(onLight, qRgba(0, 0, 0, 255));
    EXPECT_EQ(onDark, qRgba(255, 255, 255, 255));
}

TEST(Logo, TheStatusMarkWithoutAPainterDrawsNothing)
{
    Logo::paintStatusMark(nullptr, QRectF(0, 0, 18, 18), Qt::black);
    QPainter inactive;
    Logo::paintStatusMark(&inactive, QRectF(0, 0, 18, 18), Qt::black);
    QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Logo::paintStatusMark(&painter, QRectF(), Qt::black);
    painter.end();
    EXPECT_TRUE(inkBounds(image).isNull());
}

TEST(Logo, TheBodyStartsOnTheLeftEdgeAndRunsClockwise)
{
    const QRectF rect(10, 20, 100, 100);
    const QPainterPath body = Logo::bodyPath(rect);
    ASSERT_GT(body.elementCount(), 2);
    EXPECT_EQ(QPointF(body.elementAt(0)), QPointF(10, 20 + 26));
    // Up the left edge first, then along the top to the right.
    const QPointF early = body.pointAtPercent(0.05);
    EXPECT_LT(early.y(), 46);
    // Clockwise on screen (y down): the shoelace area is positive.
    const QPolygonF polygon = body.toFillPolygon();
    double twiceArea = 0;
    for (qsizetype i = 0; i + 1 < polygon.size(); ++i)
        twiceArea += polygon[i].x() * polygon[i + 1].y() - polygon[i + 1].x() * polygon[i].y();
    EXPECT_GT(twiceArea, 0);
    // The body spans x 0 … 0.94 and y 0.06 … 1 of the width.
    const QRectF bounds = body.boundingRect();
    EXPECT_NEAR(bounds.left(), 10, 1e-6);
    EXPECT_NEAR(bounds.right(), 10 + 94, 1e-6);
    EXPECT_NEAR(bounds.top(), 20 + 6, 1e-6);
    EXPECT_NEAR(bounds.bottom(), 20 + 100, 1e-6);
    // The notch: the top edge stops at 0.54, the right edge starts at 0.46.
    EXPECT_FALSE(body.contains(QPointF(10 + 70, 20 + 30)));
    EXPECT_TRUE(body.contains(QPointF(10 + 50, 20 + 30)));
    EXPECT_TRUE(body.contains(QPointF(10 + 90, 20 + 60)));
}

TEST(Logo, TheBadgesMarkSpansItsMiddle48Percent)
{
    for (const double size : {64.0, 128.0}) {
        const int side = int(size);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        LogoBadge::paint(painter, QRectF(0, 0, size, size));
        painter.end();
        // The mark is what is much darker than the light tile, or orange.
        QRect mark;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                const bool dark = c.alpha() == 255 && c.lightness() < 150;
                const bool orange = c.alpha() == 255 && c.red() > 230 && c.blue() < 140;
                if (dark || orange)
                    mark |= QRect(x, y, 1, 1);
            }
        EXPECT_NEAR(mark.left(), 0.26 * size, 1.01) << size;
        EXPECT_NEAR(mark.top(), 0.26 * size, 1.01) << size;
        EXPECT_NEAR(mark.right() + 1, 0.74 * size, 1.01) << size;
        EXPECT_NEAR(mark.bottom() + 1, 0.74 * size, 1.01) << size;
        // The tile's light top and its darker bottom: the gradient.
        const int middle = int(size / 2);
        EXPECT_GT(image.pixelColor(middle, 2).lightness(), image.pixelColor(middle, int(size) - 3).lightness());
    }
    const LogoBadge badge(64);
    EXPECT_EQ(badge.tileRect().size(), QSizeF(64, 64));
    EXPECT_EQ(badge.tileRect().center(), QRectF(badge.rect()).center());
}
