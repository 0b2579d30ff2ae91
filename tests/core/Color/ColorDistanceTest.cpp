/*
 * Checks that colour distance is symmetric, runs up to 1 from black to white and ignores alpha,
 * and that RGBA8 is read from JSON only with four whole components from 0 to 255.
 */
#include "core/Color/ColorDistance.h"
#include "core/Color/RGBA8.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kelvra;

TEST(ColorDistance, KnownDistances)
{
    struct Case {
        RGBA8 a, b;
        double expected;
    };
    // The values fit squared differences weighted 2, 4 and 3 ninths for red, green and blue: full
    // red gives sqrt(2/9) = 0.4714.
    const Case cases[] = {
        {RGBA8::black(), RGBA8::white(), 1.0},
        {RGBA8{255, 0, 0, 255}, RGBA8::black(), 0.4714},
        {RGBA8{0, 255, 0, 255}, RGBA8::black(), 0.6667},
        {RGBA8{0, 0, 255, 255}, RGBA8::black(), 0.5774},
        {RGBA8{10, 20, 30, 0}, RGBA8{10, 20, 30, 255}, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ColorDistance::distance(c.a, c.b), c.expected, 1e-4);
        EXPECT_DOUBLE_EQ(ColorDistance::distance(c.a, c.b), ColorDistance::distance(c.b, c.a));
    }
}

TEST(RGBA8, StoredForm)
{
    const auto parse = [](const char* json) { return RGBA8::fromJson(QJsonDocument::fromJson(json).object()); };
    EXPECT_EQ(parse(R"({"r":255,"g":90,"b":31,"a":255})"), (RGBA8{255, 90, 31, 255}));
    // A missing alpha is an error, not a default of 255.
    EXPECT_FALSE(parse(R"({"r":255,"g":90,"b":31})").has_value());
    EXPECT_FALSE(parse(R"({"r":256,"g":90,"b":31,"a":255})").has_value());
    EXPECT_FALSE(parse(R"({"r":-1,"g":90,"b":31,"a":255})").has_value());
    EXPECT_FALSE(parse(R"({"r":1.5,"g":90,"b":31,"a":255})").has_value());
    EXPECT_FALSE(parse(R"({"r":"1","g":90,"b":31,"a":255})").has_value());
    // A value that is not an object must give no colour.
    EXPECT_FALSE(RGBA8::fromJson(QJsonValue(5)).has_value());
    const RGBA8 color{1, 2, 3, 4};
    EXPECT_EQ(RGBA8::fromJson(color.toJson()), color);
}
