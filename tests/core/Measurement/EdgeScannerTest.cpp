#include "core/Measurement/EdgeScanner.h"

#include "tests/support/ImageBuilder.h"

#include <gtest/gtest.h>

using namespace kelvra;
using test::grey;
using test::ImageBuilder;

namespace {

const EdgeScanner measureTools(2);

// On grey, a difference of v levels is a colour distance of v / 255.
RGBA8 greyStep(int levelsBelowWhite) { return grey(std::uint8_t(255 - levelsBelowWhite)); }

} // namespace

TEST(EdgeScanner, NoProfileOutsideTheImageOrTheLimit)
{
    const PixelImage image = PixelImage::filled(20, 10, 1, RGBA8::white());
    EXPECT_EQ(measureTools.profile(image, {-1, 0}), std::nullopt);
    EXPECT_EQ(measureTools.profile(image, {20, 5}), std::nullopt);
    EXPECT_EQ(measureTools.profile(image, {5, 5}, PixelRect{10, 0, 5, 5}), std::nullopt);
    EXPECT_EQ(measureTools.profile(image, {5, 5}, PixelRect{30, 0, 5, 5}), std::nullopt); // limit off the image
    EXPECT_EQ(measureTools.scan(image, {0, 10}), std::nullopt);
}

TEST(EdgeScanner, UniformImageReachesTheBordersOfImageOrLimit)
{
    const PixelImage image = PixelImage::filled(20, 10, 1, grey(90));
    const EdgeProfile whole = *measureTools.profile(image, {5, 3});
    EXPECT_TRUE(whole.left.empty() && whole.right.empty() && whole.up.empty() && whole.down.empty());
    EXPECT_DOUBLE_EQ(whole.autoThreshold, 0.03);
    EXPECT_EQ(whole.rays(), (EdgeRays{{5, 3}, 5, 14, 3, 6}));
    EXPECT_EQ(measureTools.scan(image, {5, 3}), whole.rays());

    // A limit reaching past the image is cut to it first.
    const std::optional<EdgeProfile> limited = measureTools.profile(image, {5, 3}, PixelRect{2, -4, 100, 10});
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->rays(), (EdgeRays{{5, 3}, 3, 14, 3, 2}));
    EXPECT_EQ(limited->rays().region(), (PixelRect{2, 0, 18, 6}));
}

TEST(EdgeScanner, RaysAtTheImageEdgesAndCorners)
{
    const PixelImage image = ImageBuilder(12, 8, RGBA8::white()).stepAtColumn(6, RGBA8::black()).build();
    EXPECT_EQ(measureTools.scan(image, {0, 0}), (EdgeRays{{0, 0}, 0, 5, 0, 7}));
    EXPECT_EQ(measureTools.scan(image, {11, 7}), (EdgeRays{{11, 7}, 5, 0, 7, 0}));
    // A one-pixel image: no neighbours, so the floor is the minimum.
    const EdgeProfile single = *measureTools.profile(PixelImage::filled(1, 1, 1, RGBA8::black()), {0, 0});
    EXPECT_DOUBLE_EQ(single.autoThreshold, 0.03);
    EXPECT_EQ(single.rays(), (EdgeRays{{0, 0}, 0, 0, 0, 0}));
}

TEST(EdgeScanner, StepEdgeIsTheLastPixelBeforeIt)
{
    const PixelImage image = ImageBuilder(20, 1, RGBA8::white()).stepAtColumn(10, RGBA8::black()).build();
    for (std::int64_t confirmation : {1, 2}) {
        const EdgeProfile profile = *EdgeScanner(confirmation).profile(image, {5, 0});
        ASSERT_EQ(profile.right.size(), 1u) << confirmation;
        EXPECT_EQ(profile.right[0].distance, 4);
        EXPECT_DOUBLE_EQ(profile.right[0].strength, 1.0);
        EXPECT_EQ(profile.rays().right, 4);
        EXPECT_EQ(profile.rays().left, 5);
    }
}

TEST(EdgeScanner, HairlineNeedsAConfirmationOfOne)
{
    const PixelImage image = ImageBuilder(20, 1, RGBA8::white()).verticalLine(10, RGBA8::black()).build();
    EXPECT_TRUE(measureTools.profile(image, {5, 0})->right.empty());
    EXPECT_EQ(measureTools.scan(image, {5, 0})->right, 14);
    const EdgeProfile strict = *EdgeScanner(1).profile(image, {5, 0});
    ASSERT_FALSE(strict.right.empty());
    EXPECT_EQ(strict.right[0].distance, 4);
}

TEST(EdgeScanner, ConfirmationBelowOneActsAsOne)
{
    const PixelImage image = ImageBuilder(30, 9, RGBA8::white())
                                 .verticalLine(10, RGBA8::black())
                                 .rect(PixelRect{14, 2, 6, 3}, grey(200))
                                 .build();
    const std::optional<EdgeProfile> one = EdgeScanner(1).profile(image, {5, 3});
    EXPECT_EQ(EdgeScanner(0).confirmation(), 1);
    EXPECT_EQ(EdgeScanner(-4).confirmation(), 1);
    EXPECT_EQ(EdgeScanner(0).profile(image, {5, 3}), one);
    EXPECT_EQ(EdgeScanner(-4).profile(image, {5, 3}), one);
}

