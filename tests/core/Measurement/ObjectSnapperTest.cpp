#include "core/Measurement/ObjectSnapper.h"

#include "tests/support/ImageBuilder.h"

#include <gtest/gtest.h>

using namespace kelvra;
using test::grey;
using test::ImageBuilder;

namespace {

const ObjectSnapper automatic;

// A 20 x 20 measuring rectangle at (30, 40) of a larger white picture.
constexpr PixelRect dragged{30, 40, 20, 20};

PixelImage whiteWith(const PixelRect& object, RGBA8 color = RGBA8::black())
{
    return ImageBuilder(80, 80, RGBA8::white()).rect(object, color).build();
}

} // namespace

TEST(ObjectSnapper, TrimsTheBackgroundDownToTheObject)
{
    const PixelImage image = whiteWith(PixelRect{38, 46, 4, 4}); // (8, 6) inside the rectangle
    EXPECT_EQ(automatic.snap(image, dragged), (PixelRect{38, 46, 4, 4}));
    // A one-pixel hairline is an object too.
    const PixelImage hairline = whiteWith(PixelRect{40, 43, 1, 13});
    EXPECT_EQ(automatic.snap(hairline, dragged), (PixelRect{40, 43, 1, 13}));
    // Below 0 even equal pixels differ: only the reference border is trimmed.
    EXPECT_EQ(ObjectSnapper(-1.0).snap(image, dragged), (PixelRect{31, 41, 18, 18}));
}

TEST(ObjectSnapper, NoSnapForSmallEmptyOrOffImageRectangles)
{
    const PixelImage image = whiteWith(PixelRect{38, 46, 4, 4});
    EXPECT_EQ(automatic.snap(image, PixelRect{38, 40, 2, 20}), std::nullopt);
    EXPECT_EQ(automatic.snap(image, PixelRect{30, 46, 20, 2}), std::nullopt);
    EXPECT_EQ(automatic.snap(image, PixelRect{100, 0, 20, 20}), std::nullopt);
    EXPECT_EQ(automatic.snap(image, PixelRect{0, 0, 20, 20}), std::nullopt); // uniform inside
    EXPECT_DOUBLE_EQ(ObjectSnapper::autoThreshold(image, PixelRect{38, 40, 1, 20}), 0.03);
    EXPECT_DOUBLE_EQ(ObjectSnapper::autoThreshold(image, PixelRect{100, 0, 20, 20}), 0.03);
}

TEST(ObjectSnapper, ObjectsOnTheBorderRowsAreBackground)
{
    // Touching the top row: rows 1 to 3 match it, row 4 differs but holds
    // no differing column.
    EXPECT_EQ(automatic.snap(whiteWith(PixelRect{38, 40, 4, 4}), dragged), std::nullopt);
    // Only in the bottom row, which is never compared with the top row.
    EXPECT_EQ(automatic.snap(whiteWith(PixelRect{38, 59, 4, 1}), dragged), std::nullopt);
    // Touching the image border, with the rectangle reaching past it: the
    // rectangle is cut to the image first, so the object lies on its border.
    const PixelImage image = ImageBuilder(40, 40, RGBA8::white()).rect(PixelRect{10, 0, 5, 5}, RGBA8::black()).build();
    EXPECT_EQ(automatic.snap(image, PixelRect{-5, -5, 30, 30}), std::nullopt);
    // One row away from the border it snaps.
    const PixelImage inside = ImageBuilder(40, 40, RGBA8::white()).rect(PixelRect{10, 1, 5, 5}, RGBA8::black()).build();
    EXPECT_EQ(automatic.snap(inside, PixelRect{-5, -5, 30, 30}), (PixelRect{10, 1, 5, 5}));
}

TEST(ObjectSnapper, NoisyBackgroundRaisesTheAutomaticThreshold)
{
    const PixelImage image =
        ImageBuilder(80, 80, grey(128)).rect(PixelRect{38, 46, 6, 3}, grey(20)).noise(6, 3).build();
    EXPECT_GT(ObjectSnapper::autoThreshold(image, dragged), 0.06);
    EXPECT_EQ(automatic.snap(image, dragged), (PixelRect{38, 46, 6, 3}));
    // At the clean picture's threshold the noise itself is the object.
    EXPECT_NE(ObjectSnapper(0.03).snap(image, dragged), (PixelRect{38, 46, 6, 3}));
}

TEST(ObjectSnapper, StepsToTheNextThresholdThatChangesTheResult)
{
    // A black square in a faint ring (13 grey levels, distance 0.051).
    const PixelImage image = ImageBuilder(80, 80, RGBA8::white())
                                 .rect(PixelRect{36, 44, 8, 8}, grey(242))
                                 .rect(PixelRect{38, 46, 4, 4}, RGBA8::black())
                                 .build();
    EXPECT_EQ(automatic.snap(image, dragged), (PixelRect{36, 44, 8, 8}));
    // Looser: 0.039 and 0.0507 still see the ring, 0.0659 does not.
    const auto looser = ObjectSnapper::step(image, dragged, 0.03, true);
    ASSERT_TRUE(looser);
    EXPECT_DOUBLE_EQ(looser->threshold, 0.03 * 1.3 * 1.3 * 1.3);
    EXPECT_EQ(looser->result, (PixelRect{38, 46, 4, 4}));
    const auto tighter = ObjectSnapper::step(image, dragged, looser->threshold, false);
    ASSERT_TRUE(tighter);
    EXPECT_NEAR(tighter->threshold, 0.0507, 1e-12);
    EXPECT_EQ(tighter->result, (PixelRect{36, 44, 8, 8}));
}

TEST(ObjectSnapper, StepFailsOutOfRangeOrWhenTheObjectWouldBeLost)
{
    const PixelImage image = whiteWith(PixelRect{38, 46, 4, 4}, grey(230));     // distance 0.098
    EXPECT_EQ(ObjectSnapper::step(image, dragged, 0.7, true), std::nullopt);    // 0.91 is out of range
    EXPECT_EQ(ObjectSnapper::step(image, dragged, 0.005, false), std::nullopt); // 0.00385 is too
    ASSERT_TRUE(ObjectSnapper(0.08).snap(image, dragged));
    EXPECT_EQ(ObjectSnapper::step(image, dragged, 0.08, true), std::nullopt); // 0.104 loses it
    // With no object at the start, the first threshold that finds one is the step.
    const auto found = ObjectSnapper::step(image, dragged, 0.2, false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->result, (PixelRect{38, 46, 4, 4}));
    EXPECT_LT(found->threshold, 0.098);
}
