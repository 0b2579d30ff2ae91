// Measure mode of the overlay: rays, snapped areas, edge steps and copies.
#include "app/Capture/CaptureOverlayView.h"

#include "app/App/SyntheticScene.h"
#include "app/Support/Scheduler.h"
#include "core/Rendering/MeasurementRenderer.h"
#include "tests/app/Capture/OverlayHarness.h"
#include "tests/support/PaintedRegion.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Drives the overlay's measure mode through the test harness and reads back what the view holds.
// Each test paints a display whose edges are known, builds an Overlay on it, enters the mode, then
// hovers, drags or presses keys. The outcome is read from the view's hover measurement, its pins
// and its flash text, or from the fake pasteboard. Snaps and the staged pose run on time, so tests
// that wait for them create a FakeClock before the Overlay and advance it by hand.
constexpr QRect box(200, 150, 300, 200);

// A white display of 1000 × 700 points with a grey box on it, at `scale`.
DisplaySnapshot boxSnapshot(double scale = 1, QRect box = ::box)
{
    DisplaySnapshot snapshot = makeSnapshot(topLeftFrame(1000, 700), scale);
    snapshot.image.fill(Qt::white);
    QPainter painter(&snapshot.image);
    // The box is given in points but the painter works in image pixels, hence the factor on all
    // four values. At scale 2 the default box fills 600 × 400 pixels from (400, 300).
    painter.fillRect(QRectF(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale),
                     QColor(120, 120, 120));
    return snapshot;
}

// Nested frames whose contrast grows outwards, around (500, 350): every
// step of ] finds an edge further out, every [ one nearer in.
DisplaySnapshot ringsSnapshot()
{
    DisplaySnapshot snapshot = makeSnapshot(topLeftFrame(1000, 700));
    snapshot.image.fill(Qt::white);
    QPainter painter(&snapshot.image);
    // Listed from the outermost frame inwards. The steps in grey from the white display are 105,
    // 40, 14 and 6, so the edge nearest the centre is the faintest.
    const int greys[] = {150, 110, 96, 90};
    for (int i = 0; i < 4; ++i) {
        // Larger frames are painted first, as each later one covers the middle of the one before.
        // The first is 800 × 600 at (100, 50), the last 440 × 240 at (280, 230), and all are
        // centred on (500, 350).
        const int inset = 100 + 60 * i;
        painter.fillRect(QRect(inset, inset - 50, 1000 - 2 * inset, 700 - 2 * (inset - 50)),
                         QColor(greys[i], greys[i], greys[i]));
    }
    return snapshot;
}

QString copied(const Overlay& overlay)
{
    const auto& contents = overlay.pasteboard->contents();
    // An empty pasteboard gives an empty string, so a missing copy fails a comparison instead of
    // reading past the end.
    return contents.isEmpty() ? QString() : QString::fromUtf8(contents.front().data);
}

void measureMode(Overlay& overlay)
{
    overlay.key(Qt::Key_D);
    // A failed ASSERT returns from this helper alone; the calling test carries on and its own
    // checks run in the wrong mode.
    ASSERT_EQ(overlay.session->mode, CaptureMode::measure);
}

// How many pixels a measurement draws on outside a region of the view
// (points at scale 1).
qsizetype drawnOutside(const PinnedMeasurement& measurement, const Overlay& overlay, const QRegion& region)
{
    QImage image(overlay.view->size(), QImage::Format_ARGB32_Premultiplied);
    // Starting fully transparent makes alpha the test for "drawn": even a faint antialiased pixel
    // of the opaque red counts.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image's pixels are read below.
        QPainter painter(&image);
        const MeasurementRenderer renderer{RGBA8{255, 0, 0, 255}, overlay.snapshot.scale,
                                           overlay.settings->measureUnit(), 1};
        renderer.draw(measurement, painter, overlay.view->bounds(), false);
    }
    qsizetype outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            outside += qAlpha(image.pixel(x, y)) != 0 && !region.contains(QPoint(x, y));
    return outside;
}

} // namespace

