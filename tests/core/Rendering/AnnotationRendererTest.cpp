#include "core/Rendering/AnnotationRenderer.h"

#include "core/Annotations/Annotation.h"
#include "core/Annotations/AnnotationDocument.h"
#include "core/Measurement/PinnedMeasurement.h"
#include "core/Rendering/ChromeShadows.h"
#include "core/Rendering/SoftShadow.h"
#include "tests/support/ImageChecks.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace kelvra;

namespace {

constexpr RGBA8 black{0, 0, 0, 255};
constexpr RGBA8 red{255, 0, 0, 255};
constexpr RGBA8 yellow{255, 255, 0, 255};

AnnotationStyle styled(RGBA8 stroke, double width, std::optional<RGBA8> fill = std::nullopt, double opacity = 1)
{
    return AnnotationStyle{stroke, width, fill, 18, opacity};
}

QUuid newId() { return QUuid::createUuid(); }

QImage canvas(int width, int height, const QColor& fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Draws annotations onto the image seen at `zoom` device pixels per point.
void paint(QImage& image, const QList<Annotation>& annotations, double zoom = 1, const MosaicProvider& mosaic = {},
           const AnnotationRenderer& renderer = {})
{
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    renderer.draw(AnnotationDocument(annotations, 1), painter, mosaic);
}

// The ink of one column (or row) of a white canvas: how many pixels' worth
// of the drawing lies on it.
double columnInk(const QImage& image, int x)
{
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        ink += 1 - qGray(image.pixel(x, y)) / 255.0;
    return ink;
}

double rowInk(const QImage& image, int y)
{
    double ink = 0;
    for (int x = 0; x < image.width(); ++x)
        ink += 1 - qGray(image.pixel(x, y)) / 255.0;
    return ink;
}

double totalInk(const QImage& image)
{
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        ink += rowInk(image, y);
    return ink;
}

} // namespace

TEST(AnnotationRenderer, HighlighterMultipliesSoDarkPixelsStayDark)
{
    // Left half black, right half white; a yellow stroke across both.
    const auto highlight = [](RGBA8 color, double opacity) {
        QImage image = canvas(100, 40, Qt::white);
        {
            QPainter painter(&image);
            painter.fillRect(0, 0, 50, 40, Qt::black);
        }
        paint(image, {Annotation::highlighter(
                         PathShape{newId(), {{10, 20}, {50, 20}, {90, 20}}, styled(color, 3, std::nullopt, opacity)})});
        return image;
    };
    const QImage opaque = highlight(yellow, 1);
    EXPECT_EQ(opaque.pixelColor(30, 20), QColor(0, 0, 0));
    // Over white: yellow at half strength.
    const auto halfYellow = [](const QColor& c) {
        return c.red() == 255 && c.green() == 255 && std::abs(c.blue() - 128) <= 1;
    };
    EXPECT_TRUE(halfYellow(opaque.pixelColor(70, 20)));
    // Four times the width (12), square caps reaching 6 beyond the last point.
    int tinted = 0;
    for (int y = 0; y < 40; ++y)
        tinted += opaque.pixelColor(70, y).blue() < 200;
    EXPECT_EQ(tinted, 12);
    EXPECT_TRUE(halfYellow(opaque.pixelColor(95, 20)));
    EXPECT_EQ(opaque.pixelColor(97, 20), QColor(255, 255, 255));

    // The colour's own alpha is ignored; the style's opacity is not.
    EXPECT_EQ(highlight(RGBA8{255, 255, 0, 40}, 1), opaque);
    const QImage faded = highlight(yellow, 0.5);
    EXPECT_EQ(faded.pixelColor(30, 20), QColor(0, 0, 0));
    EXPECT_NEAR(faded.pixelColor(70, 20).blue(), 191, 1);
}

TEST(AnnotationRenderer, ArrowHeadsGrowWithTheWidthAndCoverTheShaft)
{
    // A horizontal arrow from x 10 to the tip at x 110: a head h long with a
    // base 2k wide; the shaft is w wide before the head.
    const struct {
        double width;
        double headLength;
        double headWidth;
    } cases[] = {{1, 10, 16}, {3, 12, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        QImage image = canvas(130, 100, Qt::white);
        paint(image, {Annotation::arrow(LineShape{newId(), {10, 50}, {110, 50}, styled(black, c.width)})});
        const double base = 110 - c.headLength;
        EXPECT_NEAR(columnInk(image, 60), c.width, 0.05);
        EXPECT_NEAR(columnInk(image, int(base) - 3), c.width, 0.05);
        // Just past the base the head is almost its full width; it narrows
        // linearly to the tip.
        for (const double x : {base + 0.5, base + c.headLength / 2 + 0.5}) {
            const double expected = c.headWidth * (110 - x) / c.headLength;
            EXPECT_NEAR(columnInk(image, int(x)), expected, 0.2) << "at x " << x;
        }
        EXPECT_NEAR(columnInk(image, 111), 0, 0.01);
    }
}

TEST(AnnotationRenderer, DegenerateStrokes)
{
    // A zero-length line still draws a round dot; an arrow of half a point or
    // less draws nothing; a one-point pen stroke is a dot, a one-point
    // highlighter a square.
    const struct {
        const char* name;
        Annotation annotation;
        double expectedInk;
    } cases[] = {
        {"zero-length line", Annotation::line(LineShape{newId(), {30, 30}, {30, 30}, styled(black, 10)}), M_PI * 25},
        {"arrow of 0.5", Annotation::arrow(LineShape{newId(), {30, 30}, {30.5, 30}, styled(black, 10)}), 0},
        {"arrow of 0.6", Annotation::arrow(LineShape{newId(), {30, 30}, {30.6, 30}, styled(black, 1)}), 0.5 * 10 * 16},
        {"one-point pen", Annotation::pen(PathShape{newId(), {{30, 30}}, styled(black, 10)}), M_PI * 25},
        {"one-point highlighter", Annotation::highlighter(PathShape{newId(), {{30, 30}}, styled(black, 5)}),
         20 * 20 * 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = canvas(60, 60, Qt::white);
        paint(image, {c.annotation});
        EXPECT_NEAR(totalInk(image), c.expectedInk, std::max(2.0, c.expectedInk * 0.03));
    }
}

// A long stroke painted tile by tile, each under a clip of its own (as the
// editor repaints what a pointer touched), is stroked only near the tile
// until the stroke has been drawn whole, and from the outline kept then
// after: every tile must look as it does in the stroke painted whole, where
// the stroke crosses itself and at its square or round caps too.
TEST(AnnotationRenderer, StrokesPaintedTileByTileMatchTheWholeStroke)
{
    QList<Point> loop;
    for (int i = 0; i <= 90; ++i)
        loop.append({40 + (20 + i / 9.0) * std::cos(i / 10.0), 35 + 18 * std::sin(i / 10.0)});
    const Annotation strokes[] = {Annotation::highlighter(PathShape{newId(), loop, styled(yellow, 4)}),
                                  Annotation::pen(PathShape{newId(), loop, styled(red, 5, std::nullopt, 0.6)})};
    const auto paintTiled = [](const Annotation& stroke) {
        QImage tiled = canvas(170, 150, QColor(90, 140, 200));
        QPainter painter(&tiled);
        for (int y = 0; y < tiled.height(); y += 13)
            for (int x = 0; x < tiled.width(); x += 17) {
                painter.save();
                painter.setClipRect(QRect(x, y, 17, 13));
                painter.scale(2, 2);
                AnnotationRenderer().draw(stroke, painter);
                painter.restore();
            }
        painter.end();
        return tiled;
    };
    for (const Annotation& stroke : strokes) {
        SCOPED_TRACE(int(stroke.kind()));
        const QImage nearOnly = paintTiled(stroke);
        EXPECT_FALSE(stroke.strokeOutlineCache().holds(2)) << "a tile keeps no outline of the whole";
        QImage whole = canvas(170, 150, QColor(90, 140, 200));
        paint(whole, {stroke}, 2);
        EXPECT_TRUE(stroke.strokeOutlineCache().holds(2));
        EXPECT_EQ(test::unequalPixels(whole, nearOnly), 0);
        EXPECT_EQ(test::unequalPixels(whole, paintTiled(stroke)), 0);
    }
}

TEST(AnnotationRenderer, SmoothPathRunsThroughMidpoints)
{
    EXPECT_TRUE(AnnotationRenderer::smoothPath({}).isEmpty());

    // Qt drops a line to the point it stands on; the renderer draws the
    // caps of such a stroke itself.
    const QPainterPath dot = AnnotationRenderer::smoothPath({{5, 6}});
    ASSERT_EQ(dot.elementCount(), 1);
    EXPECT_EQ(QPointF(dot.elementAt(0)), QPointF(5, 6));
    const QPainterPath two = AnnotationRenderer::smoothPath({{5, 6}, {9, 6}});
    ASSERT_EQ(two.elementCount(), 2);
    EXPECT_TRUE(two.elementAt(1).isLineTo());

    // p0, a quadratic curve to the midpoint of p1 and p2 with control p1
    // (Qt keeps it as the equivalent cubic), then a line to p2.
    const Point p0{0, 0}, p1{30, 0}, p2{30, 30};
    const QPainterPath three = AnnotationRenderer::smoothPath({p0, p1, p2});
    ASSERT_EQ(three.elementCount(), 5);
    EXPECT_TRUE(three.elementAt(0).isMoveTo());
    EXPECT_TRUE(three.elementAt(1).isCurveTo());
    const QPointF mid(30, 15);
    EXPECT_EQ(QPointF(three.elementAt(1)), QPointF(20, 0)); // p0 + 2/3 (p1 - p0)
    EXPECT_EQ(QPointF(three.elementAt(2)), mid + 2.0 / 3 * (QPointF(30, 0) - mid));
    EXPECT_EQ(QPointF(three.elementAt(3)), mid);
    EXPECT_TRUE(three.elementAt(4).isLineTo());
    EXPECT_EQ(QPointF(three.elementAt(4)), QPointF(30, 30));
}

TEST(AnnotationRenderer, CornerRadiusIsClampedToHalfTheShorterSide)
{
    // 80 × 20 with radius 50: drawn as a stadium (radius 10 at every corner),
    // not stretched into an ellipse by separate horizontal and vertical limits.
    QImage image = canvas(100, 40, Qt::white);
    paint(image, {Annotation::rect(RectShape{newId(), {10, 10, 80, 20}, styled(black, 0.01, black), 50})});
    EXPECT_EQ(image.pixelColor(22, 10), QColor(Qt::black)); // flat top edge
    EXPECT_EQ(image.pixelColor(78, 29), QColor(Qt::black)); // flat bottom edge
    EXPECT_LT(qGray(image.pixel(10, 20)), 30);              // the round end reaches the side
    EXPECT_EQ(image.pixelColor(11, 11), QColor(Qt::white)); // corners are cut
    EXPECT_EQ(image.pixelColor(88, 28), QColor(Qt::white));
}

TEST(AnnotationRenderer, OpacityAppliesToFillAndStrokeEachSoTheirOverlapIsDarker)
{
    QImage image = canvas(60, 60, Qt::white);
    paint(image, {Annotation::rect(RectShape{newId(), {10, 10, 40, 40}, styled(black, 4, black, 0.5), 0})});
    const int fillOnly = qGray(image.pixel(30, 30));
    const int strokeOnly = qGray(image.pixel(9, 30));
    const int both = qGray(image.pixel(11, 30));
    EXPECT_NEAR(fillOnly, 128, 1);
    EXPECT_NEAR(strokeOnly, 128, 1);
    EXPECT_NEAR(both, 64, 1);
}

TEST(AnnotationRenderer, CounterIsADiscWithAWhiteRingAndACentredNumber)
{
    // Font size 30: radius 24 around (40, 40).
    QImage image = canvas(80, 80, Qt::black);
    AnnotationStyle style = styled(RGBA8{0, 0, 255, 255}, 3);
    style.fontSize = 30;
    paint(image, {Annotation::counter(CounterShape{newId(), {40, 40}, 7, style})});
    EXPECT_EQ(image.pixelColor(40 - 23, 40), QColor(Qt::white)); // the ring, 0 to 2 inside the rim
    EXPECT_EQ(image.pixelColor(40 - 18, 40), QColor(0, 0, 255)); // the disc
    EXPECT_EQ(image.pixelColor(40 - 25, 40), QColor(Qt::black)); // outside
    QRect number;
    for (int y = 28; y < 52; ++y)
        for (int x = 28; x < 52; ++x)
            if (qRed(image.pixel(x, y)) > 128)
                number |= QRect(x, y, 1, 1);
    ASSERT_FALSE(number.isNull());
    EXPECT_NEAR(number.left() + number.width() / 2.0, 40, 1.5);
    EXPECT_NEAR(number.top() + number.height() / 2.0, 40, 2);
    // Type of size 26.4: a digit some 19 points tall.
    EXPECT_NEAR(number.height(), 26.4 * 0.72, 2);
}

TEST(AnnotationRenderer, MosaicPictureCoversOnlyTheClippedPartOfAShapeOffTheImage)
{
    // A mosaic half off the left edge of a 100 × 100 point picture at scale
    // 2: its picture is the inside half only, 50 × 40 points (100 × 80
    // pixels), blue on its left half, red on its right.
    const Rect shapeRect(-50, 20, 100, 40);
    QImage picture(100, 80, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(0, 0, 50, 80, Qt::blue);
    const auto provider = [&](const MosaicShape&) { return std::optional(MosaicPicture{picture, {0, 20, 50, 40}}); };

    QImage image = canvas(200, 200, Qt::white);
    paint(image, {Annotation::mosaic(MosaicShape{newId(), shapeRect, MosaicMode::pixelate, 5})}, 2, provider);
    EXPECT_EQ(image.pixelColor(20, 60), QColor(Qt::blue)); // 10 points in: the picture's left half
    EXPECT_EQ(image.pixelColor(80, 60), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(110, 60), QColor(Qt::white)); // right of the shape
    EXPECT_EQ(image.pixelColor(20, 130), QColor(Qt::white)); // below it

    // A picture reaching beyond the shape is cut to it.
    const auto wide = [&](const MosaicShape&) { return std::optional(MosaicPicture{picture, {0, 0, 80, 100}}); };
    QImage clipped = canvas(200, 200, Qt::white);
    paint(clipped, {Annotation::mosaic(MosaicShape{newId(), shapeRect, MosaicMode::pixelate, 5})}, 2, wide);
    EXPECT_EQ(clipped.pixelColor(100, 60), QColor(Qt::white));
    EXPECT_EQ(clipped.pixelColor(20, 30), QColor(Qt::white));
    EXPECT_NE(clipped.pixelColor(20, 60), QColor(Qt::white));

    // Without a picture: a translucent grey block.
    QImage grey = canvas(200, 200, Qt::white);
    paint(grey, {Annotation::mosaic(MosaicShape{newId(), {10, 10, 20, 20}, MosaicMode::blur, 5})}, 2,
          [](const MosaicShape&) { return std::optional<MosaicPicture>(); });
    EXPECT_NEAR(qGray(grey.pixel(40, 40)), 0.4 * 255 + 0.6 * 127.5, 1.5);
}

TEST(AnnotationRenderer, DrawsInDocumentOrderAndMeasuresOnlyWithAMeasurementRenderer)
{
    const Annotation under = Annotation::rect(RectShape{newId(), {10, 10, 30, 30}, styled(red, 1, red), 0});
    const Annotation over = Annotation::ellipse(RectShape{newId(), {20, 20, 30, 30}, styled(black, 1, black), 0});
    const Annotation measure = Annotation::measure(PinnedMeasurement::rect(newId(), Rect(50, 50, 40, 40), 40, 40));

    QImage image = canvas(100, 100, Qt::white);
    paint(image, {under, over, measure});
    EXPECT_EQ(image.pixelColor(35, 35), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(70, 52), QColor(Qt::white)); // no measurement renderer

    const AnnotationRenderer withMeasurement{MeasurementRenderer{red, 1, MeasurementUnit::pixels, 1},
                                             Rect(0, 0, 100, 100)};
    QImage measured = canvas(100, 100, Qt::white);
    paint(measured, {measure}, 1, {}, withMeasurement);
    EXPECT_EQ(measured.pixelColor(50, 70), QColor(Qt::red)); // its outline, just inside the box
}

TEST(AnnotationRenderer, SelectionChromeKeepsItsScreenSizeAndDrawsOnlyWhatIsGiven)
{
    const QColor grey(128, 128, 128);
    const QColor accent(0, 0, 255);
    const auto chrome = [&](double zoom, std::optional<Rect> box, std::vector<Point> handles) {
        QImage image = canvas(int(100 * zoom), int(100 * zoom), grey);
        QPainter painter(&image);
        painter.scale(zoom, zoom);
        AnnotationRenderer::drawSelectionChrome(box, handles, 1 / zoom, accent, painter);
        return image;
    };
    const Rect box(20, 20, 60, 40);
    const std::vector<Point> corners{{20, 20}, {80, 20}, {80, 60}, {20, 60}};

    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        const QImage full = chrome(zoom, box, corners);
        const auto at = [zoom](double x, double y) { return QPoint(int(x * zoom), int(y * zoom)); };
        // A white handle 7 screen pixels across, whatever the zoom.
        EXPECT_EQ(full.pixelColor(at(80, 60)), QColor(Qt::white));
        int across = 0;
        for (int x = at(80, 60).x() - 6; x <= at(80, 60).x() + 6; ++x)
            across += qGray(full.pixel(x, at(80, 60).y())) >= 240;
        EXPECT_NEAR(across, 6, 1);
        // The frame: one screen pixel of accent (straddling two rows), with
        // a shadow beside it.
        const QColor frame = full.pixelColor(at(50, 20));
        EXPECT_GT(frame.blue() - frame.red(), 100);
        EXPECT_LT(qGray(full.pixel(at(50, 20).x(), at(50, 20).y() - 2)), 122);
        EXPECT_EQ(full.pixelColor(at(50, 40)), grey);
    }

    const QImage handlesOnly = chrome(1, std::nullopt, corners);
    EXPECT_EQ(handlesOnly.pixelColor(50, 20), grey);
    EXPECT_EQ(handlesOnly.pixelColor(20, 20), QColor(Qt::white));
    const QImage boxOnly = chrome(1, box, {});
    EXPECT_GT(boxOnly.pixelColor(50, 20).blue() - boxOnly.pixelColor(50, 20).red(), 100);
    EXPECT_NE(boxOnly.pixelColor(22, 22), QColor(Qt::white));
}

TEST(AnnotationRenderer, FrameShadowCastInPartsMatchesTheShadowOfTheWhole)
{
    // The frame's shadow is cast side by side; where the parts meet it must
    // show neither a seam nor a doubled corner. A larger frame whose sides
    // lie as the first's within their pixels takes the first one's sprites,
    // its edges drawn out for the first: its longer edges need more pieces.
    for (const double zoom : {0.5, 1.0, 2.0}) {
        for (const Rect& box : {Rect(20.3, 30.7, 100, 60), Rect(20.3, 30.7, 131, 84)}) {
            SCOPED_TRACE(testing::Message() << zoom << ", " << box.width() << " wide");
            QImage parts = canvas(350, 250, QColor(128, 128, 128));
            QImage whole = parts.copy();
            {
                QPainter painter(&parts);
                painter.scale(zoom, zoom);
                AnnotationRenderer::drawSelectionChrome(box, {}, 1 / zoom, Qt::white, painter);
            }
            {
                QPainter painter(&whole);
                painter.scale(zoom, zoom);
                painter.setRenderHint(QPainter::Antialiasing);
                QPainterPath frame;
                frame.addRect(box.toQRectF());
                const QPen pen(Qt::white, 1 / zoom, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                SoftShadow{{0, 0}, 3 / zoom, QColor::fromRgbF(0, 0, 0, 0.6f)}.paint(
                    painter, box.insetBy(-1 / zoom, -1 / zoom),
                    [&](QPainter& layerPainter) { layerPainter.strokePath(frame, pen); });
            }
            int worst = 0;
            for (int y = 0; y < parts.height(); ++y)
                for (int x = 0; x < parts.width(); ++x)
                    worst = std::max(worst, std::abs(qGray(parts.pixel(x, y)) - qGray(whole.pixel(x, y))));
            EXPECT_LE(worst, 3);
        }
    }
}

TEST(AnnotationRenderer, RepaintedChromeBlursNothingNewAndItsHandlesMatchTheirOwnShadow)
{
    const QColor grey(128, 128, 128);
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        const auto draw = [&](const std::optional<Rect>& box, const std::vector<Point>& handles) {
            QImage image = canvas(int(300 * zoom), int(200 * zoom), grey);
            QPainter painter(&image);
            painter.scale(zoom, zoom);
            AnnotationRenderer::drawSelectionChrome(box, handles, 1 / zoom, Qt::white, painter);
            return image;
        };
        const Rect box(20.25, 30.5, 100, 60);
        draw(box, {box.origin, Point(box.maxX(), box.maxY())});
        const int blurs = ChromeShadows::blurCount();
        // The same frame again, then wider, moved by whole points and with
        // other handles on the same eighths of a pixel: nothing is blurred.
        draw(box, {box.origin});
        draw(Rect(41.25, 50.5, 177, 93), {Point(41.25, 50.5), Point(218.25, 50.5)});
        EXPECT_EQ(ChromeShadows::blurCount(), blurs);

        // A handle drawn from its sprite against its disc over the shadow it
        // casts, drawn whole; at eighths of a pixel, where sprites are made.
        const Point at(70.375, 60.625);
        const QImage sprite = draw(std::nullopt, {at});
        QImage whole = canvas(int(300 * zoom), int(200 * zoom), grey);
        {
            QPainter painter(&whole);
            painter.scale(zoom, zoom);
            painter.setRenderHint(QPainter::Antialiasing);
            const double radius = 7 / zoom / 2; // 7 screen points across
            QPainterPath disc;
            disc.addEllipse(QPointF(at.x, at.y), radius, radius);
            SoftShadow{{0, 0}, 3 / zoom, QColor::fromRgbF(0, 0, 0, 0.6f)}.paint(
                painter, Rect(at.x - radius, at.y - radius, 2 * radius, 2 * radius),
                [&](QPainter& layerPainter) { layerPainter.fillPath(disc, Qt::white); });
            painter.strokePath(disc, QPen(QColor::fromRgbF(0, 0, 0, 0.25f), 0.5 / zoom));
        }
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                worst = std::max(worst, std::abs(qGray(sprite.pixel(x, y)) - qGray(whole.pixel(x, y))));
        // Qt smooths the edge of a small circle filled under a scale a trace
        // differently from the same circle filled at its device size.
        EXPECT_LE(worst, zoom == 1 ? 3 : 10);
    }
}

TEST(AnnotationRenderer, ChromeLandsOnTheSameDevicePixelsWhateverPartOfTheScaleThePixelRatioHolds)
{
    // The chrome's pieces are laid down in device pixels: a device with a
    // pixel ratio gets what a plain one scaled as much gets.
    const Rect box(20.3, 30.7, 100, 60);
    const std::vector<Point> handles{box.origin, Point(box.maxX(), box.midY()), Point(box.midX(), box.maxY())};
    for (const double ratio : {1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const double zoom = 1.25;
        QImage plain = canvas(int(200 * ratio), int(150 * ratio), QColor(90, 120, 150));
        QImage withRatio = plain.copy();
        withRatio.setDevicePixelRatio(ratio);
        {
            QPainter painter(&plain);
            painter.scale(ratio * zoom, ratio * zoom);
            AnnotationRenderer::drawSelectionChrome(box, handles, 1 / zoom, Qt::white, painter);
        }
        {
            QPainter painter(&withRatio);
            painter.scale(zoom, zoom);
            AnnotationRenderer::drawSelectionChrome(box, handles, 1 / zoom, Qt::white, painter);
        }
        withRatio.setDevicePixelRatio(1);
        EXPECT_EQ(withRatio, plain);
    }
}

TEST(AnnotationRenderer, HandlesNearEachOtherShowEveryRingOverEveryDisc)
{
    // A tiny selection's handles overlap: a handle drawn after another must
    // not cover that one's ring with its disc or shadow.
    const QColor grey(128, 128, 128);
    const std::vector<Point> handles{{40, 40}, {44, 40}, {40, 43}};
    QImage chrome = canvas(100, 100, grey);
    {
        QPainter painter(&chrome);
        AnnotationRenderer::drawSelectionChrome(std::nullopt, handles, 1, Qt::white, painter);
    }
    QImage inTurn = canvas(100, 100, grey);
    {
        QPainter painter(&inTurn);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = 3.5;
        const auto disc = [&](Point at) {
            QPainterPath path;
            path.addEllipse(QPointF(at.x, at.y), radius, radius);
            return path;
        };
        for (const Point& at : handles)
            SoftShadow{{0, 0}, 3, QColor::fromRgbF(0, 0, 0, 0.6f)}.paint(
                painter, Rect(at.x - radius, at.y - radius, 2 * radius, 2 * radius),
                [&](QPainter& layerPainter) { layerPainter.fillPath(disc(at), Qt::white); });
        for (const Point& at : handles)
            painter.strokePath(disc(at), QPen(QColor::fromRgbF(0, 0, 0, 0.25f), 0.5));
    }
    int worst = 0;
    for (int y = 0; y < chrome.height(); ++y)
        for (int x = 0; x < chrome.width(); ++x)
            worst = std::max(worst, std::abs(qGray(chrome.pixel(x, y)) - qGray(inTurn.pixel(x, y))));
    EXPECT_LE(worst, 3);
}

TEST(AnnotationRenderer, AStrokedOutlineIsKeptWithTheAnnotationUntilItOrTheZoomChanges)
{
    const QList<Point> wave{{10, 40}, {30, 10}, {50, 60}, {70, 15}, {90, 45}};
    const Annotation pen = Annotation::pen(PathShape{newId(), wave, styled(red, 6)});
    const Annotation copy = pen; // as an undo snapshot holds it
    int made = 0;
    const auto counting = [&] {
        ++made;
        return QPainterPath();
    };
    const auto outlineAt = [&](const Annotation& annotation, double zoom) {
        return annotation.strokeOutlineCache().outline(zoom, counting);
    };

    // Drawing fills the cache; the copy shares it, so neither strokes again.
    QImage first = canvas(100, 70, Qt::white);
    paint(first, {pen});
    outlineAt(copy, 1);
    EXPECT_EQ(made, 0) << "the drawing left its outline for scale 1";
    QImage again = canvas(100, 70, Qt::white);
    paint(again, {copy});
    EXPECT_EQ(again, first) << "the kept outline draws what stroking drew";

    // Another zoom strokes anew, at that zoom's precision.
    QImage twice = canvas(200, 140, Qt::white);
    paint(twice, {pen}, 2);
    QImage fresh = canvas(200, 140, Qt::white);
    paint(fresh, {Annotation::pen(PathShape{newId(), wave, styled(red, 6)})}, 2);
    EXPECT_EQ(twice, fresh);
    outlineAt(pen, 2);
    EXPECT_EQ(made, 0);

    // A changed annotation is a new value with nothing kept.
    const Annotation moved = pen.moved({5, 0});
    outlineAt(moved, 2);
    EXPECT_EQ(made, 1);
}

namespace {

// The largest difference of any channel of any pixel, and how many pixels
// differ at all.
struct Difference {
    int largest = 0;
    int pixels = 0;
};

Difference difference(const QImage& a, const QImage& b)
{
    Difference found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int largest = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            found.largest = std::max(found.largest, largest);
            found.pixels += largest > 0;
        }
    return found;
}

// A picture with something different under every pixel.
QImage busyPicture(int width, int height, double ratio)
{
    QImage picture(int(width * ratio), int(height * ratio), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y) % 256));
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace

// How much of a pixel (device pixel `x`, `y` under `toDevice`, which
// scales by `scale`) lies within `reach` of the outline of a rectangle with
// corners of `radius`: the area a round pen twice `reach` wide covers along
// it, sampled 16 × 16 where its edge passes.
double penCoverage(const QTransform& toDevice, double scale, const Rect& box, double radius, double reach, int x, int y)
{
    const QTransform toPoints = toDevice.inverted();
    const Point centre(box.midX(), box.midY());
    const double halfWidth = box.width() / 2 - radius, halfHeight = box.height() / 2 - radius;
    // How far beyond the pen's reach a point lies (negative within).
    const auto beyond = [&](const QPointF& p) {
        const double qx = std::abs(p.x() - centre.x) - halfWidth, qy = std::abs(p.y() - centre.y) - halfHeight;
        const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
        return std::abs(outside - radius) - reach;
    };
    const double middle = beyond(toPoints.map(QPointF(x + 0.5, y + 0.5)));
    if (std::abs(middle) * scale > 0.75)
        return middle < 0 ? 1 : 0;
    constexpr int samples = 16;
    int inside = 0;
    for (int i = 0; i < samples; ++i)
        for (int j = 0; j < samples; ++j)
            inside += beyond(toPoints.map(QPointF(x + (i + 0.5) / samples, y + (j + 0.5) / samples))) <= 0;
    return double(inside) / (samples * samples);
}

// A rectangle's stroke is drawn as the area its round pen covers, not
// through Qt's stroker: every pixel must be covered as much as the pen
// reaches into it, within antialiasing's and the sampling's rounding. Every
// width of the slider, sharp, slightly and fully rounded corners, at zooms
// and pixel ratios off whole pixels; a rectangle thinner than its pen, one
// of no width and one of no size (a click), which leave no hole.
TEST(AnnotationRenderer, ARectanglesStrokeCoversWhatItsRoundPenReaches)
{
    const auto largestMiss = [](const Rect& rect, double radius, double width, double zoom, double ratio) {
        QImage drawn = canvas(int(110 * ratio), int(95 * ratio), Qt::white);
        drawn.setDevicePixelRatio(ratio);
        QPainter painter(&drawn);
        painter.scale(zoom, zoom);
        AnnotationRenderer{}.draw(Annotation::rect(RectShape{newId(), rect, styled(black, width), radius}), painter);
        const QTransform toDevice = painter.combinedTransform();
        painter.end();
        const Rect box = rect.standardized();
        const double r = std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2);
        double largest = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const double ink = 1 - qGray(drawn.pixel(x, y)) / 255.0;
                largest =
                    std::max(largest, std::abs(ink - penCoverage(toDevice, zoom * ratio, box, r, width / 2, x, y)));
            }
        return largest;
    };
    struct Place {
        Rect rect;
        double zoom;
        double ratio;
    };
    const Place places[] = {
        {Rect(10.3, 12.6, 80.45, 61.2), 1, 1},
        {Rect(12, 9.5, 70, 55.25), 1.37, 1},
        {Rect(90.2, 70.1, -72.6, -50.3), 1, 2},
        {Rect(11.7, 10.1, 75.1, 58.9), 1.37, 2},
    };
    for (const Place& place : places) {
        for (const double radius : {0.0, 3.0, 100.0}) {
            for (int width = 1; width <= 20; width += place.ratio == 1 ? 1 : 3) {
                SCOPED_TRACE(testing::Message() << width << " wide, radius " << radius << ", zoom " << place.zoom
                                                << ", ratio " << place.ratio);
                EXPECT_LE(largestMiss(place.rect, radius, width, place.zoom, place.ratio), 0.2);
            }
        }
    }
    const struct {
        const char* name;
        Rect rect;
        double radius;
        double width;
    } narrow[] = {
        {"thinner than the pen", Rect(20.5, 15, 6, 50), 0, 12},
        {"rounded, thinner than the pen", Rect(20.5, 15, 50, 7.5), 4, 9},
        {"no width", Rect(30, 20, 0, 40), 0, 6},
        {"no size", Rect(40.3, 30.6, 0, 0), 0, 10},
    };
    for (const auto& c : narrow) {
        for (const double ratio : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << c.name << ", ratio " << ratio);
            EXPECT_LE(largestMiss(c.rect, c.radius, c.width, 1.37, ratio), 0.2);
        }
    }
}

