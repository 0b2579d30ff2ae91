/*
 * Checks how a picture is laid on a filled backdrop: the size of the canvas, the rounding of the
 * picture's corners, its shadow, and the refusal of settings from which no canvas can be made.
 * Most tests pass a plain image through BackdropRenderer::render and probe single pixels, telling
 * image from backdrop by colour. The preset test calls draw on a canvas of its own, and the last
 * test leaves drawing aside and takes a style through its stored JSON form and back.
 */
#include "core/Rendering/BackdropRenderer.h"

#include "tests/support/ImageBuilder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>

namespace kelvra {
namespace {

BackdropStyle style(BackdropFill fill, double padding, double cornerRadius, bool shadow)
{
    return BackdropStyle{fill, padding, cornerRadius, shadow};
}

constexpr RGBA8 red{255, 0, 0, 255};

// Drops the alpha: the result is opaque, so it compares equal to pixelColor of an opaque canvas
// pixel.
QColor colour(RGBA8 c) { return QColor(c.r, c.g, c.b); }

TEST(BackdropRendererTest, CanvasGrowsByThePaddingInPixels)
{
    struct Case {
        QSize image;
        double scale, padding;
        QSize canvas;
        int offset;
    };
    // The offset is padding times scale, rounded to a whole pixel, and the canvas gains it on both
    // sides: 48 * 2 = 96, so 1000 + 2 * 96 = 1192 and 600 + 192 = 792. A padding of -10 trims the
    // image instead, 1000 - 20 = 980.
    for (const Case& c : {Case{{1000, 600}, 2, 48, {1192, 792}, 96},
                          Case{{10, 10}, 2, 8.25, {44, 44}, 17},         // 16.5 rounds away from zero
                          Case{{1000, 600}, 1, -10, {980, 580}, -10}}) { // not clamped
        const QImage image = test::ImageBuilder(c.image.width(), c.image.height(), red).toQImage();
        const auto canvas =
            BackdropRenderer::render(image, c.scale, style(BackdropFill::ink, c.padding, 0, false), true);
        ASSERT_TRUE(canvas) << c.padding;
        EXPECT_EQ(canvas->size(), c.canvas);
        // With negative padding the image's corner lies off the canvas at (-10, -10), so the first
        // pixel that can be probed is (0, 0).
        const int inside = std::max(c.offset, 0);
        EXPECT_EQ(canvas->pixelColor(inside, inside), QColor(Qt::red));
        // One pixel diagonally outside must still be backdrop; together with the red pixel beside
        // it, this pins the offset exactly.
        if (c.offset > 0) {
            EXPECT_EQ(canvas->pixelColor(c.offset - 1, c.offset - 1), colour(colors(BackdropFill::ink)[0]));
        }
    }
}

TEST(BackdropRendererTest, RefusesStoredStylesThatCannotMakeACanvas)
{
    const QImage image = test::ImageBuilder(100, 60, red).toQImage();
    // At -31 the width would still be 100 - 62 = 38, but the height would be 60 - 62 = -2: one
    // side running out is enough to refuse. 1e12 is finite, yet far beyond what an int pixel size
    // can hold.
    for (double padding : {std::nan(""), std::numeric_limits<double>::infinity(), -31.0, -1e300, 1e12})
        EXPECT_FALSE(BackdropRenderer::render(image, 1, style(BackdropFill::dusk, padding, 10, true), true)) << padding;
    for (double scale : {0.0, -2.0, std::nan("")})
        EXPECT_FALSE(BackdropRenderer::render(image, scale, BackdropStyle::defaultStyle(), true)) << scale;
    EXPECT_FALSE(BackdropRenderer::render(QImage(), 1, BackdropStyle::defaultStyle(), true));
}

TEST(BackdropRendererTest, CornerRadiusIsLimitedToHalfTheShorterSide)
{
    // Radius 32 at scale 2 on a 40-pixel-wide image: 20 pixels.
    const QImage tall = test::ImageBuilder(40, 200, red).toQImage();
    // Padding 10 at scale 2 puts the image's corner at (20, 20) on the canvas. The radius asked
    // for is 32 * 2 = 64 pixels, cut to 40 / 2 = 20, so the top left arc is centred on (40, 40).
    const auto rounded = BackdropRenderer::render(tall, 2, style(BackdropFill::paper, 10, 32, false), true);
    ASSERT_TRUE(rounded);
    const QColor paper = colour(colors(BackdropFill::paper)[0]);
    EXPECT_EQ(rounded->pixelColor(20, 20), paper);            // the corner itself
    EXPECT_EQ(rounded->pixelColor(21, 30), paper);            // 21.5 from the arc's centre
    EXPECT_EQ(rounded->pixelColor(40, 26), QColor(Qt::red));  // under the top arc
    EXPECT_EQ(rounded->pixelColor(20, 140), QColor(Qt::red)); // left edge, below the arc
    // Radius 0, or rounds off, leaves square corners.
    for (const auto& [radius, rounds] : {std::pair{0.0, true}, std::pair{32.0, false}}) {
        const auto square = BackdropRenderer::render(tall, 2, style(BackdropFill::paper, 10, radius, false), rounds);
        ASSERT_TRUE(square);
        EXPECT_EQ(square->pixelColor(20, 20), QColor(Qt::red));
    }
}

TEST(BackdropRendererTest, ShadowFallsBelowTheImage)
{
    const QImage image = test::ImageBuilder(200, 100, RGBA8::white()).toQImage();
    const auto plain = BackdropRenderer::render(image, 1, style(BackdropFill::paper, 60, 0, false), true);
    const auto shadowed = BackdropRenderer::render(image, 1, style(BackdropFill::paper, 60, 0, true), true);
    ASSERT_TRUE(plain && shadowed);
    // 12 points below the bottom edge against 12 points above the top one.
    const int below = qRed(shadowed->pixel(160, 60 + 100 + 12));
    const int above = qRed(shadowed->pixel(160, 60 - 12));
    // The two renders differ only in the shadow flag, so the plain one gives the bare paper at the
    // same spot, y = 60 + 100 + 12 = 172. The margin of 20 levels keeps a barely visible shadow
    // from passing.
    EXPECT_LT(below, qRed(plain->pixel(160, 172)) - 20);
    EXPECT_LT(below, above);
    // The image itself is drawn over its shadow, unchanged.
    EXPECT_EQ(shadowed->pixelColor(160, 110), QColor(Qt::white));
}

TEST(BackdropRendererTest, PresetsFillSolidOrFromTopLeftToBottomRight)
{
    for (BackdropFill fill : allBackdropFills) {
        SCOPED_TRACE(rawValue(fill).toStdString());
        QImage canvas(300, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        BackdropRenderer::draw(fill, Rect(0, 0, 300, 200), painter);
        // Painting has to be finished before the pixels are read, and the painter itself lives on
        // to the end of the loop body.
        painter.end();
        const std::vector<RGBA8> stops = colors(fill);
        const QColor first = colour(stops.front()), last = colour(stops.back());
        // The centre of a corner pixel lies slightly inside the gradient, not on its end stop, so
        // each channel may be off by up to 3.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
                   std::abs(a.blue() - b.blue()) <= 3;
        };
        EXPECT_TRUE(near(canvas.pixelColor(0, 0), first));
        EXPECT_TRUE(near(canvas.pixelColor(299, 199), last));
        // The top right corner lies part of the way along a diagonal gradient, so it matches the
        // top left one just when the preset has a single stop.
        EXPECT_EQ(stops.size() == 1, canvas.pixelColor(299, 0) == canvas.pixelColor(0, 0));
    }
}

TEST(BackdropStyleTest, StoredFormReadsBackOrFails)
{
    const BackdropStyle paper = style(BackdropFill::paper, 20, 4, false);
    EXPECT_EQ(BackdropStyle::fromJsonData(paper.toJsonData()), paper);
    EXPECT_EQ(BackdropStyle::defaultStyle(), style(BackdropFill::dusk, 48, 10, true));
    // Each JSON object here spoils one thing in an otherwise valid style: the fill's name, a key
    // left out, or a value of the wrong type, such as 0 for false. A missing field is not filled
    // in from the default style; it fails the whole read.
    for (const char* stored :
         {R"({"fill":"velvet","padding":20,"cornerRadius":4,"shadow":false})", // unknown fill
          R"({"fill":"Paper","padding":20,"cornerRadius":4,"shadow":false})",  // letter case
          R"({"padding":20,"cornerRadius":4,"shadow":false})", R"({"fill":"paper","cornerRadius":4,"shadow":false})",
          R"({"fill":"paper","padding":20,"shadow":false})", R"({"fill":"paper","padding":20,"cornerRadius":4})",
          R"({"fill":"paper","padding":"20","cornerRadius":4,"shadow":false})",
          R"({"fill":"paper","padding":20,"cornerRadius":4,"shadow":0})", R"([])", "", "not json"})
        EXPECT_FALSE(BackdropStyle::fromJsonData(stored)) << stored;
    EXPECT_EQ(title(BackdropFill::graphite), "Graphite");
}

} // namespace
} // namespace kelvra
