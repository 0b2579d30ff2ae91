// The developer options of every capture, over the coordinator's fakes: the
// generated scene in place of the displays, a pose staged and an automatic
// capture on the overlay, and a scrolling capture written to a file.
#include "tests/app/App/CoordinatorFixture.h"

#include "app/App/SyntheticScene.h"
#include "app/Support/Scheduler.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// QColor::rgb() returns an opaque value, so the result compares directly with what sceneAt
// returns.
QRgb grey(double level) { return QColor::fromRgbF(level, level, level).rgb(); }

// The scene's colour at a point of the display (points from its top left).
QRgb sceneAt(const DisplaySnapshot& snapshot, double x, double y)
{
    // Points become pixels by the snapshot's scale: (680, 410) at scale 2 reads pixel (1360, 820).
    // Alpha is forced to 255 so that the value can equal an opaque QColor::rgb().
    return snapshot.image.pixel(int(x * snapshot.scale), int(y * snapshot.scale)) | 0xff000000;
}

bool hasDarkPixelIn(const QImage& image, QRect rect)
{
    // QRect's bottom() and right() are the last row and column inside it, hence <=. The rectangle
    // is in pixels and must lie within the image.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 40)
                return true;
    return false;
}

class DeveloperOptionsTest : public testing::Test, public CoordinatorFixture {
protected:
    // Stands for the passing of time: the staged steps come due only as a test advances it. It is
    // built after the base's first coordinator and destroyed before the base's last one.
    FakeClock clock;
};

} // namespace

TEST(SyntheticSceneTest, TheTestImageIsTheBarOnItsDarkGround)
{
    const std::optional<QImage> image = SyntheticScene::testImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(1600, 1000));
    EXPECT_EQ(image->pixel(10, 10), QColor::fromRgbF(0.04, 0.04, 0.1).rgb());
    // Row 465 from the top is 1000 − 465 = 535 up from the bottom.
    EXPECT_EQ(image->pixel(1150, 465), QColor::fromRgbF(0.4, 0.2, 0.8).rgb()) << "the bar, 1000 − y from its bottom";
    EXPECT_GT(qGray(image->pixel(588, 465)), 200) << "the dot";
    EXPECT_GT(qGray(image->pixel(840, 465)), 200) << "the line";
}

TEST(SyntheticSceneTest, OnlyTheFirstDisplayShowsTheSceneAtItsOwnScale)
{
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The ids 7 and 8 differ from the list positions, so the displayID check below shows that
        // the id is carried over from the first snapshot.
        const Screen first = fakeScreen(7, Rect(0, 0, 1280, 800), scale);
        const Screen second = fakeScreen(8, Rect(1280, 0, 1280, 800), scale);
        const std::vector<DisplaySnapshot> scene =
            SyntheticScene::snapshots({fakeSnapshot(first), fakeSnapshot(second)}, false);
        ASSERT_EQ(scene.size(), 1u);
        EXPECT_EQ(scene[0].displayID, 7u);
        EXPECT_EQ(scene[0].scale, scale);
        EXPECT_EQ(scene[0].image.size(), QSize(int(1280 * scale), int(800 * scale)));
        EXPECT_EQ(sceneAt(scene[0], 100, 100), QColor::fromRgbF(0.16, 0.3, 0.42).rgb()) << "the ground";
        EXPECT_EQ(sceneAt(scene[0], 680, 410), grey(0.96)) << "the window's middle";
        EXPECT_EQ(sceneAt(scene[0], 470, 300), QColor::fromRgbF(0.95, 0.35, 0.12).rgb()) << "the orange bar";
        EXPECT_EQ(sceneAt(scene[0], 945, 735), QColor::fromRgbF(0.95, 0.75, 0.1).rgb()) << "the first swatch";
        EXPECT_TRUE(hasDarkPixelIn(scene[0].image, QRect(QPoint(360, 198) * scale, QSize(200, 22) * scale)))
            << "the first line of text";
        // The same 200 by 200 point area is checked without and then with the code. It has no dark
        // pixel at first, so a dark one afterwards can come only from the flag. At scale 2 it is
        // 400 by 400 pixels from (1400, 700).
        const QRect code(QPoint(700, 350) * scale, QSize(200, 200) * scale);
        EXPECT_FALSE(hasDarkPixelIn(scene[0].image, code));
        const std::vector<DisplaySnapshot> withCode = SyntheticScene::snapshots({fakeSnapshot(first)}, true);
        EXPECT_TRUE(hasDarkPixelIn(withCode[0].image, code)) << "the QR code, only when asked";
    }
    EXPECT_TRUE(SyntheticScene::snapshots({}, false).empty());
}

