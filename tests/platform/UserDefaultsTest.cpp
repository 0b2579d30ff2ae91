/*
 * Checks how stored and registered values answer for a key, and how UserDefaults converts a
 * QVariant to each type asked for. The conversions are static and tested with tables of values,
 * while the lookups go through MemoryUserDefaults. Numbers and booleans fall back to 0 or false
 * when a value does not fit; strings, arrays and data give nullopt instead.
 */
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kelvra;

namespace {

constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();

// Names the type beside the value in failure messages, so that the string "7" and the number 7 can
// be told apart. An invalid QVariant may have no type name, hence the check for null.
std::string describe(const QVariant& value)
{
    return std::string(value.typeName() ? value.typeName() : "invalid") + " " + value.toString().toStdString();
}

} // namespace

TEST(UserDefaults, RegisteredValuesAnswerAbsentKeysAndAreNeverStored)
{
    MemoryUserDefaults defaults;
    defaults.registerDefaults({{"history.limit", 20}, {"color.format", "hex"}});
    EXPECT_EQ(defaults.integerForKey("history.limit"), 20);
    EXPECT_TRUE(defaults.exists("color.format"));
    EXPECT_FALSE(defaults.exists("color.extraFormats"));
    EXPECT_TRUE(defaults.storedObjects().isEmpty());

    // A stored value hides the registered one, and removing it brings the registered 20 back.
    defaults.setObject(5, "history.limit");
    EXPECT_EQ(defaults.integerForKey("history.limit"), 5);
    defaults.removeObject("history.limit");
    EXPECT_EQ(defaults.integerForKey("history.limit"), 20);
    defaults.setObject(QVariant(), "color.format"); // an invalid value removes, as nothing to remove here
    EXPECT_EQ(defaults.stringForKey("color.format"), "hex");

    // A second registration merges with the first: it replaces the limit and leaves the colour
    // format alone.
    defaults.registerDefaults({{"history.limit", 30}});
    EXPECT_EQ(defaults.integerForKey("history.limit"), 30);
    EXPECT_EQ(defaults.stringForKey("color.format"), "hex");
}

TEST(UserDefaults, IntegersFromEveryKindOfValue)
{
    // Fractions are cut towards zero, numbers out of range stop at the nearest limit and NaN gives
    // 0. Strings are read past leading spaces, through a sign and digits, up to the first other
    // character: "  -12px" gives -12, and "x7" gives 0 as no digit comes first. Lists and byte
    // arrays count as 0 even if they contain a number.
    const std::vector<std::pair<QVariant, std::int64_t>> cases = {
        {QVariant(), 0},
        {true, 1},
        {false, 0},
        {7, 7},
        {qlonglong(4294967296), 4294967296},
        {qulonglong(18446744073709551615ull), int64Max},
        {7.9, 7},
        {-7.9, -7},
        {1e30, int64Max},
        {-1e30, int64Min},
        {std::nan(""), 0},
        {"42", 42},
        {"  -12px", -12},
        {"+3", 3},
        {"7.9", 7},
        {"99999999999999999999", int64Max},
        {"-99999999999999999999", int64Min},
        {"x7", 0},
        {"", 0},
        {QStringList{"7"}, 0},
        {QByteArray("7"), 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(UserDefaults::toInteger(value), expected) << describe(value);
}

TEST(UserDefaults, BoolsFromEveryKindOfValue)
{
    // Numbers are compared with zero and not cut to an integer first, so 0.25 is true. In strings,
    // leading spaces, signs and zeros do not decide: "0010" is true because of its 1, and "-5"
    // because of its 5. "on" is false, unlike "yes" and "true".
    const std::vector<std::pair<QVariant, bool>> cases = {
        {QVariant(), false},
        {true, true},
        {0, false},
        {2, true},
        {0.0, false},
        {0.25, true},
        {std::nan(""), false},
        {"YES", true},
        {"yes", true},
        {"true", true},
        {"T", true},
        {" 1", true},
        {"0010", true},
        {"-5", true},
        {"NO", false},
        {"false", false},
        {"0", false},
        {"", false},
        {"on", false},
        {QStringList{"true"}, false},
        {QByteArray("1"), false},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(UserDefaults::toBool(value), expected) << describe(value);
}

TEST(UserDefaults, DoublesFromEveryKindOfValue)
{
    // The longest leading number counts, so "2e" is 2 because its exponent has no digits. A string
    // too large for a double gives 0, where integers stop at their limit, and the words "inf" and
    // "nan" are not taken as numbers.
    const std::vector<std::pair<QVariant, double>> cases = {
        {QVariant(), 0},   {true, 1},   {3, 3},    {0.9, 0.9}, {"0.75", 0.75},
        {" -1e3x", -1000}, {".5", 0.5}, {"5.", 5}, {"2e", 2},  {"1e999", 0},
        {"inf", 0},        {"nan", 0},  {"-", 0},  {"abc", 0}, {QStringList{"1"}, 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(UserDefaults::toDouble(value), expected) << describe(value);
}

TEST(UserDefaults, StringsArraysAndDataOnlyFromTheirOwnKinds)
{
    EXPECT_EQ(UserDefaults::toString("png"), "png");
    EXPECT_EQ(UserDefaults::toString(42), "42");
    EXPECT_EQ(UserDefaults::toString(0.5), "0.5");
    // A boolean becomes "1", not "true".
    EXPECT_EQ(UserDefaults::toString(true), "1");
    EXPECT_EQ(UserDefaults::toString(QVariant()), std::nullopt);
    EXPECT_EQ(UserDefaults::toString(QStringList{"png"}), std::nullopt);
    EXPECT_EQ(UserDefaults::toString(QByteArray("png")), std::nullopt);

    EXPECT_EQ(UserDefaults::toStringArray(QStringList{"b", "a"}), (QStringList{"b", "a"}));
    EXPECT_EQ(UserDefaults::toStringArray(QVariantList{"hsb", "uiKit"}), (QStringList{"hsb", "uiKit"}));
    // An empty list is a valid, empty array, whereas one element that is not a string rejects the
    // whole list below.
    EXPECT_EQ(UserDefaults::toStringArray(QVariantList{}), QStringList{});
    EXPECT_EQ(UserDefaults::toStringArray(QVariantList{"hsb", 3}), std::nullopt);
    EXPECT_EQ(UserDefaults::toStringArray("hsb"), std::nullopt);

    MemoryUserDefaults defaults;
    defaults.setObject(QByteArray("{\"r\":1}"), "style.strokeColor");
    // The same characters stored as a string are not data, so this key answers like an absent one.
    defaults.setObject("{\"r\":1}", "editor.backdrop");
    EXPECT_EQ(defaults.dataForKey("style.strokeColor"), QByteArray("{\"r\":1}"));
    EXPECT_EQ(defaults.dataForKey("editor.backdrop"), std::nullopt);
    EXPECT_EQ(defaults.dataForKey("absent"), std::nullopt);
}
