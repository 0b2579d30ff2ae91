// What the overlay shows against what a capture keeps, where they could part:
// a window on two displays, the loupe beside an edge, the pointer the user
// wants in their captures, the loupe's position on a display off the root's
// origin, and a window whose outline is no rounded rectangle.
#include "tests/app/Capture/OverlayHarness.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace kelvra;
using namespace kelvra::test;

namespace {

DisplaySnapshot displayNumbered(std::uint32_t id, DisplaySnapshot snapshot)
{
    snapshot.displayID = id;
    snapshot.screen.displayID = id;
    return snapshot;
}

// Two displays side by side at one pixel per point: the primary's picture
// and one of another colour to its right, both knowing each other.
struct TwoDisplays {
    explicit TwoDisplays(std::vector<WindowInfo> windows)
        : left(windows, makeSnapshot(topLeftFrame(1000, 700), 1, QColor(90, 140, 200))),
          right(windows, displayNumbered(2, makeSnapshot(topLeftFrame(800, 700, 1000), 1, QColor(200, 60, 60))))
    {
        const DesktopPicture desktop({left.snapshot, right.snapshot});
        left.session->desktop = desktop;
        right.session->desktop = desktop;
    }
    Overlay left;
    Overlay right;
};

QColor colourAt(const QImage& image, int x, int y) { return image.pixelColor(x, y).toRgb(); }

} // namespace

TEST(CaptureOverlayDisplays, AWindowOnTwoDisplaysIsCapturedWholeFromEitherSide)
{
    // 300 points on the left display, 200 on the right.
    const Rect bounds(700, 100, 500, 300);
    for (const bool fromLeft : {true, false}) {
        SCOPED_TRACE(fromLeft ? "clicked on the left" : "clicked on the right");
        TwoDisplays displays({window(1, bounds)});
        Overlay& clicked = fromLeft ? displays.left : displays.right;
        const Point on = fromLeft ? Point{800, 200} : Point{100, 200};
        clicked.view->updateHover(on);
        clicked.drag(on, on);
        ASSERT_EQ(clicked.results.size(), 1u);
        const CaptureResult& result = clicked.results[0];
        ASSERT_EQ(result.image.size(), QSize(500, 300));
        EXPECT_EQ(colourAt(result.image, 150, 150), QColor(90, 140, 200)) << "the left display's part";
        EXPECT_EQ(colourAt(result.image, 450, 150), QColor(200, 60, 60)) << "the right display's part";
        EXPECT_TRUE(result.standalone) << "a picture of its own, not one display's selection";
        EXPECT_EQ(result.selection, Rect(0, 0, 500, 300));
        EXPECT_EQ(result.displayImage, result.image);
        const Rect primary = Screen::screens().front().frame;
        EXPECT_EQ(result.sourceRect, Rect(primary.minX() + 700, primary.maxY() - 400, 500, 300));
    }
}

TEST(CaptureOverlayDisplays, OffEveryDisplayIsLeftOutAndTheWholeOutlineClipsTheParts)
{
    // Reaching above both displays (cut there) and below the shorter right
    // one (transparent there), rounded at its corners.
    TwoDisplays displays({window(1, Rect(900, -50, 300, 500))});
    displays.right.snapshot.image = displays.right.snapshot.image.copy(0, 0, 800, 300);
    displays.right.snapshot.screen.frame = topLeftFrame(800, 300, 1000);
    const DesktopPicture desktop({displays.left.snapshot, displays.right.snapshot});
    displays.left.session->desktop = desktop;
    displays.left.outlines[1] = *ShapeMask::roundedRect(300, 500, 20);
    displays.left.view->updateHover(Point{950, 100});
    displays.left.drag(Point{950, 100}, Point{950, 100});
    ASSERT_EQ(displays.left.results.size(), 1u);
    const QImage& picture = displays.left.results[0].image;
    ASSERT_EQ(picture.size(), QSize(300, 450)) << "what lies above every display is cut away";
    EXPECT_EQ(colourAt(picture, 150, 100), QColor(200, 60, 60));
    EXPECT_EQ(picture.pixelColor(250, 400).alpha(), 0) << "below the right display: on no display";
    EXPECT_EQ(colourAt(picture, 50, 400), QColor(90, 140, 200));
    EXPECT_EQ(picture.pixelColor(0, 449).alpha(), 0) << "the outline's rounded corner";
}

TEST(CaptureOverlayDisplays, AWindowOnOneDisplayStillGivesASelectionOfItsPicture)
{
    TwoDisplays displays({window(1, Rect(100, 100, 300, 200))});
    displays.left.view->updateHover(Point{150, 150});
    displays.left.drag(Point{150, 150}, Point{150, 150});
    ASSERT_EQ(displays.left.results.size(), 1u);
    EXPECT_FALSE(displays.left.results[0].standalone);
    EXPECT_EQ(displays.left.results[0].selection, Rect(100, 100, 300, 200));
}

TEST(CaptureOverlayDisplays, TheLoupeBesideAnEdgeShowsTheNeighboursPixels)
{
    TwoDisplays displays({});
    Overlay& left = displays.left;
    left.view->updateHover(Point{999.5, 350.5});
    ASSERT_TRUE(left.view->loupe().isVisible());
    const QImage card = left.view->loupe().grab().toImage();
    // The enlarged pixels: eight points each, the pointer's in the middle
    // column; the columns right of it come from the right display.
    int red = 0;
    for (int x = 0; x < card.width(); ++x)
        red += colourAt(card, x, int(CaptureOverlayView::loupeMargin + 30)) == QColor(200, 60, 60);
    EXPECT_GT(red, 40) << "the right display's pixels";
}

