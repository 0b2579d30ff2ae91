/*
 * Checks how version texts are parsed, compared and shown. parse() gives a value only for plain
 * dotted numbers, and comparison works on those numbers while text() returns what was written. Two
 * versions can therefore be equal and still show different texts.
 */
#include "app/Update/SoftwareVersion.h"

#include <gtest/gtest.h>

#include <compare>

using namespace kelvra;

TEST(SoftwareVersion, ComparesNumberByNumberWithMissingNumbersAsZero)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        std::strong_ordering expected;
    };
    // Numbers are compared from the left: 1.2.3 is less than 1.2.10 because 3 is less than 10, and
    // 01.02 equals 1.2 because leading zeros add nothing.
    const Case cases[] = {
        {u"1.10", u"1.9", std::strong_ordering::greater},
        {u"2", u"2.0", std::strong_ordering::equal},
        {u"2.0.0", u"2", std::strong_ordering::equal},
        {u"0.1.0", u"0.1", std::strong_ordering::equal},
        {u"1.2.3", u"1.2.10", std::strong_ordering::less},
        {u"1.2", u"1.2.1", std::strong_ordering::less},
        {u"10", u"9.99.99", std::strong_ordering::greater},
        {u"01.02", u"1.2", std::strong_ordering::equal},
        {u"0", u"0.0.0.0", std::strong_ordering::equal},
        {u"999999999.1", u"999999999", std::strong_ordering::greater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.a).toStdString() + " vs " + QString::fromUtf16(c.b).toStdString());
        const auto a = SoftwareVersion::parse(QString::fromUtf16(c.a));
        const auto b = SoftwareVersion::parse(QString::fromUtf16(c.b));
        // Fatal, since both results are dereferenced below.
        ASSERT_TRUE(a && b);
        EXPECT_EQ(*a <=> *b, c.expected);
        // `0 <=> x` turns an ordering round: less becomes greater, and equal stays equal.
        EXPECT_EQ(*b <=> *a, 0 <=> (*a <=> *b));
        EXPECT_EQ(*a == *b, c.expected == std::strong_ordering::equal);
    }
}

TEST(SoftwareVersion, KeepsTheTextAsWrittenForShowing)
{
    // The last zero is kept, although it makes no difference to a comparison.
    EXPECT_EQ(SoftwareVersion::parse(u"2.10.0")->text(), QStringLiteral("2.10.0"));
}

TEST(SoftwareVersion, RejectsAnythingButDotSeparatedDecimalNumbers)
{
    const char16_t* junk[] = {
        u"",
        u"v1.2",
        u"1.",
        u".1",
        u"1..2",
        u"1.2-beta",
        u"1.2b",
        u" 1.2",
        u"1.2 ",
        u"-1",
        u"+1",
        u"1,2",
        u"1.x",
        u"\u0661.\u0662",                                                              // Arabic-Indic digits
        u"\uff11.2",                                                                   // a full-width digit
        u"1234567890",                                                                 // more than an int's nine digits
        u"1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17.18.19.20.21.22.23.24.25.26.27.28", // too long
    };
    for (const char16_t* text : junk) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_FALSE(SoftwareVersion::parse(QString::fromUtf16(text)));
    }
}
