/*
 * Draws the same overlay by two routes and demands that no pixel differ: direct writes against the
 * painter, the crosshair laid with the picture against its own layers, and a hole's edges drawn in
 * parts against whole paths. The overlay tests build an Overlay over a varied picture, stage a
 * pointer and perhaps a hole, settle the chrome and only then render. Partial repaints start from
 * a white buffer, so that a pixel left alone inside the repainted region shows up in the
 * comparison.
 */
#include "app/Capture/PicturePixels.h"

#include "app/Capture/DimView.h"
#include "app/Capture/HoleEdges.h"
#include "core/Measurement/PinnedMeasurement.h"
#include "tests/app/Capture/OverlayHarness.h"
#include "tests/support/ImageChecks.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QUuid>

#include <functional>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// A display of varied pixels: every channel value turns up, so that a blend
// rounding one of them differently shows.
DisplaySnapshot variedSnapshot(double scale = 1)
{
    DisplaySnapshot snapshot = makeSnapshot(topLeftFrame(640, 400), scale);
    QImage& image = snapshot.image;
    for (int y = 0; y < image.height(); ++y) {
        // The snapshot's image holds 32 bits a pixel, premultiplied. qRgb gives full alpha, with
        // which premultiplied and plain values are the same, so the values can be written as they
        // are.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The factors of x, 7, 3 and 1, share no divisor with 256, so within 256 pixels of a row
        // each channel takes all 256 values. On the first row red goes 0, 7, 14 up to 252 and then
        // wraps to 3.
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x * 7 + y) & 0xff, (x * 3 + y * 5) & 0xff, (x + y * 11) & 0xff);
    }
    return snapshot;
}

// The overlay as it shows, its layers writing the pixels themselves or
// leaving it all to the painter; only `area` (points) repainted when given,
// over what the buffer held.
QImage rendered(Overlay& overlay, bool directWrites, const QColor& before = Qt::black, const QRegion& area = {})
{
    PicturePixels::setDirectWrites(directWrites);
    const double scale = overlay.snapshot.scale;
    // The image is sized in device pixels: a container of 640 × 400 points at scale 1.5 needs 960
    // × 600. The ratio set next lets the overlay go on drawing in points.
    QImage image(overlay.container.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(before);
    // QWidget::render takes an empty region to mean the whole widget, so leaving area out gives a
    // full repaint.
    overlay.container.render(&image, QPoint(), area);
    // The switch is global and outlives this call, so it goes back on before anything else draws.
    PicturePixels::setDirectWrites(true);
    return image;
}

const CornerRadii ten{10, 10, 10, 10};

} // namespace

