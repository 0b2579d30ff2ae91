/*
 * Checks that NumberText writes a point as the decimal mark even under a locale whose printf
 * writes a comma, and that it rounds and names non-finite values as the tables here expect.
 */
#include "tests/support/LocaleGuard.h"
#include "core/Text/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvra;

TEST(NumberText, IgnoresTheLocale)
{
    test::GermanLocale german;
    ASSERT_TRUE(german.active()) << "the de_DE.UTF-8 locale is missing (scripts/test installs it)";
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.1f", 12.5);
    EXPECT_STREQ(printed, "12,5"); // the fault this guards against
    EXPECT_EQ(NumberText::fixed(12.5, 1), "12.5");
    EXPECT_EQ(NumberText::fixed(1234567.891, 2), "1234567.89");
    EXPECT_EQ(NumberText::fixedQ(0.25, 2), QStringLiteral("0.25"));
    EXPECT_EQ(NumberText::shortest(0.1), "0.1");
    EXPECT_EQ(NumberText::shortest(12), "12");
    EXPECT_EQ(NumberText::integer(-1234567), "-1234567");
}

TEST(NumberText, RoundsLikePrintfAndNamesNonFiniteValues)
{
    // 2.5 and 0.125 are exact in binary, so both are real ties and go to the even digit.
    EXPECT_EQ(NumberText::fixed(2.5, 0), "2");
    EXPECT_EQ(NumberText::fixed(0.125, 2), "0.12");
    EXPECT_EQ(NumberText::fixed(-0.4, 0), "-0");
    // 301 digits, the point and one decimal.
    EXPECT_EQ(NumberText::fixed(1e300, 1).size(), 303u);
    EXPECT_EQ(NumberText::fixed(std::nan(""), 1), "nan");
    EXPECT_EQ(NumberText::fixed(-INFINITY, 1), "-inf");
}
