/*
 * Checks the texts a sampled colour is shown as, the hue and luminance values of the colour
 * itself, and how formats are named, ordered and read back from stored names. One helper holds the
 * expected texts of a single orange and is run with several alphas and again under a German
 * locale, so either influence leaking into a text makes it fail.
 */
#include "core/Color/ColorFormatter.h"
#include "tests/support/LocaleGuard.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

QString text(const SampledColor& color, ColorFormat format, bool lowercaseHex = false)
{
    return ColorFormatter::format(color, format, lowercaseHex);
}

// The seven texts of the default annotation colour, whatever its alpha.
void expectAllTextsOfOrange(std::uint8_t alpha)
{
    SCOPED_TRACE(alpha);
    const SampledColor orange(255, 90, 31, alpha);
    EXPECT_EQ(text(orange, ColorFormat::hex), "#FF5A1F");
    EXPECT_EQ(text(orange, ColorFormat::hex, true), "#ff5a1f");
    EXPECT_EQ(text(orange, ColorFormat::rgb), "rgb(255, 90, 31)");
    // Maximum 255 and minimum 31 differ by 224. Hue is 60 * (90 - 31) / 224 = 15.8, lightness (255
    // + 31) / 510 = 56%, and saturation 224 / (510 - 286) = 100%.
    EXPECT_EQ(text(orange, ColorFormat::hsl), "hsl(16, 100%, 56%)");
    // Saturation here is relative to the maximum alone: 224 / 255 = 87.8%, so it differs from the
    // HSL one.
    EXPECT_EQ(text(orange, ColorFormat::hsb), "hsb(16, 88%, 100%)");
    EXPECT_EQ(text(orange, ColorFormat::qColor), "QColor::fromRgbF(1.0, 0.353, 0.122)");
    // The alpha written is 1.0 even when the sample's alpha is 128 or 0.
    EXPECT_EQ(text(orange, ColorFormat::qml), "Qt.rgba(1.0, 0.353, 0.122, 1.0)");
    EXPECT_EQ(text(orange, ColorFormat::gdkRgba), "(GdkRGBA){.red = 1.0, .green = 0.353, .blue = 0.122, .alpha = 1.0}");
    for (ColorFormat format : allColorFormats) {
        // The lowercase flag may change the hex text only; "rgb" or "QColor" in other formats must
        // keep their case.
        if (format != ColorFormat::hex) {
            EXPECT_EQ(text(orange, format, true), text(orange, format)) << rawValue(format).toStdString();
        }
    }
}

} // namespace

TEST(ColorFormatter, AllTextsOfOneColourWithAndWithoutAlpha)
{
    expectAllTextsOfOrange(255);
    expectAllTextsOfOrange(128);
    expectAllTextsOfOrange(0);
}

TEST(ColorFormatter, TextsIgnoreTheLocale)
{
    test::GermanLocale german;
    // German writes a decimal comma, which would break the generated code texts. Without the
    // locale the checks below would pass and prove nothing, so its absence is a failure.
    ASSERT_TRUE(german.active()) << "the de_DE.UTF-8 locale is missing (scripts/test installs it)";
    expectAllTextsOfOrange(255);
    expectAllTextsOfOrange(128);
}

