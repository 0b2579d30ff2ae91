/*
 * Checks the preset values of AnnotationStyle, how two styles compare, and how a style is stored
 * as JSON and read back. Most tests start from defaultStyle() and change one thing at a time, so a
 * failure points at one field. The storage tests cover both directions: a well-formed style must
 * survive the trip through text unchanged, and a malformed one must give no style at all instead
 * of a partly filled one.
 */
#include "core/Annotations/AnnotationStyle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kelvra::AnnotationStyle;
using kelvra::RGBA8;

TEST(AnnotationStyle, DefaultsAndPalette)
{
    EXPECT_EQ(AnnotationStyle::defaultStyle(), (AnnotationStyle{RGBA8{0xFF, 0x5A, 0x1F, 255}, 3, std::nullopt, 18, 1}));
    EXPECT_EQ(AnnotationStyle::fontSizeRange.lowerBound, 10);
    EXPECT_EQ(AnnotationStyle::fontSizeRange.upperBound, 72);
    // Values outside the range move to the nearest bound, while 26.4 passes through unrounded, so
    // fractional font sizes are kept.
    EXPECT_EQ(AnnotationStyle::fontSizeRange.clamped(9.5), 10);
    EXPECT_EQ(AnnotationStyle::fontSizeRange.clamped(100), 72);
    EXPECT_EQ(AnnotationStyle::fontSizeRange.clamped(26.4), 26.4);

    const RGBA8 expected[] = {{0xFF, 0x5A, 0x1F, 255}, {0xFF, 0x3B, 0x30, 255}, {0xFF, 0xCC, 0x00, 255},
                              {0x34, 0xC7, 0x59, 255}, {0x00, 0x7A, 0xFF, 255}, {0xAF, 0x52, 0xDE, 255},
                              {0xFF, 0x2D, 0x55, 255}, {0x00, 0x00, 0x00, 255}, {0xFF, 0xFF, 0xFF, 255}};
    // This has to stop the test on a mismatch, because the loop below indexes the palette by the
    // length of the expected table.
    ASSERT_EQ(AnnotationStyle::palette.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(AnnotationStyle::palette[i], expected[i]) << i;
}

TEST(AnnotationStyle, EqualityComparesEveryFieldNumerically)
{
    const AnnotationStyle base = AnnotationStyle::defaultStyle();
    AnnotationStyle filled = base;
    filled.fillColor = RGBA8{0, 0, 0, 255};
    // Starting from the filled style leaves alpha, 254 against 255, as the sole difference, so
    // equality must look inside the optional fill.
    AnnotationStyle otherFill = filled;
    otherFill.fillColor->a = 254;
    AnnotationStyle transparent = base;
    transparent.opacity = 0.5;
    EXPECT_NE(base, filled);
    EXPECT_NE(filled, otherFill);
    EXPECT_NE(base, transparent);
    EXPECT_EQ(filled, filled);

    // Numeric comparison follows floating-point rules: NaN equals nothing, so a style holding one
    // differs even from itself.
    AnnotationStyle notANumber = base;
    notANumber.strokeWidth = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(notANumber, notANumber);
}

TEST(AnnotationStyle, StoredFormRoundTrips)
{
    AnnotationStyle filled{RGBA8{1, 2, 3, 4}, 2.5, RGBA8{5, 6, 7, 8}, 26.4, 0.75};
    for (const AnnotationStyle& style : {AnnotationStyle::defaultStyle(), filled}) {
        // Going through compact text also covers how numbers such as 26.4 are written and parsed.
        const QByteArray stored = QJsonDocument(style.toJson()).toJson(QJsonDocument::Compact);
        EXPECT_EQ(AnnotationStyle::fromJson(QJsonDocument::fromJson(stored).object()), style) << stored.data();
    }
    // A missing fill is left out of the stored object, though an explicit null is also accepted
    // when reading.
    EXPECT_FALSE(AnnotationStyle::defaultStyle().toJson().contains(QLatin1String("fillColor")));
}

TEST(AnnotationStyle, MalformedStoredFormsGiveNoStyle)
{
    const char* valid = R"({"strokeColor":{"r":1,"g":2,"b":3,"a":4},"strokeWidth":3,"fontSize":18,"opacity":1})";
    // This complete form must be accepted first; otherwise the rejections below could have some
    // other cause than their own defect.
    ASSERT_TRUE(AnnotationStyle::fromJson(QJsonDocument::fromJson(valid).object()));
    EXPECT_EQ(
        AnnotationStyle::fromJson(
            QJsonDocument::fromJson(
                R"({"strokeColor":{"r":1,"g":2,"b":3,"a":4},"strokeWidth":3,"fontSize":18,"opacity":1,"fillColor":null})")
                .object())
            ->fillColor,
        std::nullopt);

    const char* malformed[] = {
        R"({"strokeWidth":3,"fontSize":18,"opacity":1})",
        R"({"strokeColor":{"r":1,"g":2,"b":3},"strokeWidth":3,"fontSize":18,"opacity":1})",
        R"({"strokeColor":{"r":1,"g":2,"b":3,"a":256},"strokeWidth":3,"fontSize":18,"opacity":1})",
        R"({"strokeColor":"#FF5A1F","strokeWidth":3,"fontSize":18,"opacity":1})",
        R"({"strokeColor":{"r":1,"g":2,"b":3,"a":4},"strokeWidth":"3","fontSize":18,"opacity":1})",
        R"({"strokeColor":{"r":1,"g":2,"b":3,"a":4},"strokeWidth":3,"opacity":1})",
        R"({"strokeColor":{"r":1,"g":2,"b":3,"a":4},"strokeWidth":3,"fontSize":18})",
        R"({"strokeColor":{"r":1,"g":2,"b":3,"a":4},"strokeWidth":3,"fontSize":18,"opacity":1,"fillColor":[1,2]})",
        R"({"strokeColor":{"r":1,"g":2,"b":3,"a":4},"strokeWidth":3,"fontSize":18,"opacity":1,"fillColor":{"r":-1,"g":0,"b":0,"a":0}})",
        R"([1,2,3])",
        R"({"strokeColor":)",
        "",
    };
    for (const char* text : malformed) {
        const QJsonDocument document = QJsonDocument::fromJson(text);
        // The truncated and the empty text both parse to a null document, so they arrive here as
        // an empty object and fail for lack of fields.
        const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        EXPECT_FALSE(AnnotationStyle::fromJson(value)) << text;
    }
    EXPECT_FALSE(AnnotationStyle::fromJson(QJsonValue()));
    EXPECT_FALSE(AnnotationStyle::fromJson(QJsonValue(42)));
}