TEST_F(DeveloperOptionsTest, ASyntheticCaptureOffersTheFakeWindowAndStagesThePose)
{
    screens = {fakeScreen(1, Rect(0, 0, 1280, 800)), fakeScreen(2, Rect(1280, 100, 1280, 700))};
    nextSnapshots = std::vector<DisplaySnapshot>{fakeSnapshot(screens[0]), fakeSnapshot(screens[1])};
    // A listed window with another id and owner: the single window in the request must be the
    // scene's, not this one.
    windowList->add(WindowInfo{77, 900, QStringLiteral("Other"), QStringLiteral("Real"), Rect(0, 0, 500, 400), 0, 1});
    // The options reach the coordinator through services(), so it has to be made anew for them to
    // count. The argument after the option, "window", is the pose.
    relaunch({"--capture-synthetic", "window"});
    auto& shown = startCapture();
    ASSERT_EQ(shown.request.snapshots.size(), 1u) << "only the first display";
    ASSERT_EQ(shown.request.windows.size(), 1u);
    const WindowInfo& fake = shown.request.windows.front();
    EXPECT_EQ(fake.id, 1);
    EXPECT_EQ(fake.ownerPID, 0);
    EXPECT_EQ(fake.ownerName, QStringLiteral("Example"));
    EXPECT_EQ(fake.title, QStringLiteral("Untitled"));
    EXPECT_EQ(fake.bounds, Rect(300, 170, 760, 480));

    std::optional<ShapeMask> outline;
    // Asks at scale 2 although the display has scale 1, so the mask follows the requested scale:
    // 760 × 2 = 1520 by 480 × 2 = 960. The fixture's own provider never answers, so an answer
    // cannot come from there.
    shown.request.shapes(1, 2, nullptr, [&](std::optional<WindowOutline> got) {
        if (got)
            outline = got->mask;
    });
    EXPECT_FALSE(outline) << "answered later, as the window server answers";
    ASSERT_TRUE(waitUntil([&] { return outline.has_value(); }));
    EXPECT_EQ(outline->width(), 1520);
    EXPECT_EQ(outline->height(), 960);
    EXPECT_NEAR(outline->cornerRadii().topLeft, 32, 0.5);

    // The pose is due 0.4 s after the overlays come up: nothing at 0.39, staged with the last
    // 0.01.
    clock.advance(0.39);
    EXPECT_TRUE(shown.poses.empty());
    clock.advance(0.01);
    EXPECT_EQ(shown.poses, std::vector<QString>{QStringLiteral("window")});
    EXPECT_TRUE(shown.captures.empty()) << "no automatic capture without its option";
}

TEST_F(DeveloperOptionsTest, ThePoseIsTheNextArgumentAsItStandsAndNoneWhenLast)
{
    // One argument does two jobs here: it is the pose, being next after the synthetic option, and
    // it still switches on the automatic capture.
    relaunch({"--capture-synthetic", "--capture-auto"});
    auto& staged = startCapture();
    // Long enough for both steps, the pose at 0.4 s and the capture at 0.6 s.
    clock.advance(0.6);
    EXPECT_EQ(staged.poses, std::vector<QString>{QStringLiteral("--capture-auto")});
    EXPECT_EQ(staged.captures.size(), 1u) << "and it captures automatically too";

    relaunch({"--capture", "--capture-synthetic"});
    auto& plain = startCapture();
    EXPECT_EQ(plain.request.snapshots.size(), 1u) << "the scene, still";
    clock.advance(1);
    EXPECT_TRUE(plain.poses.empty());
}