TEST(ColorFormatter, GreysAndHueEdges)
{
    struct Case {
        SampledColor color;
        ColorFormat format;
        const char* expected;
    };
    // Greys have equal maximum and minimum, so hue and saturation must come out as 0 rather than
    // from a division by zero. For (255, 0, 128) the raw hue is 60 * -128 / 255 = -30.1, which
    // wraps to 329.9 and rounds to 330.
    const Case cases[] = {
        {SampledColor(0, 0, 0, 255), ColorFormat::hsl, "hsl(0, 0%, 0%)"},
        {SampledColor(0, 0, 0, 255), ColorFormat::hsb, "hsb(0, 0%, 0%)"},
        {SampledColor(0, 0, 0, 255), ColorFormat::qColor, "QColor::fromRgbF(0.0, 0.0, 0.0)"},
        {SampledColor(255, 255, 255, 255), ColorFormat::hsl, "hsl(0, 0%, 100%)"},
        {SampledColor(255, 255, 255, 255), ColorFormat::hsb, "hsb(0, 0%, 100%)"},
        {SampledColor(128, 128, 128, 255), ColorFormat::hsl, "hsl(0, 0%, 50%)"},
        {SampledColor(128, 128, 128, 255), ColorFormat::qml, "Qt.rgba(0.502, 0.502, 0.502, 1.0)"},
        {SampledColor(0, 128, 255, 255), ColorFormat::hsl, "hsl(210, 100%, 50%)"},
        {SampledColor(255, 0, 128, 255), ColorFormat::hsb, "hsb(330, 100%, 100%)"},
        // Hue 359.76: rounds up to 360 and is not wrapped to 0.
        {SampledColor(255, 0, 1, 255), ColorFormat::hsl, "hsl(360, 100%, 50%)"},
        {SampledColor(255, 0, 1, 255), ColorFormat::hsb, "hsb(360, 100%, 100%)"},
        // Trailing zeros go, down to one decimal: 51/255 = 0.2, 102/255 = 0.4.
        {SampledColor(51, 102, 0, 255), ColorFormat::qColor, "QColor::fromRgbF(0.2, 0.4, 0.0)"},
        {SampledColor(51, 102, 0, 255), ColorFormat::gdkRgba,
         "(GdkRGBA){.red = 0.2, .green = 0.4, .blue = 0.0, .alpha = 1.0}"},
        {SampledColor(0, 5, 10, 255), ColorFormat::hex, "#00050A"},
        {SampledColor(0, 5, 10, 255), ColorFormat::rgb, "rgb(0, 5, 10)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.color, c.format), c.expected);
}

TEST(SampledColor, HueTiesAndLuminance)
{
    // Two components tied for the maximum.
    EXPECT_DOUBLE_EQ(SampledColor(255, 255, 0, 255).hsl().h, 60);
    // Either tied component gives the same hue: 60 * (2 + 1) from green, 60 * (4 - 1) from blue.
    EXPECT_DOUBLE_EQ(SampledColor(0, 255, 255, 255).hsb().h, 180);
    EXPECT_DOUBLE_EQ(SampledColor(255, 0, 255, 255).hsl().h, 300);
    EXPECT_NEAR(SampledColor(255, 255, 255, 255).luminance(), 1.0, 1e-12);
    // A full component stays 1 when linearised, so the result is the green weight alone.
    EXPECT_DOUBLE_EQ(SampledColor(0, 255, 0, 255).luminance(), 0.7152);
    EXPECT_EQ(SampledColor(255, 90, 31, 7).hexLower(), "#ff5a1f");
    // Equality includes alpha, although the texts ignore it.
    EXPECT_NE(SampledColor(1, 2, 3, 4), SampledColor(1, 2, 3, 5));
}

TEST(ColorFormat, TitlesOrderAndOptionalFormats)
{
    QStringList raws, titles;
    for (ColorFormat format : allColorFormats) {
        raws << rawValue(format);
        titles << title(format);
        EXPECT_EQ(colorFormatFromRawValue(rawValue(format)), format);
        EXPECT_EQ(id(format), rawValue(format));
    }
    // Pins both the spelling and the order of allColorFormats. Changing a raw value would stop
    // colorFormatFromRawValue from recognising the old spelling.
    EXPECT_EQ(raws.join(','), "hex,rgb,hsl,hsb,qColor,qml,gdkRgba");
    EXPECT_EQ(titles.join(','), "HEX,RGB,HSL,HSB,QColor,QML,GdkRGBA");
    EXPECT_FALSE(isOptional(ColorFormat::hsl));
    EXPECT_TRUE(isOptional(ColorFormat::hsb));

    using List = std::vector<ColorFormat>;
    EXPECT_EQ(enabledColorFormats({}), (List{ColorFormat::hex, ColorFormat::rgb, ColorFormat::hsl}));
    // Passed in reverse, the optional formats still come back in the order of allColorFormats,
    // after the three fixed ones.
    EXPECT_EQ(enabledColorFormats({ColorFormat::gdkRgba, ColorFormat::hsb}),
              (List{ColorFormat::hex, ColorFormat::rgb, ColorFormat::hsl, ColorFormat::hsb, ColorFormat::gdkRgba}));
    // Fixed formats in the set change nothing.
    EXPECT_EQ(enabledColorFormats({ColorFormat::rgb}), enabledColorFormats({}));
}

TEST(ColorFormat, ReadsStoredNamesOfEarlierVersions)
{
    struct Case {
        const char* stored;
        std::optional<ColorFormat> expected;
    };
    // Matching is exact: a different case, a trailing space or a display title yields no format.
    const Case cases[] = {
        {"hexLower", ColorFormat::hex},   {"rgba", ColorFormat::rgb},       {"cgFloatTuple", ColorFormat::qColor},
        {"swiftUI", ColorFormat::qColor}, {"uiKit", ColorFormat::qml},      {"appKit", ColorFormat::gdkRgba},
        {"qml", ColorFormat::qml},        {"HEX", std::nullopt},            {"", std::nullopt},
        {"hex ", std::nullopt},           {"SwiftUI Color", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorFormatFromStored(c.stored), c.expected) << c.stored;
    // The legacy names are read only where stored values are read, and the
    // list of enabled formats knows only the renamed ones.
    EXPECT_EQ(colorFormatFromRawValue("hexLower"), std::nullopt);
    EXPECT_EQ(colorFormatFromRawValue("uiKit"), std::nullopt);
    EXPECT_EQ(colorFormatFromStoredExtra("uiKit"), ColorFormat::qml);
    // colorFormatFromStored accepts this name and the next, so the two readers are not
    // interchangeable.
    EXPECT_EQ(colorFormatFromStoredExtra("hexLower"), std::nullopt);
    EXPECT_EQ(colorFormatFromStoredExtra("cgFloatTuple"), std::nullopt);
}
