/*
 * Checks the dim with its hole and the shadow around a lifted hole, by state and by painted
 * pixels. The dim lies over a plain coloured parent, so a grab shows the untouched backdrop, the
 * dimmed backdrop, the outline or the shadow. Calls to setHole either jump or start a glide, which
 * onGlide reports and the FakeClock moves on. The shadow tests paint straight into images and
 * count how often a blur is made.
 */
#include "app/Capture/DimView.h"

#include "app/Capture/HoleShadow.h"
#include "app/Support/Scheduler.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <memory>
#include <vector>

using namespace kelvra;

namespace {

const QColor backdrop(200, 120, 40);

// The dim over a plain backdrop, as the overlay shows it over its picture.
struct DimOnBackdrop {
    DimOnBackdrop(int width = 800, int height = 600)
    {
        // Without this the parent would not paint its palette colour, and the grabs would have no
        // known backdrop to compare with.
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, backdrop);
        parent.setPalette(palette);
        parent.resize(width, height);
        // The parent widget owns the dim and deletes it.
        dim = new DimView(&parent);
        dim->setGeometry(parent.rect());
        // Records both ends of each glide, so that tests can check where it starts as well as how
        // many there were.
        dim->onGlide = [this](const DimView::HoleShape& from, const DimView::HoleShape& to) {
            glides.push_back({from, to});
        };
    }
    QImage grab() { return parent.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget parent;
    DimView* dim;
    std::vector<std::pair<DimView::HoleShape, DimView::HoleShape>> glides;
};

// The dim leaves 65 percent of each channel: the backdrop of 200, 120, 40 becomes 130, 78, 26.
QColor dimmed(const QColor& c)
{
    return QColor(qRound(c.red() * 0.65), qRound(c.green() * 0.65), qRound(c.blue() * 0.65));
}

// Blending may round a channel either way, so a difference of one step counts as equal.
bool near(const QColor& a, const QColor& b, int tolerance = 1)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A plain sum of the channels from 0 to 765, enough to order colours by brightness. The backdrop
// gives 360 and its dimmed form 234.
int luminance(const QColor& c) { return c.red() + c.green() + c.blue(); }

const CornerRadii ten{10, 10, 10, 10};

} // namespace

TEST(DimView, TheSameHoleAgainChangesNothingAndStartsNoGlide)
{
    FakeClock clock;
    DimOnBackdrop scene;
    const Rect a(100, 100, 300, 200);
    const Rect b(150, 120, 320, 220);
    scene.dim->setHole(a, ten, true, true);
    scene.dim->setHole(b, ten, true, true);
    ASSERT_EQ(scene.glides.size(), 1u);
    // Stops the glide partway. The same target is then set again, and the shape must stay as it is
    // instead of starting over or jumping to the end.
    clock.advance(0.03);
    const auto midway = scene.dim->shownHole();
    scene.dim->setHole(b, ten, true, true);
    EXPECT_EQ(scene.glides.size(), 1u) << "no second glide";
    EXPECT_EQ(scene.dim->shownHole(), midway) << "the running glide goes on undisturbed";
    clock.advance(0.1);
    EXPECT_FALSE(scene.dim->isGliding());
    EXPECT_EQ(scene.dim->shownHole(), (DimView::HoleShape{b, ten}));
}

TEST(DimView, AppearingDisappearingAndUnanimatedChangesJump)
{
    FakeClock clock;
    DimOnBackdrop scene;
    const Rect a(100, 100, 300, 200);
    scene.dim->setHole(a, ten, true, true);
    EXPECT_FALSE(scene.dim->isGliding()) << "from no hole the hole shows at once";
    EXPECT_EQ(scene.dim->shownHole(), (DimView::HoleShape{a, ten}));
    const Rect b(400, 300, 200, 100);
    // The last argument turns the animation off, so a change between two holes jumps although both
    // are there to glide between.
    scene.dim->setHole(b, CornerRadii::zero(), true, false);
    EXPECT_FALSE(scene.dim->isGliding());
    EXPECT_EQ(scene.dim->shownHole(), (DimView::HoleShape{b, CornerRadii::zero()}));
    scene.dim->setHole(std::nullopt, CornerRadii::zero(), true, true);
    EXPECT_FALSE(scene.dim->shownHole());
    EXPECT_TRUE(scene.glides.empty());
}

