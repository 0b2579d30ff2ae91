/*
 * Compares shadows painted through the shared cache with ones blurred directly, and counts blurs
 * to see when a cached sprite is used again. The images are compared by their largest channel
 * difference, so a single wrong pixel is enough to fail. The capsule test samples a few pixels
 * inside, around and at the corner of one painted surface.
 */
#include "app/Support/CapsuleSurface.h"
#include "app/Support/ShadowCache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>

using namespace kelvra;

namespace {

// Always 200 by 120 points, whatever the ratio; at ratio 2 that is 400 by 240 pixels. The white
// ground makes a dark shadow visible in the colour channels.
QImage canvas(double ratio = 1)
{
    QImage image(int(200 * ratio), int(120 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

// Both images must have the same pixel size, since the loops follow the first one. Alpha is not
// compared.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

TEST(ShadowCache, ACachedShadowLooksLikeOneBlurredAfreshAndIsBlurredOnce)
{
    const SoftShadow shadow{Vector{0, 4}, 14, QColor::fromRgbF(0, 0, 0, 0.45f)};
    const QRectF card(40, 20, 120, 64);
    for (const double ratio : {1.0, 2.0}) {
        QImage fresh = canvas(ratio);
        {
            QPainter painter(&fresh);
            painter.setRenderHint(QPainter::Antialiasing);
            shadow.cast(painter, Rect(card.x(), card.y(), card.width(), card.height()), [&](QPainter& shadowPainter) {
                QPainterPath path;
                path.addRoundedRect(card, 10, 10);
                shadowPainter.fillPath(path, Qt::black);
            });
        }
        // The cache outlives each round and each test, so only the increase over this count means
        // anything.
        const std::size_t blurs = ShadowCache::shared().blurCount();
        QImage cached = canvas(ratio);
        for (int draw = 0; draw < 3; ++draw) {
            // A fresh canvas for each draw, as three shadows on top of each other would come out
            // darker than the single one they are compared with.
            cached = canvas(ratio);
            QPainter painter(&cached);
            ShadowCache::shared().paintRoundedRectShadow(painter, card, 10, shadow);
        }
        // Three draws cost one blur. The second round blurs again, so a sprite belongs to one
        // device pixel ratio.
        EXPECT_EQ(ShadowCache::shared().blurCount(), blurs + 1) << "ratio " << ratio;
        EXPECT_LE(largestDifference(fresh, cached), 3) << "ratio " << ratio;
    }
    // Another colour is another sprite; a moved card is not.
    const std::size_t blurs = ShadowCache::shared().blurCount();
    // Back at ratio 1, so the sprite of the first round is the one that must still be there after
    // the ratio 2 draws.
    QImage image = canvas();
    QPainter painter(&image);
    ShadowCache::shared().paintRoundedRectShadow(painter, card.translated(17.5, 3), 10, shadow);
    EXPECT_EQ(ShadowCache::shared().blurCount(), blurs);
    ShadowCache::shared().paintRoundedRectShadow(painter, card, 10,
                                                 SoftShadow{Vector{0, 4}, 14, QColor(255, 0, 0, 100)});
    EXPECT_EQ(ShadowCache::shared().blurCount(), blurs + 1);
}

TEST(CapsuleSurface, FillShadowAndBorder)
{
    QImage image(240, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 200, 200));
    const QRectF capsule(20, 20, 200, 36);
    {
        QPainter painter(&image);
        CapsuleSurface::paint(painter, capsule);
    }
    // Inside: the bar colour 0.12 at 0.96, over the shadow it casts.
    const QColor inside = image.pixelColor(120, 38);
    // 0.12 of 255 is about 31, so the expected value is 29.76 + 4 = 33.76, and whole reds from 30
    // to 37 pass.
    EXPECT_NEAR(inside.red(), 0.96 * 31 + 0.04 * 100, 4);
    // Below: the shadow darkens the grey; above it much less (8 points down).
    const int below = image.pixelColor(120, 62).red();
    const int above = image.pixelColor(120, 14).red();
    // Row 62 is about six pixels under the capsule's lower edge at 56, row 14 as far over its
    // upper edge at 20. The lower one must lose more than 20 of the ground's 200.
    EXPECT_LT(below, 200 - 20);
    EXPECT_GT(above, below);
    // Corners of the bounding box lie outside the capsule.
    EXPECT_GT(image.pixelColor(21, 21).red(), 100);
    // The path has to fill the given rectangle exactly, without any margin for the shadow or
    // border.
    EXPECT_EQ(CapsuleSurface::path(capsule).boundingRect(), capsule);
}