TEST(PicturePixels, TheOverlayWrittenIntoItsBufferIsWhatThePainterDraws)
{
    struct Case {
        const char* name;
        std::function<void(CaptureOverlayView&)> stage;
        // False for a case that shows the picture undimmed, which leaves out the check that the
        // corner pixel was darkened.
        bool cornerDimmed = true;
        double scale = 1;
    };
    const std::vector<Case> cases{
        {"dimmed everywhere, crosshair and loupe on whole points", [](CaptureOverlayView& view) {
             view.updateHover(Point{250, 170});
         }},
        {"the loupe at scale 2", [](CaptureOverlayView& view) { view.updateHover(Point{250.5, 170}); }, true, 2},
        {"the loupe at scale 1.5", [](CaptureOverlayView& view) { view.updateHover(Point{250, 170}); }, true, 1.5},
        {"the horizontal line between rows at scale 1.5", [](CaptureOverlayView& view) {
             // 171 × 1.5 = 256.5 falls between two device rows, where the 170 × 1.5 = 255 of the
             // case before falls on a whole one.
             view.updateHover(Point{250, 171});
         }, true, 1.5},
        {"the horizontal line between rows at scale 2", [](CaptureOverlayView& view) {
             // 170.25 × 2 = 340.5, again half a device row off.
             view.updateHover(Point{250, 170.25});
         }, true, 2},
        {"crosshair between pixels over a lifted hole off whole points", [](CaptureOverlayView& view) {
             view.updateHover(Point{250.5, 170.5});
             view.dim().setHole(Rect(100.5, 80.25, 300, 200.5), CornerRadii{12, 10, 0, 7.5}, true, false);
         }},
        {"a flat hole reaching past the display", [](CaptureOverlayView& view) {
             // The hole runs from x −20 to 180 and from y 300 to 460, so on a display of 640 × 400
             // it reaches 20 points past the left edge and 60 past the bottom.
             view.dim().setHole(Rect(-20, 300, 200, 160), ten, false, false);
         }},
        {"measure mode's undimmed picture", [](CaptureOverlayView& view) {
             view.dim().setAlpha(0, 0);
             view.updateHover(Point{250, 170});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Overlay overlay({}, variedSnapshot(c.scale));
        overlay.view->chrome().update(false, std::nullopt, 0);
        overlay.view->dim().setAlpha(1, 0);
        c.stage(*overlay.view);
        // Settled: no fade runs between the two drawings.
        overlay.view->chrome().update(false, std::nullopt, 0);
        const QImage direct = rendered(overlay, true);
        const QImage painted = rendered(overlay, false);
        EXPECT_EQ(unequalPixels(direct, painted), 0);
        // Two drawings could agree because neither laid the dim. The pixel at (5, 5), outside the
        // staged holes, therefore has to differ from the raw snapshot as well.
        if (c.cornerDimmed) {
            EXPECT_NE(direct.pixel(5, 5), overlay.snapshot.image.pixel(5, 5)) << "dimmed";
        }
    }
}

TEST(PicturePixels, EveryPixelIsPaintedWhateverTheBufferHeld)
{
    // The picture is left out only beneath the loupe's opaque pixels; no
    // pixel of what the buffer held before shows, in either way of writing.
    struct Case {
        Point pointer;
        bool covered; // the loupe's window of pixels lies inside the picture
    };
    // On a display of 640 × 400 the first pointer is far from the edges, while the others are 4
    // points from the bottom right corner and 2 to 3 from the top left, where the loupe's window
    // of pixels runs past the picture.
    for (const Case& c : {Case{{250, 170}, true}, Case{{636, 396}, false}, Case{{3, 2}, false}}) {
        const Point pointer = c.pointer;
        SCOPED_TRACE(testing::Message() << pointer.x << "," << pointer.y);
        Overlay overlay({}, variedSnapshot());
        overlay.view->chrome().update(false, std::nullopt, 0);
        overlay.view->dim().setAlpha(1, 0);
        overlay.view->updateHover(pointer);
        overlay.view->chrome().update(false, std::nullopt, 0);
        // An empty cover means that nothing of the picture is left out, which is what the two
        // pointers near a corner expect.
        EXPECT_EQ(!overlay.view->opaqueCover().isEmpty(), c.covered);
        // Black and white differ in every channel, so a pixel left alone, or blended with what lay
        // there, comes out different in the two images.
        for (const bool direct : {true, false})
            EXPECT_EQ(unequalPixels(rendered(overlay, direct, Qt::black), rendered(overlay, direct, Qt::white)), 0);
    }
}

TEST(PicturePixels, TheCrosshairLaidWithThePictureIsWhatItsOwnLayersDraw)
{
    // Where no layer between paints, the container lays the crosshair with
    // the picture and the lines' layers leave it out; the overlay shows the
    // same as when the layers draw all of it, in whole repaints and in
    // repaints of a mouse move's few strips.
    struct Case {
        const char* name;
        double scale;
        std::function<void(CaptureOverlayView&)> stage;
    };
    const std::vector<Case> cases{
        {"crossing a lifted hole's edges both ways", 1, [](CaptureOverlayView& view) {
             view.updateHover(Point{250, 170});
             view.dim().setHole(Rect(100.5, 80.25, 300, 200.5), CornerRadii{12, 10, 0, 7.5}, true, false);
         }},
        {"the crossing on a flat hole's corner", 1, [](CaptureOverlayView& view) {
             // The pointer is inside the hole's box but outside its rounded outline: the corner's
             // arc has its centre at (110, 90), and (101, 81) is about 12.7 from it, more than the
             // radius of 10.
             view.updateHover(Point{101, 81});
             view.dim().setHole(Rect(100, 80, 300, 200), ten, false, false);
         }},
        {"the horizontal line between rows", 1, [](CaptureOverlayView& view) {
             view.updateHover(Point{250, 170.5});
             view.dim().setHole(Rect(100, 80, 300, 200), ten, true, false);
         }},
        {"the horizontal line between rows at scale 1.5", 1.5, [](CaptureOverlayView& view) {
             view.updateHover(Point{250, 171});
             view.dim().setHole(Rect(100, 80, 300, 200), ten, true, false);
         }},
        {"the horizontal line between rows at scale 2", 2, [](CaptureOverlayView& view) {
             view.updateHover(Point{250, 170.25});
             view.dim().setHole(Rect(100, 80, 300, 200), ten, false, false);
         }},
        {"between pixels at scale 2 over a hole's edge", 2, [](CaptureOverlayView& view) {
             view.updateHover(Point{250.5, 82.5});
             view.dim().setHole(Rect(100, 80, 300, 200), ten, true, false);
         }},
        {"a pin drawn between", 1, [](CaptureOverlayView& view) {
             // The pin covers x 200 to 300 and y 120 to 200, so the crossing at (250, 170) lies on
             // it.
             view.addPin(PinnedMeasurement::rect(QUuid::createUuid(), Rect(200, 120, 100, 80), 100, 80));
             view.updateHover(Point{250, 170});
         }},
        {"the dim half faded", 1, [](CaptureOverlayView& view) {
             view.updateHover(Point{250, 170});
             view.dim().setHole(Rect(100, 80, 300, 200), ten, true, false);
             // The stage runs after the loop's own setAlpha(1, 0), so this half value is the one
             // drawn.
             view.dim().setAlpha(0.5, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Overlay overlay({}, variedSnapshot(c.scale));
        overlay.view->chrome().update(false, std::nullopt, 0);
        overlay.view->dim().setAlpha(1, 0);
        c.stage(*overlay.view);
        overlay.view->chrome().update(false, std::nullopt, 0);
        // A move's repaint: both lines, a strip beside the vertical one and
        // a part of the loupe, as separate rectangles of one region.
        const QRect across = overlay.view->crossH().geometry();
        const QRect down = overlay.view->crossV().geometry();
        const QRegion move = QRegion(across) + down + down.translated(7, 0) +
                             QRect(down.right() + 20, across.bottom() + 20, 60, 50);
        for (const bool direct : {true, false}) {
            SCOPED_TRACE(direct ? "written directly" : "painted");
            // The reference, with the lines drawn by their own layers. It is taken anew for each
            // way of writing, so that a difference can only come from the crosshair's route.
            overlay.view->setCrosshairWithPicture(false);
            const QImage drawnByLayers = rendered(overlay, direct);
            overlay.view->setCrosshairWithPicture(true);
            EXPECT_EQ(unequalPixels(rendered(overlay, direct), drawnByLayers), 0);
            // Only move is compared, since outside it the image is still the white it began with.
            EXPECT_EQ(unequalPixels(rendered(overlay, direct, Qt::white, move), drawnByLayers, move), 0);
        }
    }
}

TEST(PicturePixels, AHolesStraightEdgesLaidDirectlyAreWhatThePainterDraws)
{
    // A mouse move repaints short strips across the hole's edges; along its
    // straight sides the shadow and the strokes then go straight into the
    // buffer. The strips show what the painter draws of the whole overlay.
    struct Case {
        const char* name;
        double scale;
        Point pointer;
        CornerRadii radii;
        bool lifted;
    };
    // In the last case the pointer is 13 points in from the hole's top left corner on both axes.
    // The corners end after 10, so the lines cross the straight sides only 3 points past them.
    const Case cases[] = {
        {"lifted", 1, {250, 170}, ten, true},
        {"lifted and square at scale 2", 2, {250.5, 170.5}, CornerRadii::zero(), true},
        {"flat", 1, {250, 170}, ten, false},
        {"flat at scale 2", 2, {250, 170}, ten, false},
        {"lifted at scale 1.5, left to the painter", 1.5, {250, 170}, ten, true},
        {"the lines near the corners", 1, {113, 93}, ten, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Overlay overlay({}, variedSnapshot(c.scale));
        overlay.view->chrome().update(false, std::nullopt, 0);
        overlay.view->dim().setAlpha(1, 0);
        overlay.view->updateHover(c.pointer);
        overlay.view->dim().setHole(Rect(100, 80, 300, 200), c.radii, c.lifted, false);
        overlay.view->chrome().update(false, std::nullopt, 0);
        const QRect across = overlay.view->crossH().geometry();
        const QRect down = overlay.view->crossV().geometry();
        // The lines themselves, then a strip 4 points below the horizontal one and another 7
        // points right of the vertical one, so that both pairs of the hole's sides are crossed by
        // narrow rectangles.
        const QRegion move = QRegion(across) + across.translated(0, 4) + down + down.translated(7, 0);
        // One full drawing by the painter serves as the reference for the whole repaint and for
        // the strips.
        const QImage painted = rendered(overlay, false);
        EXPECT_EQ(unequalPixels(rendered(overlay, true), painted), 0);
        EXPECT_EQ(unequalPixels(rendered(overlay, true, Qt::white, move), painted, move), 0);
    }
}

TEST(HoleEdges, CornersAndStraightRunsPutDownWhatTheWholePathsDo)
{
    struct Case {
        const char* name;
        Rect hole;
        CornerRadii radii;
        bool lifted;
    };
    // In the small case two radii of 10 make 20, more than the hole's 18 of width or 14 of height,
    // so there is no straight run left between the corners.
    const std::vector<Case> cases{
        {"lifted, on whole points", Rect(40, 30, 220, 150), ten, true},
        {"flat, off whole points, uneven corners", Rect(40.5, 30.25, 219.5, 150.75), CornerRadii{14, 3, 0, 9.5}, false},
        {"too small to part into corners", Rect(60, 50, 18, 14), ten, false},
        {"square", Rect(40, 30, 220, 150), CornerRadii::zero(), true},
    };
    const QColor dim = QColor::fromRgbF(0, 0, 0, 0.35f);
    // Laid in this order, widest first, so the narrow light line ends on top. The colours are
    // translucent, so another order would give other pixels.
    const std::vector<HoleEdges::Stroke> strokes{{7, QColor::fromRgbF(0, 0, 0, 0.05f)},
                                                 {3, QColor::fromRgbF(0, 0, 0, 0.12f)},
                                                 {1, QColor::fromRgbF(1, 1, 1, 0.95f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to follow the same lifted flag that outlinePath takes, as HoleEdges is given both
        // the path and this offset.
        const double offset = c.lifted ? -0.5 : 0.5;
        const QPainterPath outline = DimView::outlinePath(c.hole, c.radii, c.lifted);
        const auto canvas = [] {
            QImage image(300, 220, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(120, 160, 200));
            return image;
        };
        QImage whole = canvas();
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath corners;
            // With the odd-even rule the area inside both shapes counts twice and stays empty,
            // which leaves only what lies between the box and the rounded hole. The box is grown
            // to whole pixels: the hole at (40.5, 30.25) gets one from (40, 30) to (260, 181), so
            // slivers along its left and top sides are dimmed too.
            corners.setFillRule(Qt::OddEvenFill);
            corners.addRect(c.hole.toQRectF().toAlignedRect());
            corners.addPath(c.radii.path(c.hole));
            painter.fillPath(corners, dim);
            for (const HoleEdges::Stroke& stroke : strokes) {
                // The stroke becomes a path of its own and is filled, a width of 7 reaching 3.5 to
                // each side of the outline.
                QPainterPathStroker stroker;
                stroker.setWidth(stroke.width);
                painter.fillPath(stroker.createStroke(outline), stroke.colour);
            }
        }
        // In strips, as a crosshair's repaint asks for them: no seam where
        // two strips or a corner and a run meet.
        const HoleEdges edges(c.hole, c.radii, outline, offset, strokes);
        QImage parted = canvas();
        {
            QPainter painter(&parted);
            painter.setRenderHint(QPainter::Antialiasing);
            // 220 rows make 31 strips of 7 and a rest of 3: the last strip starts at 217 and runs
            // past the image, which does no harm.
            for (int top = 0; top < parted.height(); top += 7) {
                const QRect strip(0, top, parted.width(), 7);
                // Each call replaces the clip before it, so a row gets paint from its own strip
                // alone. Paint laid twice would blend twice, and a gap would keep the canvas
                // colour.
                painter.setClipRect(strip);
                edges.paintDim(painter, strip, dim);
                edges.paintStrokes(painter, strip);
            }
        }
        EXPECT_EQ(unequalPixels(whole, parted), 0);
    }
}