TEST(DimView, AGlideStartsFromTheShapeOnScreenAndEndsOnTimeAtItsTarget)
{
    FakeClock clock;
    DimOnBackdrop scene;
    const Rect a(100, 100, 300, 200);
    const Rect b(300, 200, 400, 300);
    scene.dim->setHole(a, CornerRadii::zero(), true, false);
    scene.dim->setHole(b, ten, true, true);
    ASSERT_EQ(scene.glides.size(), 1u);
    EXPECT_EQ(scene.glides[0].first, (DimView::HoleShape{a, CornerRadii::zero()}));
    EXPECT_EQ(scene.glides[0].second, (DimView::HoleShape{b, ten}));

    clock.advance(0.06);
    // Copied by value, because the shape on screen goes on changing and is compared later with the
    // start of the second glide.
    const auto midway = *scene.dim->shownHole();
    EXPECT_GT(midway.rect.minX(), a.minX());
    EXPECT_LT(midway.rect.minX(), b.minX());
    // Ease-out: past the middle at half time.
    EXPECT_GT(midway.rect.minX(), (a.minX() + b.minX()) / 2);
    EXPECT_GT(midway.radii.topLeft, 0);
    EXPECT_LT(midway.radii.topLeft, 10);

    // Interrupted: the next glide starts where the hole is now.
    const Rect c(50, 50, 200, 200);
    scene.dim->setHole(c, ten, true, true);
    ASSERT_EQ(scene.glides.size(), 2u);
    EXPECT_EQ(scene.glides[1].first, midway);
    // The interrupted glide gets a full duration of its own, counted from the interruption.
    clock.advance(DimView::glideDuration);
    EXPECT_FALSE(scene.dim->isGliding());
    EXPECT_EQ(scene.dim->shownHole(), (DimView::HoleShape{c, ten}));
}

TEST(DimView, OutlineLiesHalfAPointOutsideAFlatHoleAndInsideALiftedOne)
{
    const Rect hole(10, 20, 100, 80);
    const QPainterPath flat = DimView::outlinePath(hole, ten, false);
    // Half a point is added on each side: 10 becomes 9.5 and the width of 100 becomes 101. The
    // corner radius grows along with it to 10.5, which keeps the line parallel to the hole.
    EXPECT_EQ(flat.boundingRect(), QRectF(9.5, 19.5, 101, 81));
    // The path starts where the top-left corner's arc ends: x + radius.
    EXPECT_DOUBLE_EQ(flat.elementAt(0).x - 9.5, 10.5);
    const QPainterPath lifted = DimView::outlinePath(hole, ten, true);
    // A lifted hole has its line drawn inside, so the same half point is taken off: the width is
    // 99 and the radius 9.5.
    EXPECT_EQ(lifted.boundingRect(), QRectF(10.5, 20.5, 99, 79));
    EXPECT_DOUBLE_EQ(lifted.elementAt(0).x - 10.5, 9.5);
    // Square corners stay square.
    EXPECT_DOUBLE_EQ(DimView::outlinePath(hole, CornerRadii::zero(), true).elementAt(0).x, 10.5);
    EXPECT_TRUE(DimView::outlinePath(std::nullopt, ten, true).isEmpty());
}

TEST(DimView, DimsEverythingButTheHoleAndShadowsOnlyOutsideALiftedHole)
{
    DimOnBackdrop scene;
    const Rect hole(200, 150, 300, 200);
    scene.dim->setHole(hole, ten, true, false);
    const QImage lifted = scene.grab();
    // What the dim leaves where neither the shadow nor the outline reaches.
    const QColor plainDim = dimmed(backdrop);
    EXPECT_TRUE(near(lifted.pixelColor(20, 20), plainDim)) << "far from the hole: the dim alone";
    EXPECT_TRUE(near(lifted.pixelColor(700, 550), plainDim));
    // Inside, even where the shadow would fall (it lies 8 points lower): the
    // backdrop untouched.
    for (QPoint inside : {QPoint(350, 250), QPoint(350, 345), QPoint(205, 340), QPoint(495, 160)})
        EXPECT_EQ(lifted.pixelColor(inside), backdrop) << inside.x() << "," << inside.y();
    // Just below the hole: darker than the dim alone.
    EXPECT_LT(luminance(lifted.pixelColor(350, 360)), luminance(plainDim) - 20);
    // Beyond the shadow's reach: the dim alone.
    const int beyond = int(hole.maxY() + DimView::reach()) + 1;
    EXPECT_TRUE(near(lifted.pixelColor(350, beyond), plainDim));
    // A rounded corner: the corner pixel is outside the hole.
    EXPECT_NE(lifted.pixelColor(200, 150), backdrop);

    scene.dim->setHole(hole, ten, false, false);
    const QImage flat = scene.grab();
    EXPECT_TRUE(near(flat.pixelColor(350, 360), plainDim)) << "a flat hole casts no drop shadow";
    EXPECT_EQ(flat.pixelColor(350, 250), backdrop);
    // The hole covers rows 150 to 349, so row 350 is the first outside it, where a flat hole has
    // its line.
    EXPECT_GT(luminance(flat.pixelColor(350, 350)), 600) << "the bright outline just outside";
}

