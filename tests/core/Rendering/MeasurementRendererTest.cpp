/*
 * Draws single measurements onto transparent images and judges the renderer only by the pixels it
 * leaves. Each test builds a measurement, passes it with a Scene to render, then finds the label
 * with pillPixels, which looks for opaque orange, or sums the alpha of a column with columnInk.
 * Expected label frames come from TextLayout::measure, so no test depends on the metrics of a
 * particular font. Positions are in image points and are multiplied by the zoom just before they
 * are compared with device pixels.
 */
#include "core/Rendering/MeasurementRenderer.h"

#include "core/Measurement/PinnedMeasurement.h"
#include "core/Text/TextLayout.h"

#include <QImage>
#include <QPainter>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace kelvra;

namespace {

// Both the colour given to the renderer and the one isPill searches for, so the two cannot drift
// apart.
constexpr RGBA8 orange{0xFF, 0x5A, 0x1F, 255};

// Conditions for one drawing. The zoom enlarges the canvas and the painter, while scale goes only
// to the renderer. Tests set fields with designated initialisers, which must follow the
// declaration order, so reordering these fields breaks their compilation.
struct Scene {
    double zoom = 1;
    Rect bounds{0, 0, 240, 130};
    MeasurementUnit unit = MeasurementUnit::points;
    double scale = 1;
    bool dimmed = false;
};

// The measurement drawn on a transparent canvas of 240 × 130 points seen at
// the scene's zoom.
QImage render(const PinnedMeasurement& measurement, const Scene& scene = {})
{
    // The canvas grows with the zoom, to 480 × 260 pixels at zoom 2, so the same 240 × 130 points
    // are always visible.
    QImage image(int(240 * scene.zoom), int(130 * scene.zoom), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scene.zoom, scene.zoom);
    // The renderer is told the zoom although the painter is already scaled: it needs the value to
    // keep lines and text at a constant screen size.
    const MeasurementRenderer renderer{orange, scene.scale, scene.unit, scene.zoom};
    renderer.draw(measurement, painter, scene.bounds, scene.dimmed);
    return image;
}

bool isPill(QRgb pixel)
{
    // Full alpha is required, so the translucent tint of a box and antialiased rim pixels do not
    // count. The tolerance of 2 per channel absorbs rounding.
    return qAlpha(pixel) == 255 && std::abs(qRed(pixel) - orange.r) <= 2 && std::abs(qGreen(pixel) - orange.g) <= 2 &&
           std::abs(qBlue(pixel) - orange.b) <= 2;
}

// The device pixels of opaque pill colour inside a region of image points:
// the pill without its antialiased rim (text is inside it).
QRect pillPixels(const QImage& image, const Rect& region, double zoom)
{
    // Rounding outwards keeps partly covered pixels in the search, and the intersection keeps
    // image.pixel within range when a region reaches past the canvas.
    const QRect area = QRectF(region.minX() * zoom, region.minY() * zoom, region.width() * zoom, region.height() * zoom)
                           .toAlignedRect() &
                       image.rect();
    // Starts null, and uniting a null rectangle with another gives the other. The result is a
    // bounding box, so gaps left by the text do not matter, but one stray match in the region
    // would widen it.
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isPill(image.pixel(x, y)))
                found |= QRect(x, y, 1, 1);
    return found;
}

// A label's frame as the renderer sizes it, at the given top-left corner.
Rect labelFrame(const QString& text, double zoom, Point topLeft)
{
    // The size of one screen unit in image points. At zoom 2 it is 0.5: the text is measured at
    // 5.5 and padded by 5 across and 1 down, which shows as 11, 10 and 2 on screen.
    const double s = 1 / zoom;
    const Size size = TextLayout::measure(text, 11 * s);
    return {topLeft, {size.width + 10 * s, size.height + 2 * s}};
}

Rect centredLabel(const QString& text, double zoom, Point centre)
{
    const Rect frame = labelFrame(text, zoom, {});
    return frame.offsetBy(centre.x - frame.width() / 2, centre.y - frame.height() / 2);
}

