/*
 * Tests how EdgeTuning holds two separate adjustments, one for rays and one for a tracked area,
 * each with an anchor, a threshold and a signed level. A step with true raises the level by one
 * and a step with false lowers it, level 0 meaning automatic. Tracking an area drops the rays, and
 * moving the pointer past the reach from an anchor drops whatever was anchored there. The area
 * tests share one synthetic picture whose nested shapes make each threshold step land on a
 * predictable rectangle, while signal spies count the change notifications.
 */
#include "app/Capture/EdgeTuning.h"

#include "core/Measurement/ObjectSnapper.h"
#include "tests/support/ImageBuilder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <vector>

using namespace kelvra;
using test::grey;
using test::ImageBuilder;

namespace {

const QUuid areaId = QUuid::createUuid();
// Spans x 30 to 49 and y 40 to 59, so it encloses all the rings. Its centre, (40, 50), is the
// anchor that trackDragged passes.
constexpr PixelRect dragged{30, 40, 20, 20};

// A black square in a faint ring in a fainter one: automatic snapping finds
// the middle ring, one step finer the outer one, one step looser the square.
PixelImage nestedRings()
{
    // Order matters: each smaller rectangle is painted over the larger one before it. Against
    // white (255) the outer ring differs by only 5 levels and the middle one by 13, which is what
    // lets a threshold tell them apart.
    return ImageBuilder(80, 80, RGBA8::white())
        .rect(PixelRect{34, 42, 12, 12}, grey(250))
        .rect(PixelRect{36, 44, 8, 8}, grey(242))
        .rect(PixelRect{38, 46, 4, 4}, RGBA8::black())
        .build();
}

double automaticThreshold(const PixelImage& image) { return ObjectSnapper::autoThreshold(image, dragged); }

void trackDragged(EdgeTuning& tuning, const PixelImage& image)
{
    tuning.trackArea(areaId, dragged, automaticThreshold(image), {40, 50});
}

} // namespace

TEST(EdgeTuning, LabelsShowAutoOrTheSignedSteps)
{
    EXPECT_EQ(EdgeTuning::label(0), QStringLiteral("Auto"));
    EXPECT_EQ(EdgeTuning::label(3), QStringLiteral("+3"));
    // The escape takes exactly four hex digits, so this is U+2212 followed by the digit 2.
    EXPECT_EQ(EdgeTuning::label(-2), QStringLiteral("\u22122")); // never the hyphen
}

TEST(EdgeTuning, LevelPrefersTheArea)
{
    const PixelImage image = nestedRings();
    // Checks the fixture first: if automatic snapping did not find the middle ring, the rectangles
    // expected from stepping would mean nothing.
    ASSERT_EQ(ObjectSnapper().snap(image, dragged), (PixelRect{36, 44, 8, 8}));
    EdgeTuning tuning;
    EXPECT_EQ(tuning.level(), 0);
    trackDragged(tuning, image);
    EXPECT_EQ(tuning.stepArea(image, false), (PixelRect{34, 42, 12, 12}));
    // Rays are stepped after the area is tracked, because tracking would clear them. Two steps
    // from the same anchor add up to level 2, yet level() still reports the area's -1.
    tuning.stepRays(0.05, {40, 50}, true);
    tuning.stepRays(0.06, {40, 50}, true);
    EXPECT_EQ(tuning.rays()->level, 2);
    EXPECT_EQ(tuning.area()->level, -1);
    EXPECT_EQ(tuning.level(), -1);
    // About 78 away from the shared anchor (40, 50), well past 16, so both adjustments go and the
    // level falls back to 0.
    tuning.cursorMoved({100, 100}, 16);
    EXPECT_EQ(tuning.level(), 0);
}

TEST(EdgeTuning, TrackingAnAreaClearsTheRaysAtLevelZero)
{
    EdgeTuning tuning;
    tuning.stepRays(0.05, {1, 1}, true);
    trackDragged(tuning, nestedRings());
    EXPECT_FALSE(tuning.rays());
    ASSERT_TRUE(tuning.area());
    EXPECT_EQ(tuning.area()->level, 0);
    EXPECT_EQ(tuning.area()->threshold, tuning.area()->autoThreshold);
    EXPECT_EQ(tuning.area()->id, areaId);
}