TEST(EdgeScanner, RunStartingFaintIsPlacedWhereItTurnsStrong)
{
    // White, then a 0.051 pixel, then 0.6: the faint start is less than a
    // third of the confirming strength, so the edge sits after the faint pixel.
    const std::vector<RGBA8> faintStart{RGBA8::white(), RGBA8::white(), RGBA8::white(), greyStep(13),
                                        greyStep(153),  greyStep(153),  greyStep(153)};
    EXPECT_EQ(measureTools.edges(faintStart, EdgeScanner::floor), (std::vector<RayEdge>{{3, 153.0 / 255}}));
    // A start of 0.216 is at least a third of 0.6: the edge sits at the run's start.
    std::vector<RGBA8> strongStart = faintStart;
    strongStart[3] = greyStep(55);
    EXPECT_EQ(measureTools.edges(strongStart, EdgeScanner::floor), (std::vector<RayEdge>{{2, 153.0 / 255}}));
    EXPECT_TRUE(measureTools.edges(std::vector<RGBA8>{RGBA8::black()}, EdgeScanner::floor).empty());
    EXPECT_TRUE(measureTools.edges({}, EdgeScanner::floor).empty());
    // Below a floor of 0 even equal pixels differ.
    const std::vector<RGBA8> uniform(6, RGBA8::white());
    EXPECT_EQ(EdgeScanner(1).edges(uniform, -1).size(), 5u);
}

TEST(EdgeScanner, EveryEdgeOnARayIsMeasuredAgainstThePixelsBeforeIt)
{
    // White | grey 235 from 8 | black from 14: two edges, the second measured
    // against the grey it follows, not against white.
    const PixelImage image =
        ImageBuilder(20, 1, RGBA8::white()).stepAtColumn(8, grey(235)).stepAtColumn(14, RGBA8::black()).build();
    const EdgeProfile profile = *measureTools.profile(image, {2, 0});
    EXPECT_EQ(profile.right, (std::vector<RayEdge>{{5, 20.0 / 255}, {11, 235.0 / 255}}));
}

TEST(EdgeScanner, FaintStepJustAboveOrBelowTheAutomaticThreshold)
{
    // On a clean image the automatic threshold is 0.03; 8 grey levels are
    // 0.0314 and stop the ray, 7 levels are 0.0275: an edge, but one the
    // automatic cut passes.
    struct Case {
        int levels;
        std::int64_t right;
    };
    for (const Case c : {Case{8, 4}, Case{7, 14}}) {
        const PixelImage image = ImageBuilder(20, 5, RGBA8::white()).stepAtColumn(10, greyStep(c.levels)).build();
        const EdgeProfile profile = *measureTools.profile(image, {5, 2});
        EXPECT_DOUBLE_EQ(profile.autoThreshold, 0.03);
        ASSERT_EQ(profile.right.size(), 1u) << c.levels;
        EXPECT_EQ(profile.right[0].distance, 4);
        EXPECT_EQ(profile.rays().right, c.right) << c.levels;
    }
}

TEST(EdgeScanner, NoisyBackgroundRaisesTheThresholdButKeepsRealEdges)
{
    const PixelImage image = ImageBuilder(200, 120, grey(128))
                                 .rect(PixelRect{130, 0, 70, 120}, grey(30))
                                 .rect(PixelRect{0, 90, 200, 30}, grey(230))
                                 .noise(6, 7)
                                 .build();
    const EdgeProfile profile = *measureTools.profile(image, {60, 40});
    EXPECT_GT(profile.autoThreshold, 0.03);
    EXPECT_EQ(profile.rays(), (EdgeRays{{60, 40}, 60, 69, 40, 49}));
    // Walked at the clean image's noise floor, the same ray would take the
    // noise itself for edges.
    std::vector<RGBA8> rightRay;
    for (std::int64_t x = 60; x < 200; ++x)
        rightRay.push_back(image.rgba(x, 40));
    EXPECT_EQ(measureTools.edges(rightRay, profile.autoThreshold / 2), profile.right);
    EXPECT_GT(measureTools.edges(rightRay, EdgeScanner::floor).size(), 2u);
}

TEST(EdgeProfile, LooserPassesTheWeakestStoppingEdge)
{
    EdgeProfile profile;
    profile.maxLeft = profile.maxRight = profile.maxUp = profile.maxDown = 50;
    profile.left = {{3, 0.2}, {9, 0.7}};
    profile.right = {{5, 0.4}};
    profile.up = {{2, 0.0155}};
    EXPECT_EQ(profile.looser(0.1, false, false), std::nullopt);
    EXPECT_DOUBLE_EQ(*profile.looser(0.1, true, false), 0.25);    // 1.25 x 0.2
    EXPECT_DOUBLE_EQ(*profile.looser(0.01, false, true), 0.0195); // 0.0155 + 0.004
    EXPECT_EQ(profile.looser(0.8, true, true), std::nullopt);     // nothing stops any ray
    EXPECT_EQ(profile.rays(0.25), (EdgeRays{{}, 9, 5, 50, 50}));
}

TEST(EdgeProfile, TighterStopsAtTheStrongestPassedEdge)
{
    EdgeProfile profile;
    profile.maxLeft = profile.maxRight = profile.maxUp = profile.maxDown = 50;
    profile.left = {{3, 0.05}, {6, 0.1}, {9, 0.5}};
    profile.right = {{4, 0.08}};
    profile.down = {{7, 0.3}};
    EXPECT_DOUBLE_EQ(*profile.tighter(0.3, true, false), 0.1);
    EXPECT_EQ(profile.rays(0.1).left, 6);
    EXPECT_DOUBLE_EQ(*profile.tighter(0.9, true, true), 0.5);   // no edge stops: all are passed
    EXPECT_EQ(profile.tighter(0.04, true, true), std::nullopt); // every ray stops at its first edge
    EXPECT_EQ(profile.tighter(0.3, false, true), std::nullopt);

    const auto lists = profile.considered(true, true);
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[0].data(), profile.left.data());
    EXPECT_EQ(lists[3].data(), profile.down.data());
    EXPECT_EQ(profile.considered(false, true)[0].data(), profile.up.data());
}