TEST(CaptureOverlayMeasure, APointerMoveRepaintsAllTheOldAndNewRaysDraw)
{
    // Inside the box, then below it by the bottom right corner (labels
    // moved inside the display), then by the top left corner, at scales 1
    // and 2.
    const std::vector<Point> path{{350, 250}, {990, 690}, {3, 2}, {350, 250}};
    for (const double scale : {1.0, 2.0}) {
        // A fresh overlay for each scale, so no pins or hover carry over from the other one.
        Overlay overlay({}, boxSnapshot(scale));
        ASSERT_TRUE(waitUntil([&] {
            return overlay.container.windowHandle() && overlay.container.windowHandle()->isExposed();
        })) << "painted only once shown";
        measureMode(overlay);
        // Starts at 1 because each step is a pair: from path[i - 1] to path[i], three moves in
        // all, the last one back to the start.
        for (std::size_t i = 1; i < path.size(); ++i) {
            overlay.hover(path[i - 1]);
            // Delivers the pending repaint now. Left in the queue, it would be recorded along with
            // the next move and could hide an area that move fails to repaint.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            // Held by value, since the next hover replaces the view's measurement and the old rays
            // are still needed for the comparison.
            const std::optional<PinnedMeasurement> before = overlay.view->hoverMeasurement();
            // Created between the two flushes, so that it records what the second move alone
            // repaints.
            const PaintedRegion painted(overlay.view->measureView());
            overlay.hover(path[i]);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            const std::optional<PinnedMeasurement> after = overlay.view->hoverMeasurement();
            // Both are dereferenced below, so a missing measurement has to end the test here.
            ASSERT_TRUE(before && after);
            EXPECT_EQ(drawnOutside(*before, overlay, painted.region), 0)
                << "the old rays are wiped, step " << i << " at scale " << scale;
            EXPECT_EQ(drawnOutside(*after, overlay, painted.region), 0)
                << "the new rays are drawn whole, step " << i << " at scale " << scale;
        }
    }
}

TEST(CaptureOverlayMeasure, RaysStopAtTheEdgesOfADrawnBox)
{
    Overlay overlay({}, boxSnapshot());
    measureMode(overlay);
    overlay.hover(Point{350, 250});
    const std::optional<PinnedMeasurement>& hover = overlay.view->hoverMeasurement();
    ASSERT_TRUE(hover && hover->isRays());
    // The box spans x 200 to 500 and y 150 to 350, so from a point inside it the rays add up to
    // its full width and height.
    EXPECT_EQ(hover->asRays()->horizontalPixels, 300);
    EXPECT_EQ(hover->asRays()->verticalPixels, 200);
    EXPECT_EQ(overlay.view->dim().alpha(), 0) << "measure mode shows the display undimmed";
    // The last column measures from its own pixel; outside there are none.
    EXPECT_TRUE(overlay.view->measurement(Point{999.5, 10}));
    EXPECT_FALSE(overlay.view->measurement(Point{-1, 10}));
    // A click pins the rays; a click within 4 points of their line removes
    // them again.
    overlay.drag(Point{350, 250}, Point{350, 250});
    ASSERT_EQ(overlay.view->pins().size(), 1u);
    // The pinned rays cross at (350, 250). This click is 3 points below the horizontal one and 70
    // from the vertical one, so it hits the pin instead of adding another.
    overlay.drag(Point{420, 253}, Point{420, 253});
    EXPECT_TRUE(overlay.view->pins().empty());
}