// The reach is inclusive and measured in a straight line: (9.6, 12.8) is exactly 16 from the
// origin and keeps both, while 16.000001 drops both.
TEST(EdgeTuning, LeavingTheReachForgetsRaysAndAreaSeparately)
{
    struct Row {
        const char* name;
        Point rayAnchor;
        Point areaAnchor;
        Point pointer;
        bool raysKept;
        bool areaKept;
    };
    const std::vector<Row> rows = {
        {"both at exactly the reach", {0, 0}, {6, 8}, {12, 16}, false, true},
        {"rays at the reach, area beyond", {0, 16}, {0, 0}, {0, 32}, true, false},
        {"just beyond both", {0, 0}, {0, 0}, {0, 16.000001}, false, false},
        {"exactly the reach diagonally", {0, 0}, {0, 0}, {9.6, 12.8}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EdgeTuning tuning;
        trackDragged(tuning, nestedRings());
        // Must be a copy, since the reset below discards the tracked area it came from.
        EdgeTuning::Area area = *tuning.area();
        tuning.reset();
        tuning.stepRays(0.05, row.rayAnchor, true);
        tuning.trackArea(area.id, area.drag, area.autoThreshold, row.areaAnchor);
        // trackArea clears the rays: set them again at their own anchor.
        tuning.stepRays(0.05, row.rayAnchor, true);
        tuning.cursorMoved(row.pointer, 16);
        EXPECT_EQ(tuning.rays().has_value(), row.raysKept);
        EXPECT_EQ(tuning.area().has_value(), row.areaKept);
    }
}

TEST(EdgeTuning, RaysSteppedBackToLevelZeroAreRemoved)
{
    EdgeTuning tuning;
    tuning.stepRays(0.05, {3, 4}, true);
    EXPECT_EQ(tuning.rays(), (EdgeTuning::Rays{{3, 4}, 0.05, 1}));
    EXPECT_EQ(tuning.rayThreshold(), 0.05);
    // Level 1 minus one is 0, so the entry is removed and the 0.03 passed here is not kept.
    tuning.stepRays(0.03, {3, 4}, false);
    EXPECT_FALSE(tuning.rays());
    EXPECT_EQ(tuning.rayThreshold(), std::nullopt) << "the next hover uses the automatic threshold";
    tuning.stepRays(0.02, {5, 5}, false);
    EXPECT_EQ(tuning.rays(), (EdgeTuning::Rays{{5, 5}, 0.02, -1}));
}

TEST(EdgeTuning, StepAreaWithNothingToChangeChangesNothing)
{
    const PixelImage image = nestedRings();
    EdgeTuning tuning;
    QSignalSpy spy(&tuning, &EdgeTuning::changed);
    EXPECT_EQ(tuning.stepArea(image, true), std::nullopt) << "no area";
    EXPECT_EQ(spy.count(), 0);

    // A flat picture: no threshold changes the (absent) result.
    const PixelImage flat = PixelImage::filled(80, 80, 1, RGBA8::white());
    tuning.trackArea(areaId, dragged, 0.03, {40, 50});
    // Tracking the area has already emitted, so the count restarts here to cover the steps alone.
    spy.clear();
    const EdgeTuning::Area before = *tuning.area();
    EXPECT_EQ(tuning.stepArea(flat, true), std::nullopt);
    EXPECT_EQ(tuning.stepArea(flat, false), std::nullopt);
    EXPECT_EQ(*tuning.area(), before);
    EXPECT_EQ(spy.count(), 0);
}

TEST(EdgeTuning, FinerThenLooserReturnsToAutoWithTheAutomaticThreshold)
{
    const PixelImage image = nestedRings();
    EdgeTuning tuning;
    trackDragged(tuning, image);
    const double automatic = tuning.area()->autoThreshold;
    ASSERT_EQ(tuning.stepArea(image, false), (PixelRect{34, 42, 12, 12}));
    EXPECT_LT(tuning.area()->threshold, automatic);
    EXPECT_EQ(EdgeTuning::label(tuning.level()), QStringLiteral("\u22121"));
    EXPECT_EQ(tuning.stepArea(image, true), (PixelRect{36, 44, 8, 8}));
    EXPECT_EQ(tuning.area()->level, 0);
    // Exact equality is intended: returning to level 0 must give back the automatic threshold
    // itself, not a value merely close to it.
    EXPECT_EQ(tuning.area()->threshold, automatic);
    EXPECT_EQ(EdgeTuning::label(tuning.level()), QStringLiteral("Auto"));
    EXPECT_EQ(tuning.stepArea(image, true), (PixelRect{38, 46, 4, 4}));
    EXPECT_EQ(tuning.level(), 1);
}

// A call emits at most once, even when it drops both rays and area. reset() emits even with
// nothing to clear, whereas cursorMoved() stays silent unless something is dropped.
TEST(EdgeTuning, EveryWriteEmitsChanged)
{
    const PixelImage image = nestedRings();
    struct Row {
        const char* name;
        std::function<void(EdgeTuning&)> prepare;
        std::function<void(EdgeTuning&)> write;
        int emissions;
    };
    const auto nothing = [](EdgeTuning&) {};
    const auto tracked = [&](EdgeTuning& t) { trackDragged(t, image); };
    const std::vector<Row> rows = {
        {"reset when already automatic", nothing, [](EdgeTuning& t) { t.reset(); }, 1},
        {"reset with an area", tracked, [](EdgeTuning& t) { t.reset(); }, 1},
        {"rays stepped away", nothing, [](EdgeTuning& t) { t.stepRays(0.04, {}, true); }, 1},
        {"rays stepped back to level 0", [](EdgeTuning& t) { t.stepRays(0.04, {}, true); },
         [](EdgeTuning& t) { t.stepRays(0.03, {}, false); }, 1},
        {"area tracked", nothing, tracked, 1},
        {"area stepped", tracked, [&](EdgeTuning& t) { (void)t.stepArea(image, true); }, 1},
        {"pointer leaves both",
         [&](EdgeTuning& t) {
             tracked(t);
             t.stepRays(0.04, {40, 50}, true);
         },
         [](EdgeTuning& t) {
             t.cursorMoved({0, 0}, 16);
         },
         1},
        {"pointer stays near", tracked,
         [](EdgeTuning& t) {
             t.cursorMoved({41, 51}, 16);
         },
         0},
        {"pointer moves with nothing tuned", nothing,
         [](EdgeTuning& t) {
             t.cursorMoved({0, 0}, 16);
         },
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EdgeTuning tuning;
        row.prepare(tuning);
        // Attached only after prepare has run, so signals from the setup are not counted.
        QSignalSpy spy(&tuning, &EdgeTuning::changed);
        row.write(tuning);
        EXPECT_EQ(spy.count(), row.emissions);
    }
}