TEST(DimView, AHoleReachingPastTheBoundsDimsAndOutlinesWhatIsInside)
{
    DimOnBackdrop scene;
    // The hole runs from -50 to 200 across and from -50 to 150 down, so its right side is on
    // screen and its left side is not.
    scene.dim->setHole(Rect(-50, -50, 250, 200), CornerRadii::zero(), false, false);
    const QImage image = scene.grab();
    EXPECT_EQ(image.pixelColor(0, 0), backdrop);
    EXPECT_EQ(image.pixelColor(150, 100), backdrop);
    EXPECT_GT(luminance(image.pixelColor(200, 60)), 600) << "the outline's visible side";
    EXPECT_TRUE(near(image.pixelColor(300, 300), dimmed(backdrop)));
}

TEST(DimView, PathsAreBuiltForTheSizeTheViewGotAfterwards)
{
    DimOnBackdrop scene(400, 300);
    // Without a size the path built here covers nothing. The hole is the same in both calls, so
    // the second must notice the new size and not stop at an unchanged hole.
    scene.dim->setGeometry(0, 0, 0, 0);
    scene.dim->setHole(std::nullopt, CornerRadii::zero(), false, false);
    scene.dim->setGeometry(scene.parent.rect());
    scene.dim->setHole(std::nullopt, CornerRadii::zero(), false, false);
    const QImage image = scene.grab();
    // The last pixel in the far corner shows that the path covers the whole of the new size.
    EXPECT_TRUE(near(image.pixelColor(399, 299), dimmed(backdrop)));
}

TEST(DimView, FadesByItsPaintedOpacity)
{
    FakeClock clock;
    DimOnBackdrop scene;
    scene.dim->setAlpha(0, 0);
    EXPECT_EQ(scene.grab().pixelColor(10, 10), backdrop);
    scene.dim->setAlpha(1, 0.12);
    EXPECT_EQ(scene.dim->alpha(), 1) << "the target at once";
    // Half of the 0.12 seconds: the painted colour has to lie between the bare and the dimmed
    // backdrop, although alpha already gives the target.
    clock.advance(0.06);
    const int midway = luminance(scene.grab().pixelColor(10, 10));
    EXPECT_LT(midway, luminance(backdrop));
    EXPECT_GT(midway, luminance(dimmed(backdrop)));
    clock.advance(0.06);
    EXPECT_TRUE(near(scene.grab().pixelColor(10, 10), dimmed(backdrop)));
}

TEST(HoleShadow, GlidesAndHolesOfEverySizeReuseOneSpritePerCornerShape)
{
    QImage image(1200, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    HoleShadow::paint(painter, Rect(100, 100, 400, 300), ten);
    // Taken after a first paint, so the sprite for this corner shape already exists.
    const std::size_t blurs = HoleShadow::blurCount();
    // Position, width and height all change while the corners stay the same. At the last step the
    // hole is 609 × 395, and the count must not have grown.
    for (int step = 0; step < 20; ++step)
        HoleShadow::paint(painter, Rect(100 + step * 13, 100 + step * 7, 400 + step * 11, 300 + step * 5), ten);
    EXPECT_EQ(HoleShadow::blurCount(), blurs);
}

TEST(HoleShadow, APainterThatMovesGetsTheShadowMovedWithIt)
{
    // Paints the same shadow with the painter moved by the given points, at one or two pixels per
    // point.
    const auto painted = [](QPointF moved, double scale) {
        QImage image(int(700 * scale), int(500 * scale), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(moved);
        HoleShadow::paint(painter, Rect(100, 100, 400, 300), ten);
        return image;
    };
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage inPlace = painted({}, scale);
        const QImage moved = painted({30, 20}, scale);
        // The move is in points, so in pixels it is multiplied by the scale: (30, 20) is (60, 40)
        // at scale 2. The compared size of 620 × 460 fits in the 670 × 480 points left after the
        // move.
        EXPECT_EQ(moved.copy(QRect(QPoint(30, 20) * scale, QSize(620, 460) * scale)),
                  inPlace.copy(QRect(QPoint(0, 0), QSize(620, 460) * scale)));
    }
}