TEST(CaptureOverlayMeasure, ADragSnapsOntoTheBoxAndPinsWhenItLands)
{
    // Declared before the overlay so that it is destroyed after it.
    FakeClock clock;
    Overlay overlay({}, boxSnapshot());
    measureMode(overlay);
    // Misses the box by 30 points at the left and top and by 40 at the right and bottom, near
    // enough for all four sides to snap.
    overlay.drag(Point{170, 120}, Point{540, 390});
    EXPECT_TRUE(overlay.view->snapAnimator().isRunning());
    EXPECT_TRUE(overlay.view->pins().empty());
    EXPECT_FALSE(overlay.view->hoverMeasurement()) << "no rays while it glides";
    clock.advance(SnapAnimator::duration() + 0.01);
    ASSERT_EQ(overlay.view->pins().size(), 1u);
    ASSERT_TRUE(overlay.view->pins()[0].isRect());
    EXPECT_EQ(overlay.view->pins()[0].asRect()->rect, Rect(200, 150, 300, 200));
    ASSERT_TRUE(overlay.view->tuning().area());
    // The area that [ and ] would step is tied to its pin by id.
    EXPECT_EQ(overlay.view->tuning().area()->id, overlay.view->pins()[0].id());

    // Ctrl (the Command key) pins exactly what was dragged, at once.
    overlay.drag(Point{170, 120}, Point{540.4, 389.6}, Qt::ControlModifier);
    ASSERT_EQ(overlay.view->pins().size(), 2u);
    // The raw drag is 370.4 × 269.6 points; its far corner (540.4, 389.6) rounds to (540, 390),
    // which gives 370 × 270.
    EXPECT_EQ(overlay.view->pins()[1].asRect()->rect, Rect(170, 120, 370, 270));

    // A drag over nothing to snap to pins at once; a zero-size one is
    // dropped.
    overlay.drag(Point{600, 500}, Point{700, 600});
    // The clock has not moved since the drag, so this pin did not wait for a glide.
    EXPECT_EQ(overlay.view->pins().size(), 3u);
    // This drag is 4.2 × 0.3 points and the next 0.2 × 3.9: each is nearly flat along one axis,
    // yet both are pinned, taking the count from 3 to 5.
    overlay.drag(Point{600, 500}, Point{604.2, 500.3});
    overlay.drag(Point{600, 500}, Point{600.2, 503.9});
    EXPECT_EQ(overlay.view->pins().size(), 5u) << "1 point high or wide is enough";
}

TEST(CaptureOverlayMeasure, AModeChangeDuringTheSnapStillPins)
{
    FakeClock clock;
    Overlay overlay({}, boxSnapshot());
    measureMode(overlay);
    overlay.drag(Point{170, 120}, Point{540, 390});
    ASSERT_TRUE(overlay.view->snapAnimator().isRunning());
    // The clock stands still here, so the pin can come only from this key press ending the glide.
    // It must hold the snapped box, not the dragged 370 × 270 area.
    overlay.key(Qt::Key_X);
    EXPECT_FALSE(overlay.view->snapAnimator().isRunning());
    ASSERT_EQ(overlay.view->pins().size(), 1u);
    EXPECT_EQ(overlay.view->pins()[0].asRect()->rect, Rect(200, 150, 300, 200));
}

TEST(CaptureOverlayMeasure, BracketsStepTheRaysOutAndBackToAuto)
{
    FakeClock clock;
    Overlay overlay({}, ringsSnapshot());
    measureMode(overlay);
    overlay.hover(Point{500, 350});
    // Read before any step, as the width that the way back has to reach again.
    const std::int64_t automatic = overlay.view->hoverMeasurement()->asRays()->horizontalPixels;
    std::vector<std::int64_t> widths;
    std::vector<QString> labels;
    // Three steps out and three back in. Label and width are stored after each key, so index 2 is
    // the furthest step and index 5 is Auto again.
    for (int key : {Qt::Key_BracketRight, Qt::Key_BracketRight, Qt::Key_BracketRight, Qt::Key_BracketLeft,
                    Qt::Key_BracketLeft, Qt::Key_BracketLeft}) {
        overlay.key(key);
        labels.push_back(overlay.view->flashText());
        widths.push_back(overlay.view->hoverMeasurement()->asRays()->horizontalPixels);
    }
    EXPECT_EQ(labels, (std::vector<QString>{"Edge detection: +1", "Edge detection: +2", "Edge detection: +3",
                                            "Edge detection: +2", "Edge detection: +1", "Edge detection: Auto"}));
    EXPECT_GT(widths[0], automatic);
    EXPECT_GT(widths[2], widths[1]);
    EXPECT_EQ(widths[5], automatic);
    // Back at Auto the ray tuning is gone altogether, not kept as a step of zero.
    EXPECT_FALSE(overlay.view->tuning().rays());
}

TEST(CaptureOverlayMeasure, BracketsStepTheSnappedAreaUntilItsPinIsDeleted)
{
    FakeClock clock;
    Overlay overlay({}, boxSnapshot());
    measureMode(overlay);
    overlay.drag(Point{170, 120}, Point{540, 390});
    clock.advance(1);
    ASSERT_EQ(overlay.view->pins().size(), 1u);
    // With a snapped area present, the brackets act on it and not on the rays. The box is plain
    // grey inside, so there is no finer edge and the pin stays.
    overlay.key(Qt::Key_BracketLeft);
    EXPECT_EQ(overlay.view->flashText(), QStringLiteral("Nothing finer to pick up"));
    EXPECT_EQ(overlay.view->pins().size(), 1u);
    // Delete removes the pin and forgets the area: ] steps the rays.
    overlay.key(Qt::Key_Delete);
    EXPECT_TRUE(overlay.view->pins().empty());
    overlay.hover(Point{350, 250});
    overlay.key(Qt::Key_BracketRight);
    EXPECT_EQ(overlay.view->flashText(), QStringLiteral("Edge detection: +1"));
    ASSERT_TRUE(overlay.view->tuning().rays());
    // One step out passes the edges of the box, so the ray runs across the whole display, 1000
    // pixels instead of 300.
    EXPECT_EQ(overlay.view->hoverMeasurement()->asRays()->horizontalPixels, 1000);
}

