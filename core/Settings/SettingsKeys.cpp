/*
 * Builds the map of default setting values, taking the shortcut and the enumerations from the
 * functions that produce their stored text, so that reading them back finds the same case.
 */
#include "core/Settings/SettingsKeys.h"

#include "core/Settings/AfterCaptureAction.h"
#include "core/Settings/HotkeySpec.h"
#include "core/Settings/ImageFormat.h"

namespace kelvra::SettingsKeys {

QVariantMap defaults()
{
    // The literal's type becomes the variant's type: 3.0 is held as a double, 20 as an int.
    return QVariantMap{
        {hotkey, HotkeySpec::defaultSpec().portableText().value_or(QString())},
        {imageFormat, rawValue(ImageFormat::png)},
        {jpegQuality, defaultJpegQuality},
        {afterCapture, rawValue(AfterCaptureAction::openEditor)},
        {showCursor, false},
        {closeAfterCopy, true},
        {closeAfterSave, true},
        {colorFormat, QStringLiteral("hex")},
        {measureUnit, QStringLiteral("points")},
        {playSound, true},
        {strokeWidth, 3.0},
        {fontSize, 18.0},
        {historyLimit, 20},
    };
}

} // namespace kelvra::SettingsKeys