// Put together from a sprite, a rectangle's stroke shows what filling its
// outline shows, but for a level of rounding: wherever its sides fall
// within their pixels, at pixel ratios 1 and 2, translucent or under the
// painter's opacity, and cut by a clip across its sides and corners.
TEST(AnnotationRenderer, ARectanglesStrokeFromItsSpriteShowsWhatFillingItsOutlineShows)
{
    struct Case {
        Rect rect;
        double width;
        double radius;
        double zoom;
        double ratio;
        RGBA8 color;
        double opacity;
        std::optional<QRect> clip;
    };
    const Case cases[] = {
        {Rect(10, 8, 80, 60), 3, 0, 1, 1, {30, 120, 255, 255}, 1, {}},
        {Rect(10.3, 7.6, 80.45, 61.2), 7, 0, 1.37, 1, {30, 120, 255, 255}, 1, {}},
        {Rect(12.5, 9.25, 70, 55.5), 12, 9, 0.75, 2, {200, 40, 10, 255}, 1, {}},
        {Rect(10.1, 8.9, 77.7, 66.6), 1, 0, 2.5, 2, {30, 120, 255, 140}, 1, QRect(20, 40, 90, 50)},
        {Rect(20, 10, 80, 70), 20, 20, 1.6, 1, {30, 120, 255, 255}, 0.6, QRect(0, 60, 200, 37)},
        {Rect(90, 80, -60, -66.3), 4.5, 2, 1.1, 2, {250, 250, 0, 200}, 0.8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide at zoom " << c.zoom << ", ratio " << c.ratio);
        const QImage picture = busyPicture(220, 180, c.ratio);
        const auto setUp = [&](QPainter& painter) {
            if (c.clip)
                painter.setClipRect(*c.clip);
            painter.scale(c.zoom, c.zoom);
        };
        const QColor color(c.color.r, c.color.g, c.color.b, c.color.a);
        const Rect box = c.rect.standardized();
        QImage drawn = picture.copy();
        {
            QPainter painter(&drawn);
            setUp(painter);
            painter.setOpacity(c.opacity);
            EXPECT_TRUE(ChromeShadows::paintRoundedFrame(painter, c.rect, c.radius, c.width, color));
        }
        // The outline filled into a layer, laid down at the opacity.
        QImage layer(picture.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        layer.setDevicePixelRatio(c.ratio);
        {
            QPainter painter(&layer);
            setUp(painter);
            painter.setRenderHint(QPainter::Antialiasing);
            const double device = c.zoom * c.ratio;
            painter.scale(1 / device, 1 / device);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillPath(ChromeShadows::roundedFrameOutline(QRectF(box.minX() * device, box.minY() * device,
                                                                       box.width() * device, box.height() * device),
                                                                c.radius * device, c.width * device, 0.1),
                             color);
        }
        QImage expected = picture.copy();
        {
            QPainter painter(&expected);
            painter.setOpacity(c.opacity);
            painter.drawImage(QPointF(0, 0), layer);
        }
        const Difference found = difference(drawn, expected);
        EXPECT_LE(found.largest, 1);
        EXPECT_GT(difference(drawn, picture).pixels, 100) << "the stroke shows";
    }
}