TEST_F(DeveloperOptionsTest, AnAutomaticCaptureTakesTheMiddleOfTheFirstOverlay)
{
    // On the 400 by 300 display the plain option takes the middle half, leaving a quarter at each
    // side: 400 / 4 = 100 and 300 / 4 = 75. The large one leaves 3% at each side: 12 and 9, so 400
    // − 24 = 376 by 300 − 18 = 282.
    const struct {
        QStringList arguments;
        Rect expected;
    } cases[] = {
        {{"--capture-auto"}, Rect(100, 75, 200, 150)},
        {{"--capture-auto", "--capture-large"}, Rect(12, 9, 376, 282)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        relaunch(c.arguments);
        auto& shown = startCapture();
        clock.advance(0.59);
        EXPECT_TRUE(shown.captures.empty());
        clock.advance(0.01);
        ASSERT_EQ(shown.captures.size(), 1u);
        EXPECT_NEAR(shown.captures[0].minX(), c.expected.minX(), 1e-9);
        EXPECT_NEAR(shown.captures[0].minY(), c.expected.minY(), 1e-9);
        EXPECT_NEAR(shown.captures[0].width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(shown.captures[0].height(), c.expected.height(), 1e-9);
        // Ends this capture before the next round replaces the coordinator.
        shown.userCancels();
        turn();
    }

    // Overlays gone before their time: nothing is staged on the next ones.
    relaunch({"--capture-auto", "--capture-synthetic", "drag"});
    startCapture().userCancels();
    turn();
    clock.advance(0.3);
    // Counted from the first capture, this one starts at 0.3 s, so its pose is due at 0.7 and its
    // automatic capture at 0.9. The 0.2 s below reach 0.5, past the first one's pose at 0.4; the
    // next 0.2 reach 0.7.
    auto& next = startCapture();
    clock.advance(0.2);
    EXPECT_TRUE(next.poses.empty()) << "the first capture's pose was not this one's";
    EXPECT_TRUE(next.captures.empty());
    clock.advance(0.2);
    EXPECT_EQ(next.poses.size(), 1u);
}

TEST_F(DeveloperOptionsTest, AScrollWrittenToAFileSkipsTheAfterCaptureAction)
{
    // Pinning leaves a trace in the pin manager, so its absence shows that the action was skipped.
    // The setting outlives relaunch(), which reuses the same store, and the second half relies on
    // it.
    settings->setAfterCapture(AfterCaptureAction::pinToScreen);
    const QString out = folder.filePath(QStringLiteral("scroll.png"));
    relaunch({"--debug-scroll-out", out});
    auto& shown = startCapture(CaptureMode::scroll);
    shown.userPicksScrollArea(Rect(20, 30, 100, 80));
    ASSERT_TRUE(scrolls.live);
    QImage stitched(100, 500, QImage::Format_ARGB32_Premultiplied);
    stitched.fill(QColor(30, 160, 90));
    // The scripted result must be in place before finish() is called.
    scrolls.live->stitched = stitched;
    scrolls.live->finish();
    ASSERT_TRUE(waitUntil([&] { return !coordinator->isScrolling(); }));
    const QImage written(out);
    EXPECT_EQ(written.size(), QSize(100, 500));
    // Row 400 lies far below the picked area's 80 points, so the file holds the whole stitched
    // image. PNG is lossless, which allows an exact comparison.
    EXPECT_EQ(written.pixel(5, 400), QColor(30, 160, 90).rgb());
    EXPECT_TRUE(pins->pins().empty()) << "no after-capture action";
    EXPECT_TRUE(hotkeyBackend->registered().empty()) << "the temporary keys are gone";
    EXPECT_EQ(coordinator->state(), CaptureCoordinator::State::idle);

    // Given last, the option has no file: the normal path.
    relaunch({"--debug-scroll-out"});
    // relaunch() has pointed pins at a new manager, so the count starts from zero and the one pin
    // expected below belongs to this scroll.
    startCapture(CaptureMode::scroll).userPicksScrollArea(Rect(20, 30, 100, 80));
    scrolls.live->stitched = stitched;
    scrolls.live->finish();
    // Pinned in the turn after the overlays go.
    EXPECT_TRUE(waitUntil([&] { return pins->pins().size() == 1u; }));
    EXPECT_FALSE(coordinator->isScrolling());
}