TEST(CaptureOverlayMeasure, ReturnCopiesTheLastMeasurementInTheUsersUnit)
{
    {
        // Scale 2: 150 × 100 points are 300 × 200 pixels.
        for (const auto& [unit, expected] :
             std::vector<std::pair<MeasurementUnit, QString>>{{MeasurementUnit::pixels, "300 \u00D7 200 px"},
                                                              {MeasurementUnit::points, "150 \u00D7 100 pt"}}) {
            Overlay overlay({}, boxSnapshot(2));
            overlay.settings->setMeasureUnit(unit);
            measureMode(overlay);
            // Ctrl skips the snap, so the pin is there for Return without a clock.
            overlay.drag(Point{600, 400}, Point{750, 500}, Qt::ControlModifier);
            overlay.key(Qt::Key_Return);
            EXPECT_EQ(copied(overlay), expected);
            EXPECT_EQ(overlay.view->flashText(), QStringLiteral("Copied ") + expected);
        }
    }
    {
        // The rays, one axis only with the axis horizontal.
        Overlay overlay({}, boxSnapshot());
        measureMode(overlay);
        overlay.hover(Point{350, 250});
        overlay.key(Qt::Key_Enter, Qt::KeypadModifier);
        // Rays carry the unit on each length, whereas an area names it once at the end.
        EXPECT_EQ(copied(overlay), QStringLiteral("300 pt \u00D7 200 pt"));
        overlay.key(Qt::Key_Tab);
        EXPECT_EQ(overlay.session->axis, MeasureAxis::horizontal);
        // The pointer has not moved; the axis alone cuts the copied text down to the width.
        overlay.key(Qt::Key_Return);
        EXPECT_EQ(copied(overlay), QStringLiteral("300 pt"));
    }
    {
        // Nothing to copy: the clipboard and the screen stay as they were.
        Overlay overlay({}, boxSnapshot());
        measureMode(overlay);
        overlay.key(Qt::Key_Return);
        EXPECT_EQ(overlay.pasteboard->writeCount(), 0);
        EXPECT_TRUE(overlay.view->flashText().isEmpty());
        // Rays of no length copy nothing either.
        overlay.view->addPin(PinnedMeasurement::rays(QUuid::createUuid(), Rect(10, 10, 0, 0), Rect(10, 10, 0, 0), 0, 0));
        // The pin is now there to be copied, so it is its zero lengths that keep the clipboard
        // untouched.
        overlay.key(Qt::Key_Return);
        EXPECT_EQ(overlay.pasteboard->writeCount(), 0);
        EXPECT_TRUE(overlay.view->flashText().isEmpty());
    }
}

TEST(CaptureOverlayMeasure, ThePosePinsTheSnappedBarAndCopiesItsSize)
{
    FakeClock clock;
    // The display the pose is staged on in the real program: its area must
    // hold the orange bar and nothing of the text lines above it.
    const std::vector<DisplaySnapshot> scene = SyntheticScene::snapshots({makeSnapshot(topLeftFrame(1200, 800))}, false);
    ASSERT_EQ(scene.size(), 1u);
    Overlay overlay({}, scene.front());
    overlay.view->debugShow(QStringLiteral("measure"));
    EXPECT_EQ(overlay.session->mode, CaptureMode::measure);
    // Goes just past the delay, so that the pose has finished by the checks below.
    clock.advance(CaptureOverlayView::measurePoseDelay + 0.01);
    ASSERT_EQ(overlay.view->pins().size(), 1u);
    // No key is pressed in this test: the pose itself has to make the copy.
    EXPECT_EQ(copied(overlay), QStringLiteral("220 \u00D7 60 pt"));
}