// The found pixels cover the frame (in points) up to its antialiased rim.
void expectPill(const QRect& found, const Rect& frame, double zoom)
{
    // A fatal assertion in a helper leaves only the helper, so the calling test carries on with
    // its next case.
    ASSERT_FALSE(found.isNull()) << "no label";
    EXPECT_NEAR(found.left(), frame.minX() * zoom, 1.0);
    // QRect::right() is the last column inside the rectangle, so one is added to get the edge that
    // maxX describes. The bottom needs the same.
    EXPECT_NEAR(found.right() + 1, frame.maxX() * zoom, 1.0);
    EXPECT_NEAR(found.top(), frame.minY() * zoom, 1.0);
    EXPECT_NEAR(found.bottom() + 1, frame.maxY() * zoom, 1.0);
}

// Adds up coverage over the rows from fromY up to but not including toY. A line that antialiasing
// splits over two rows, half in each, still sums to its thickness of 1.
double columnInk(const QImage& image, int x, int fromY, int toY)
{
    double ink = 0;
    for (int y = fromY; y < toY; ++y)
        ink += qAlpha(image.pixel(x, y)) / 255.0;
    return ink;
}

const Rect everywhere{0, 0, 240, 130};

// Leaves the other axis unmeasured: its rectangle is empty and its pixel count is 0.
// RayLabelsFlipAtTheBounds reads that count to tell the two directions apart.
PinnedMeasurement horizontalRay(const Rect& ray, std::int64_t pixels)
{
    return PinnedMeasurement::rays(QUuid::createUuid(), ray, Rect(ray.midX(), ray.minY(), 0, 0), pixels, 0);
}

PinnedMeasurement verticalRay(const Rect& ray, std::int64_t pixels)
{
    return PinnedMeasurement::rays(QUuid::createUuid(), Rect(ray.minX(), ray.midY(), 0, 0), ray, 0, pixels);
}

// The pixel counts are passed in and not derived from the rectangle, so a caller that changes the
// scale has to supply matching counts.
PinnedMeasurement area(const Rect& rect, std::int64_t widthPixels, std::int64_t heightPixels)
{
    return PinnedMeasurement::rect(QUuid::createUuid(), rect, widthPixels, heightPixels);
}

} // namespace

TEST(MeasurementRenderer, LinesTicksAndLabelsKeepTheirScreenSizeAtEveryZoom)
{
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        const double s = 1 / zoom;
        // The ray's rectangle is one point high, so its middle is at y 30.5. The label offset
        // further down is measured from there.
        const QImage image = render(horizontalRay(Rect(20, 30, 200, 1), 200), Scene{.zoom = zoom});

        // One screen pixel of line, away from ticks and label.
        EXPECT_NEAR(columnInk(image, int(60 * zoom), int(25 * zoom), int(35 * zoom)), 1.0, 0.05);
        // The left tick: 8 screen pixels long, in the column just inside x1.
        EXPECT_NEAR(columnInk(image, int(20 * zoom), int(20 * zoom), int(36 * zoom)), 8.0, 0.05);
        // Ticks must lie within the measured span. Row 31 crosses the tick, so any ink one pixel
        // to the left would mean that it sticks out past the ray's end.
        EXPECT_EQ(qAlpha(image.pixel(int(20 * zoom) - 1, int(31 * zoom))), 0);
        // The label 6 screen points below the line's middle, centred on it.
        const Rect frame = labelFrame(QStringLiteral("200 pt"), zoom, {});
        // The search region starts below the line and stops short of the ticks at x 20 and 220,
        // which would otherwise be taken for part of the pill.
        expectPill(pillPixels(image, Rect(30, 34, 180, 60), zoom),
                   frame.offsetBy(120 - frame.width() / 2, 30.5 + 6 * s), zoom);
    }
}

