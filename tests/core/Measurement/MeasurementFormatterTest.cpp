/*
 * Compares formatted lengths and sizes with exact texts. One table of expectations runs under the
 * default locale and again under a German one, so both must give identical output. Values that
 * cannot be written as finite numbers must give no text at all.
 */
#include "core/Measurement/MeasurementFormatter.h"

#include "tests/support/LocaleGuard.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kelvra;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
using MeasurementUnit::pixels;
using MeasurementUnit::points;

struct Expectation {
    std::optional<QString> actual;
    const char* expected;
};

// The ASSERT guards the dereference after it; on failure it leaves only this helper, not the
// calling test.
void expectTexts(const std::vector<Expectation>& cases)
{
    for (const Expectation& c : cases) {
        ASSERT_TRUE(c.actual.has_value()) << c.expected;
        EXPECT_EQ(*c.actual, QString::fromUtf8(c.expected));
    }
}

void expectAllTexts()
{
    using namespace MeasurementFormatter;
    // Whole values lose their decimals, but 7.04 is not whole and keeps its rounded "7.0". The
    // pixel count in brackets is left out at scale 1, where it would repeat the point value.
    expectTexts({
        {formatPoints(12.0), "12"},
        {formatPoints(12.5), "12.5"},
        {formatPoints(7.04), "7.0"},
        {formatPoints(-3.0), "-3"},
        {formatPoints(-0.0), "0"},
        {formatPoints(1e20), "100000000000000000000"},
        {format(25, 2, points, true), "12.5 pt (25 px)"},
        {format(24, 2, points, true), "12 pt (24 px)"},
        {format(25, 1, points, true), "25 pt"},
        {format(25, 2, points, false), "12.5 pt"},
        {format(25, 2, pixels, true), "25 px"},
        {formatSize(1280, 961, 2, points), "640 × 480.5 pt"},
        {formatSize(1280, 961, 2, pixels), "1280 × 961 px"},
    });
}

} // namespace

TEST(MeasurementFormatter, WritesTheWorkedTexts) { expectAllTexts(); }

// German writes a decimal comma, so locale-dependent formatting would turn "12.5" into "12,5".
TEST(MeasurementFormatter, TextsIgnoreAGermanLocale)
{
    test::GermanLocale german;
    if (!german.active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    expectAllTexts();
}

TEST(MeasurementFormatter, NeverWritesInfinityOrNaN)
{
    using namespace MeasurementFormatter;
    EXPECT_EQ(formatPoints(inf), std::nullopt);
    EXPECT_EQ(formatPoints(notANumber), std::nullopt);
    // 1e-320 is positive and finite, but 25 / 1e-320 overflows to infinity, so checking the scale
    // alone is not enough.
    for (double scale : {0.0, -2.0, inf, notANumber, 1e-320}) {
        EXPECT_EQ(format(25, scale, points, true), std::nullopt) << scale;
        EXPECT_EQ(formatSize(10, 20, scale, points), std::nullopt) << scale;
    }
    // A length in pixels does not depend on the scale.
    EXPECT_EQ(format(25, 0, pixels, false), QStringLiteral("25 px"));
    EXPECT_EQ(formatSize(10, 20, notANumber, pixels), QStringLiteral("10 × 20 px"));
}
