/*
 * Covers measurements kept as either a pair of crossing rays or a rectangle. Rays start as pixel
 * distances from an origin and are divided by the image scale into point rectangles, while their
 * pixel counts are stored alongside. The tests then restrict, hit-test and compare such values,
 * using one fixed id so that equality depends on the geometry and counts.
 */
#include "core/Geometry/ImageSpace.h"
#include "core/Measurement/EdgeRays.h"
#include "core/Measurement/PinnedMeasurement.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kelvra;

namespace {

const QUuid someId = QUuid::fromString(QStringLiteral("{6f1c1e52-8f0a-4c39-9d0e-2b8f1b7a4c11}"));

// Origin (10, 20), left 3, right 4, up 0, down 1.
const EdgeRays sampleRays{PixelPoint{10, 20}, 3, 4, 0, 1};

// Dereferences without a check, which holds because scale 2 is valid.
PinnedMeasurement sampleAtScale2() { return *PinnedMeasurement::fromRays(sampleRays, ImageSpace{2, 100, 100}, someId); }

} // namespace

TEST(PinnedMeasurement, FromRaysDividesSpansByTheScale)
{
    const PinnedMeasurement m = sampleAtScale2();
    ASSERT_TRUE(m.isRays());
    EXPECT_EQ(m.id(), someId);
    // The span counts the origin pixel too: 3 + 1 + 4 = 8 pixels from x 7, which at scale 2 is 4
    // points from 3.5. The thickness is one pixel, 0.5 points.
    EXPECT_EQ(m.asRays()->horizontal, Rect(3.5, 10, 4, 0.5));
    EXPECT_EQ(m.asRays()->vertical, Rect(5, 10, 0.5, 1));
    EXPECT_EQ(m.asRays()->horizontalPixels, 8);
    EXPECT_EQ(m.asRays()->verticalPixels, 2);
    EXPECT_EQ(m.bounds(), Rect(3.5, 10, 4, 1));
}

TEST(PinnedMeasurement, FromRaysRejectsAnUnusableScale)
{
    for (double scale : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(PinnedMeasurement::fromRays(sampleRays, ImageSpace{scale, 100, 100}, someId), std::nullopt) << scale;
}

TEST(PinnedMeasurement, RestrictedCollapsesTheOtherRayAtTheCrossing)
{
    const PinnedMeasurement m = sampleAtScale2();
    const PinnedMeasurement h = m.restricted(MeasureAxis::horizontal);
    // The hidden ray becomes a zero-size rectangle at the centre of the origin pixel, (10.5 / 2,
    // 20.5 / 2) = (5.25, 10.25), with a count of 0.
    EXPECT_EQ(h, PinnedMeasurement::rays(someId, Rect(3.5, 10, 4, 0.5), Rect(5.25, 10.25, 0, 0), 8, 0));
    const PinnedMeasurement v = m.restricted(MeasureAxis::vertical);
    EXPECT_EQ(v, PinnedMeasurement::rays(someId, Rect(5.25, 10.25, 0, 0), Rect(5, 10, 0.5, 1), 0, 2));
    EXPECT_EQ(m.restricted(MeasureAxis::both), m);
    // A rectangle has no rays to hide, so restricting it changes nothing.
    const PinnedMeasurement area = PinnedMeasurement::rect(someId, Rect(0, 0, 10, 10), 20, 20);
    EXPECT_EQ(area.restricted(MeasureAxis::horizontal), area);
}

TEST(PinnedMeasurement, RectIsHitOnlyNearItsOutline)
{
    const PinnedMeasurement m = PinnedMeasurement::rect(someId, Rect(0, 0, 100, 50), 100, 50);
    EXPECT_TRUE(m.hitTest({50, 2}, 4));
    EXPECT_FALSE(m.hitTest({50, 25}, 4)); // interior
    EXPECT_TRUE(m.hitTest({50, 53}, 4));
    EXPECT_FALSE(m.hitTest({50, 55}, 4));
    EXPECT_EQ(m.bounds(), Rect(0, 0, 100, 50));
}

TEST(PinnedMeasurement, RaysAreHitAlongShownSegmentsOnly)
{
    // Horizontal line y 10..11 from x 0 to 40; vertical line x 20..21 from y 0 to 30.
    const PinnedMeasurement both = PinnedMeasurement::rays(someId, Rect(0, 10, 40, 1), Rect(20, 0, 1, 30), 40, 30);
    // The tolerance applies per axis: 2 to the left and 1 below is a hit, though the straight
    // distance is about 2.24.
    EXPECT_TRUE(both.hitTest({-2, 12}, 2)); // past the left end, within tolerance
    EXPECT_FALSE(both.hitTest({-3, 10.5}, 2));
    EXPECT_TRUE(both.hitTest({20.5, 31}, 2)); // below the bottom end
    EXPECT_FALSE(both.hitTest({5, 20}, 2));
    const PinnedMeasurement horizontalOnly = both.restricted(MeasureAxis::horizontal);
    EXPECT_TRUE(horizontalOnly.hitTest({30, 10.5}, 2));
    EXPECT_FALSE(horizontalOnly.hitTest({20.5, 25}, 2)); // the hidden vertical segment
}

TEST(PinnedMeasurement, EqualityComparesCaseAndValues)
{
    const PinnedMeasurement a = PinnedMeasurement::rect(someId, Rect(0, 0, 10, 10), 20, 20);
    EXPECT_EQ(a, PinnedMeasurement::rect(someId, Rect(10, 10, -10, -10), 20, 20)); // same rectangle
    EXPECT_NE(a, PinnedMeasurement::rect(QUuid::createUuid(), Rect(0, 0, 10, 10), 20, 20));
    EXPECT_NE(a, PinnedMeasurement::rect(someId, Rect(0, 0, 10, 10), 20, 21));
    // The id, first rectangle and counts agree, so only the kind of measurement tells these apart.
    EXPECT_NE(a, PinnedMeasurement::rays(someId, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), 20, 20));
}