TEST(MeasurementRenderer, RectangleLabelShowsTheSizeInTheChosenUnitCentredInTheBox)
{
    // 200 × 100 points at scale 2, so 400 × 200 pixels.
    const struct {
        MeasurementUnit unit;
        QString text;
    } cases[] = {{MeasurementUnit::points, QStringLiteral("200 × 100 pt")},
                 {MeasurementUnit::pixels, QStringLiteral("400 × 200 px")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QImage image = render(area(Rect(20, 10, 200, 100), 400, 200), Scene{.unit = c.unit, .scale = 2});
        // The region is the box inset by 2 points, which leaves out the opaque outline. The
        // expected centre is (20 + 200 / 2, 10 + 100 / 2) = (120, 60).
        expectPill(pillPixels(image, Rect(22, 12, 196, 96), 1), centredLabel(c.text, 1, {120, 60}), 1);
    }
}

TEST(MeasurementRenderer, RectangleLabelGoesBelowThenAboveAndStaysInsideTheBounds)
{
    const QString text = QStringLiteral("20 × 10 pt");
    const Rect label = labelFrame(text, 1, {});
    // The box spans y 50 to 60 and the gap is 6, so a label below starts at 66 and one above ends
    // at 44. Sideways it is centred on the box, at x 110 in the first two cases. In the last two
    // the centres are 235 and 5, too near the edge for half a label, so the frame is pushed back
    // to end at 240 or start at 0.
    const struct {
        const char* name;
        Rect rect;
        Rect bounds;
        Point expectedTopLeft;
    } cases[] = {
        {"too small: below", {100, 50, 20, 10}, everywhere, {110 - label.width() / 2, 66}},
        {"below crosses the bounds: above",
         {100, 50, 20, 10},
         {0, 0, 240, 80},
         {110 - label.width() / 2, 44 - label.height()}},
        {"at the right edge: shifted left", {225, 50, 20, 10}, {0, 0, 240, 130}, {240 - label.width(), 66}},
        {"at the left edge: shifted right", {-5, 50, 20, 10}, {0, 0, 240, 130}, {0, 66}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = render(area(c.rect, 20, 10), Scene{.bounds = c.bounds});
        // The search area grows by 4 points on each side, less than the gap of 6, so it shows a
        // misplaced label without touching the outline.
        const Rect expected = labelFrame(text, 1, c.expectedTopLeft);
        // Close to the label, where the box's outline is not.
        expectPill(pillPixels(image, expected.insetBy(-4, -4).intersection(Rect(0, 0, 240, 130)), 1), expected, 1);
    }
}

TEST(MeasurementRenderer, RayLabelsFlipAtTheBounds)
{
    const Rect right = labelFrame(QStringLiteral("80 pt"), 1, {});
    const Rect across = labelFrame(QStringLiteral("200 pt"), 1, {});
    // The line's middle plus the gap of 6, which gives 96.5.
    const double below = 90.5 + 6;
    // With bounds ending at 100 a label starting at 96.5 does not fit and flips above. With bounds
    // from 80 to 100 it fits on neither side, and below wins. The vertical ray at 230.5 leaves 3.5
    // points after the gap before the edge at 240, so its label goes left.
    const struct {
        const char* name;
        PinnedMeasurement measurement;
        Rect bounds;
        Point expectedTopLeft;
    } cases[] = {
        {"horizontal, room below", horizontalRay({20, 90, 200, 1}, 200), everywhere, {120 - across.width() / 2, below}},
        {"horizontal near the bottom: above",
         horizontalRay({20, 90, 200, 1}, 200),
         {0, 0, 240, 100},
         {120 - across.width() / 2, 90.5 - 6 - across.height()}},
        {"horizontal, bounds lower than the label: below",
         horizontalRay({20, 90, 200, 1}, 200),
         {0, 80, 240, 20},
         {120 - across.width() / 2, below}},
        {"vertical, room on the right",
         verticalRay({10, 20, 1, 80}, 80),
         everywhere,
         {10.5 + 6, 60 - right.height() / 2}},
        {"vertical at the right edge: left",
         verticalRay({230, 20, 1, 80}, 80),
         everywhere,
         {230.5 - 6 - right.width(), 60 - right.height() / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = render(c.measurement, Scene{.bounds = c.bounds});
        const Rect expected = labelFrame(c.measurement.asRays()->horizontalPixels > 0 ? QStringLiteral("200 pt")
                                                                                      : QStringLiteral("80 pt"),
                                         1, c.expectedTopLeft);
        // Ticks are opaque too: look only where a label can be.
        const Rect search = expected.insetBy(-4, -4);
        expectPill(pillPixels(image, search, 1), expected, 1);
        // And not at the mirrored place.
        const Rect mirrored =
            c.measurement.asRays()->horizontalPixels > 0
                ? expected.offsetBy(0, 2 * (90.5 - expected.midY()))
                : expected.offsetBy(2 * (c.measurement.asRays()->vertical.midX() - expected.midX()), 0);
        // The mirrored frame is moved by twice the distance from its middle to the line, which
        // puts it equally far away on the other side. It is then shrunk by 2 points to keep clear
        // of its surroundings.
        EXPECT_TRUE(pillPixels(image, mirrored.insetBy(2, 2), 1).isNull());
    }
}

TEST(MeasurementRenderer, OneAxisRaysDrawOnlyTheMeasuredAxis)
{
    // The vertical rectangle has a real extent here, unlike the empty one from horizontalRay, so
    // only its pixel count of 0 marks the axis as unmeasured.
    const PinnedMeasurement rays =
        PinnedMeasurement::rays(QUuid::createUuid(), Rect(20, 30, 200, 1), Rect(120, 0, 1, 130), 200, 0);
    const QImage image = render(rays);
    EXPECT_GT(columnInk(image, 60, 25, 35), 0.9);
    // The vertical ray's column stays empty above the line and below the label.
    EXPECT_EQ(columnInk(image, 120, 0, 25), 0);
    EXPECT_EQ(columnInk(image, 120, 62, 130), 0);
}

TEST(MeasurementRenderer, DimmingFadesTintOutlineAndLinesButNotThePill)
{
    const PinnedMeasurement box = area(Rect(20, 10, 200, 100), 200, 100);
    const QImage normal = render(box);
    const QImage dimmed = render(box, Scene{.dimmed = true});

    // This point is inside the box but away from outline and label, so it shows the tint alone:
    // alpha of about 36, and about 25 when dimmed to 0.7 of that.
    EXPECT_NEAR(qAlpha(normal.pixel(40, 30)), 0.14 * 255, 1);
    EXPECT_NEAR(qAlpha(dimmed.pixel(40, 30)), 0.14 * 0.7 * 255, 1);
    // The outline, one pixel inside the box's left edge, over the tint.
    EXPECT_EQ(qAlpha(normal.pixel(20, 40)), 255);
    // Painting the outline at 0.7 over the dimmed tint of 0.14 × 0.7 = 0.098 leaves 0.3 of the
    // tint visible: 0.7294 in all, an alpha of about 186.
    EXPECT_NEAR(qAlpha(dimmed.pixel(20, 40)), (0.7 + 0.098 * 0.3) * 255, 1);
    EXPECT_EQ(qAlpha(normal.pixel(19, 40)), 0);

    const QRect pill = pillPixels(normal, Rect(22, 12, 196, 96), 1);
    EXPECT_EQ(pill, pillPixels(dimmed, Rect(22, 12, 196, 96), 1));
    // Two pixels in from the left is past the rim but still within the side padding of 5, so no
    // glyph can be hit.
    EXPECT_TRUE(isPill(dimmed.pixel(pill.left() + 2, pill.center().y())));

    const QImage line = render(horizontalRay(Rect(20, 30, 200, 1), 200), Scene{.dimmed = true});
    // The line is one pixel thick, so its summed coverage equals its opacity.
    EXPECT_NEAR(columnInk(line, 60, 25, 35), 0.7, 0.02);
}
