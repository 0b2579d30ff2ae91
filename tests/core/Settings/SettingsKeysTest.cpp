/*
 * Fixes the texts that settings are kept under and the values they start with: key strings,
 * registered defaults, and the raw values of image formats and after-capture actions. The parts
 * depend on each other, since the defaults for the image format and the after-capture action are
 * raw values that the enum lookups must accept, and the default hotkey is portable text that
 * HotkeySpec must parse. Lookups from text are exact and give an empty result for unknown text
 * instead of falling back to a default.
 */
#include "core/Settings/AfterCaptureAction.h"
#include "core/Settings/HotkeySpec.h"
#include "core/Settings/ImageFormat.h"
#include "core/Settings/SettingsKeys.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace kelvra;

TEST(SettingsKeys, TheTwentyTwoKeysAndTheFourOfOlderVersions)
{
    namespace K = SettingsKeys;
    // The strings are spelled out beside the constants, so a changed key fails here. Values stored
    // under the former string would no longer be found under the new one.
    const std::pair<QLatin1StringView, const char*> keys[] = {
        {K::hotkey, "hotkey"},
        {K::saveDirectory, "export.saveDirectory"},
        {K::imageFormat, "export.imageFormat"},
        {K::jpegQuality, "export.jpegQuality"},
        {K::afterCapture, "capture.afterCapture"},
        {K::showCursor, "capture.showCursor"},
        {K::closeAfterCopy, "editor.closeAfterCopy"},
        {K::closeAfterSave, "editor.closeAfterSave"},
        {K::colorFormat, "color.format"},
        {K::lowercaseHex, "color.lowercaseHex"},
        {K::extraColorFormats, "color.extraFormats"},
        {K::measureUnit, "measure.unit"},
        {K::playSound, "capture.playSound"},
        {K::strokeColor, "style.strokeColor"},
        {K::strokeWidth, "style.strokeWidth"},
        {K::fontSize, "style.fontSize"},
        {K::historyLimit, "history.limit"},
        {K::textHotkey, "text.hotkey"},
        {K::mergeTextLines, "text.mergeLines"},
        {K::thumbnailTimeout, "thumbnail.timeout"},
        {K::backdropStyle, "editor.backdrop"},
        {K::onboardingDone, "onboarding.done"},
        {K::oldHotkeyKeyCode, "hotkey.keyCode"},
        {K::oldHotkeyModifiers, "hotkey.modifiers"},
        {K::oldTextHotkeyKeyCode, "text.hotkey.keyCode"},
        {K::oldTextHotkeyModifiers, "text.hotkey.modifiers"},
    };
    QSet<QString> distinct;
    for (const auto& [constant, key] : keys) {
        EXPECT_EQ(QString(constant), QString::fromLatin1(key));
        // The set drops repeats, so it reaches 26 (22 current keys and 4 old ones) only if no two
        // constants share a string. Two settings with one key would overwrite each other.
        distinct.insert(constant);
    }
    EXPECT_EQ(distinct.size(), 26);
}

TEST(SettingsKeys, TheThirteenRegisteredDefaults)
{
    namespace K = SettingsKeys;
    const QVariantMap defaults = K::defaults();
    // The literals decide the expected types: 20 makes an int, 3.0 a double and true a bool.
    // Writing 3 for strokeWidth would therefore fail the type check below.
    const std::pair<QLatin1StringView, QVariant> expected[] = {
        {K::hotkey, QStringLiteral("Ctrl+Shift+X")},
        {K::historyLimit, 20},
        {K::imageFormat, QStringLiteral("png")},
        {K::afterCapture, QStringLiteral("openEditor")},
        {K::colorFormat, QStringLiteral("hex")},
        {K::measureUnit, QStringLiteral("points")},
        {K::jpegQuality, 0.9},
        {K::strokeWidth, 3.0},
        {K::fontSize, 18.0},
        {K::showCursor, false},
        {K::closeAfterCopy, true},
        {K::closeAfterSave, true},
        {K::playSound, true},
    };
    // Together with the lookup of all 13 expected keys below, this count rules out any additional
    // default.
    EXPECT_EQ(defaults.size(), 13);
    for (const auto& [key, value] : expected) {
        // QMap::value gives an invalid QVariant for a missing key, so presence is checked first to
        // keep a missing default apart from a wrong one.
        ASSERT_TRUE(defaults.contains(key)) << key.data();
        // The stored type matters as much as the value: an integer key
        // registered as a string would read back as 0.
        EXPECT_EQ(defaults.value(key).typeId(), value.typeId()) << key.data();
        EXPECT_EQ(defaults.value(key), value) << key.data();
    }
    // Names 11 of the 13 keys that have no default. The two old modifier keys are not listed, but
    // the size check above covers them.
    for (QLatin1StringView unregistered :
         {K::extraColorFormats, K::lowercaseHex, K::textHotkey, K::oldHotkeyKeyCode, K::oldTextHotkeyKeyCode, K::mergeTextLines,
          K::thumbnailTimeout, K::backdropStyle, K::strokeColor, K::saveDirectory, K::onboardingDone})
        EXPECT_FALSE(defaults.contains(unregistered)) << unregistered.data();

    // The registered shortcut is the hot-key default, and every call gives
    // a fresh map.
    EXPECT_EQ(HotkeySpec::fromPortableText(defaults.value(K::hotkey).toString()), HotkeySpec::defaultSpec());
    QVariantMap changed = K::defaults();
    changed[K::historyLimit] = 5;
    EXPECT_EQ(K::defaults().value(K::historyLimit), 20);
}