TEST(CaptureOverlayDisplays, ThePointerGoesIntoTheCaptureOnlyNeverIntoWhatTheOverlayReads)
{
    DisplaySnapshot snapshot = makeSnapshot(topLeftFrame(1000, 700), 1, QColor(90, 140, 200));
    QImage arrow(12, 18, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(QColor(0, 0, 0));
    snapshot.pointer = PointerPicture{arrow, PixelPoint{snapshot.pixelOrigin.x + 300, snapshot.pixelOrigin.y + 250},
                                      PixelPoint{snapshot.pixelOrigin.x + 300, snapshot.pixelOrigin.y + 250}};
    Overlay overlay({}, snapshot);
    overlay.view->updateHover(Point{305, 255});
    EXPECT_EQ(overlay.view->sampleColor(PixelPoint{305, 255}), (RGBA8{90, 140, 200, 255}))
        << "the screen, not the arrow";
    EXPECT_EQ(overlay.view->loupePrimaryText(), overlay.view->colorString(RGBA8{90, 140, 200, 255}));
    overlay.drag(Point{200, 200}, Point{400, 400});
    ASSERT_EQ(overlay.results.size(), 1u);
    const CaptureResult& result = overlay.results[0];
    EXPECT_EQ(colourAt(result.image, 105, 55), QColor(0, 0, 0)) << "drawn where it was";
    EXPECT_EQ(colourAt(result.image, 150, 150), QColor(90, 140, 200));
    EXPECT_EQ(colourAt(result.displayImage, 305, 255), QColor(0, 0, 0)) << "the editor's picture has it too";
    EXPECT_EQ(colourAt(snapshot.image, 305, 255), QColor(90, 140, 200)) << "the frozen picture is left alone";
}

TEST(CaptureOverlayDisplays, TheLoupeGivesTheRootPositionInTheUsersUnitOnAnyDisplayAndScale)
{
    // Qt on X11 keeps a screen's top-left corner at its root pixel and
    // scales the rest: a display of 1280 × 800 points at scale 2 to the
    // right of the primary begins at root pixel x = the primary's width.
    const Rect primary = Screen::screens().front().frame;
    struct Case {
        double scale;
        MeasurementUnit unit;
        Point cursor;
        QString expected;
    };
    const int left = int(primary.width());
    const std::vector<Case> cases{
        {2, MeasurementUnit::points, Point{500.2, 40.7}, QString::number(left / 2 + 500) + QStringLiteral(", 40")},
        {2, MeasurementUnit::pixels, Point{500.2, 40.7}, QString::number(left + 1000) + QStringLiteral(", 81")},
        {1, MeasurementUnit::points, Point{500.2, 40.7}, QString::number(left + 500) + QStringLiteral(", 40")},
    };
    for (const Case& c : cases) {
        Overlay overlay({}, Rect(primary.maxX(), primary.maxY() - 800, 1280, 800), c.scale);
        overlay.settings->setMeasureUnit(c.unit);
        overlay.view->updateHover(c.cursor);
        EXPECT_EQ(overlay.view->loupeSecondaryText(), c.expected) << c.scale << " " << rawValue(c.unit).toStdString();
    }
}

TEST(CaptureOverlayDisplays, AShapedWindowShowsUndimmedWhatItsCaptureKeeps)
{
    // A window manager's frame round a shaped client: a full-width title
    // bar over two ellipses side by side.
    const int width = 200;
    const int height = 140;
    QImage drawn(width, height, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(0, 0, width, 20, Qt::black);
        painter.setBrush(Qt::black);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(0, 20, 100, 120));
        painter.drawEllipse(QRectF(100, 20, 100, 120));
    }
    Overlay overlay({window(1, Rect(300, 200, width, height))});
    overlay.outlines[1] = *ShapeMask::fromAlphaOf(drawn);
    overlay.view->updateHover(Point{400, 260});
    ASSERT_TRUE(overlay.view->hoveredShape());
    EXPECT_TRUE(overlay.view->dim().holeRadii().isZero()) << "the hole's corners do not cut into the title bar";
    ASSERT_TRUE(overlay.view->cutOut().isVisible());
    const QImage shown = overlay.view->cutOut().grab().toImage();
    overlay.drag(Point{400, 260}, Point{400, 260});
    ASSERT_EQ(overlay.results.size(), 1u);
    const QImage& kept = overlay.results[0].image;
    ASSERT_EQ(kept.size(), QSize(width, height));
    // Undimmed where the capture keeps a pixel, dimmed where it leaves one
    // out: the title bar's corners, the ellipses, the gaps beside them.
    for (const QPoint p : {QPoint(1, 1), QPoint(198, 1), QPoint(50, 80), QPoint(150, 80), QPoint(1, 138),
                           QPoint(100, 136), QPoint(198, 138)}) {
        const bool keptHere = kept.pixelColor(p).alpha() == 255;
        const bool dimmedHere = shown.pixelColor(p).alpha() > 0;
        EXPECT_NE(keptHere, dimmedHere) << p.x() << "," << p.y();
    }
    EXPECT_EQ(kept.pixelColor(1, 1).alpha(), 255) << "the title bar's corner is kept";
    EXPECT_EQ(kept.pixelColor(1, 138).alpha(), 0) << "beside the ellipse is not";
}
