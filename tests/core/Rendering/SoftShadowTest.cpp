#include "core/Rendering/SoftShadow.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using kelvra::Rect;
using kelvra::SoftShadow;
using kelvra::Vector;

namespace {

QImage alphaSquare(int size, QRect square)
{
    QImage image(size, size, QImage::Format_Alpha8);
    image.fill(0);
    for (int y = square.top(); y <= square.bottom(); ++y)
        for (int x = square.left(); x <= square.right(); ++x)
            image.scanLine(y)[x] = 255;
    return image;
}

double sum(const QImage& alpha)
{
    double total = 0;
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            total += alpha.constScanLine(y)[x];
    return total;
}

// The share of a unit step blurred by a Gaussian that lies `d` standard
// deviations beyond the step's edge.
double gaussianTail(double d) { return 0.5 * std::erfc(d / std::sqrt(2.0)); }

QImage canvas(int width, int height, QColor fill = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

} // namespace

TEST(SoftShadow, BlurFollowsAGaussianEdgeAndKeepsTheMass)
{
    for (const double sigma : {2.0, 4.0, 9.5}) {
        SCOPED_TRACE(sigma);
        QImage alpha = alphaSquare(200, QRect(60, 60, 80, 80));
        const double before = sum(alpha);
        SoftShadow::blurAlpha(alpha, sigma);
        EXPECT_NEAR(sum(alpha) / before, 1.0, 0.01);
        // Across the left edge (between columns 59 and 60) and down the top
        // edge: the same profile, within the box approximation.
        for (const double d : {-1.0, 0.0, 1.0, 2.0}) {
            const int outside = int(std::lround(60 - 0.5 - d * sigma));
            const double expected = 255 * gaussianTail((60 - 0.5 - outside) / sigma);
            EXPECT_NEAR(alpha.constScanLine(100)[outside], expected, 8) << "column at " << d << " sigma";
            EXPECT_NEAR(alpha.constScanLine(outside)[100], expected, 8) << "row at " << d << " sigma";
        }
        EXPECT_EQ(alpha.constScanLine(100)[100], 255);
        EXPECT_EQ(alpha.constScanLine(100)[int(std::ceil(60 - 4.5 * sigma))], 0);
    }
}

TEST(SoftShadow, ZeroBlurLeavesTheMaskAlone)
{
    QImage alpha = alphaSquare(20, QRect(5, 5, 4, 4));
    const QImage before = alpha;
    SoftShadow::blurAlpha(alpha, 0);
    EXPECT_EQ(alpha, before);
}

TEST(SoftShadow, CastsTheOffsetShadowBeneathTheContentInPainterUnits)
{
    // Under a zoom of 2 the offset and blur are in the painter's units: the
    // hard shadow lands 2 × 10 device pixels lower.
    QImage image = canvas(120, 120, Qt::white);
    QPainter painter(&image);
    painter.scale(2, 2);
    const SoftShadow shadow{{0, 10}, 0, QColor(0, 0, 0, 255)};
    shadow.paint(painter, Rect(10, 10, 20, 20),
                 [](QPainter& layerPainter) { layerPainter.fillRect(QRectF(10, 10, 20, 20), QColor(255, 0, 0)); });
    painter.end();

    // The content covers device rows 20 to 59, its shadow rows 40 to 79.
    EXPECT_EQ(image.pixelColor(40, 30), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(40, 55), QColor(255, 0, 0)); // on top of its shadow
    EXPECT_EQ(image.pixelColor(40, 70), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(40, 80), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(10, 70), QColor(255, 255, 255));
}

TEST(SoftShadow, OnADeviceWithTwoPixelsPerPointItIsTheShadowOfAZoomOfTwo)
{
    // A widget on a scale-2 screen paints through a device pixel ratio of 2;
    // its shadow must land where a painter scaled by 2 puts it.
    const SoftShadow shadow{{0, 4}, 6, QColor(0, 0, 0, 200)};
    const auto content = [](QPainter& painter) { painter.fillRect(QRectF(20, 15, 30, 20), QColor(255, 0, 0)); };
    QImage scaled = canvas(160, 120, Qt::white);
    {
        QPainter painter(&scaled);
        painter.scale(2, 2);
        shadow.paint(painter, Rect(20, 15, 30, 20), content);
    }
    QImage ratio = canvas(160, 120, Qt::white);
    ratio.setDevicePixelRatio(2);
    {
        QPainter painter(&ratio);
        shadow.paint(painter, Rect(20, 15, 30, 20), content);
    }
    int largest = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            largest = std::max(largest, std::abs(qRed(scaled.pixel(x, y)) - qRed(ratio.pixel(x, y))));
    EXPECT_LE(largest, 1);
    EXPECT_LT(qRed(ratio.pixel(70, 74)), 200); // the shadow below the content
}

TEST(SoftShadow, SoftensTheEdgeAndRespectsTheClip)
{
    QImage image = canvas(100, 100);
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 0, 100, 70));
    const SoftShadow shadow{{0, 0}, 8, QColor(0, 0, 0, 255)};
    shadow.paint(painter, Rect(30, 30, 40, 40),
                 [](QPainter& layerPainter) { layerPainter.fillRect(QRectF(30, 30, 40, 40), QColor(255, 255, 255)); });
    painter.end();

    // Outside the content the shadow fades from about half at the edge.
    EXPECT_NEAR(qAlpha(image.pixel(29, 50)), 255 * gaussianTail(0.5 / 4), 10);
    EXPECT_NEAR(qAlpha(image.pixel(25, 50)), 255 * gaussianTail(4.5 / 4), 10);
    EXPECT_EQ(qAlpha(image.pixel(10, 50)), 0);
    EXPECT_EQ(image.pixelColor(50, 50), QColor(255, 255, 255));
    // The painter's clip holds for the content and its shadow.
    EXPECT_EQ(qAlpha(image.pixel(50, 75)), 0);
    EXPECT_EQ(qAlpha(image.pixel(25, 72)), 0);
}

TEST(SoftShadow, AnInvisibleShadowDrawsTheContentAsIs)
{
    QImage direct = canvas(40, 40);
    QImage shadowed = canvas(40, 40);
    const auto content = [](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(10, 120, 250, 200));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(5.5, 7.25, 20, 14));
    };
    {
        QPainter painter(&direct);
        content(painter);
    }
    {
        QPainter painter(&shadowed);
        SoftShadow{{3, 3}, 4, QColor(0, 0, 0, 0)}.paint(painter, Rect(0, 0, 40, 40), content);
    }
    EXPECT_EQ(direct, shadowed);
}
