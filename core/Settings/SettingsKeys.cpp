#include "core/Settings/SettingsKeys.h"

#include "core/Settings/AfterCaptureAction.h"
#include "core/Settings/HotkeySpec.h"
#include "core/Settings/ImageFormat.h"

namespace kelvra::SettingsKeys {

QVariantMap defaults()
{
    // Key code 7 with modifiers 768 (command + shift): Ctrl+Shift+X.
    constexpr HotkeySpec capture = HotkeySpec::defaultSpec();
    return QVariantMap{
        {hotkeyKeyCode, int(capture.keyCode)},
        {hotkeyModifiers, int(capture.modifiers)},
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