TEST(ImageFormat, RawValuesExtensionsTitles)
{
    // The list has to hold two entries before the index reads below may run.
    ASSERT_EQ(allImageFormats.size(), 2u);
    EXPECT_EQ(allImageFormats[0], ImageFormat::png);
    EXPECT_EQ(allImageFormats[1], ImageFormat::jpeg);
    EXPECT_EQ(rawValue(ImageFormat::png), "png");
    EXPECT_EQ(fileExtension(ImageFormat::png), "png");
    EXPECT_EQ(title(ImageFormat::png), "PNG");
    EXPECT_EQ(rawValue(ImageFormat::jpeg), "jpeg");
    // For JPEG the extension differs from the raw value: "jpeg" is the raw value and "jpg" the
    // file ending, which is why "jpg" is refused as a raw value below.
    EXPECT_EQ(fileExtension(ImageFormat::jpeg), "jpg");
    EXPECT_EQ(title(ImageFormat::jpeg), "JPEG");

    EXPECT_EQ(imageFormatFromRawValue(u"png"), ImageFormat::png);
    EXPECT_EQ(imageFormatFromRawValue(u"jpeg"), ImageFormat::jpeg);
    // Matching neither folds case nor trims white space, so stored text has to be exactly what
    // rawValue gives.
    for (const char16_t* raw : {u"jpg", u"PNG", u"Jpeg", u"", u" png"})
        EXPECT_FALSE(imageFormatFromRawValue(raw)) << QString::fromUtf16(raw).toStdString();
}

TEST(AfterCaptureAction, RawValuesAndTitlesInPickerOrder)
{
    const std::tuple<AfterCaptureAction, const char*, const char*> expected[] = {
        {AfterCaptureAction::openEditor, "openEditor", "Open editor"},
        {AfterCaptureAction::copyToClipboard, "copyToClipboard", "Copy to clipboard"},
        {AfterCaptureAction::saveToFile, "saveToFile", "Save to file"},
        {AfterCaptureAction::pinToScreen, "pinToScreen", "Pin to screen"},
        {AfterCaptureAction::showThumbnail, "showThumbnail", "Show floating thumbnail"},
    };
    // One index runs over both arrays below, so equal sizes keep the reads in bounds. A new action
    // needs a row here at the same position as in allAfterCaptureActions.
    ASSERT_EQ(allAfterCaptureActions.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& [action, raw, shown] = expected[i];
        EXPECT_EQ(allAfterCaptureActions[i], action);
        EXPECT_EQ(rawValue(action), QString::fromLatin1(raw));
        EXPECT_EQ(title(action), QString::fromLatin1(shown));
        // Closes the round trip: the text that rawValue gives for an action must lead back to that
        // same action.
        EXPECT_EQ(afterCaptureActionFromRawValue(QString::fromLatin1(raw)), action);
    }
    // The title "Open editor" is refused as well, so text shown to the user cannot stand in for
    // the raw value.
    for (const char16_t* raw : {u"OpenEditor", u"Open editor", u"openeditor", u""})
        EXPECT_FALSE(afterCaptureActionFromRawValue(raw)) << QString::fromUtf16(raw).toStdString();
}
