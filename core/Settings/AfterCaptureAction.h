#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kelvra {

// What happens to a finished capture. The raw value is the stored setting,
// the title what the settings window shows.
enum class AfterCaptureAction { openEditor, copyToClipboard, saveToFile, pinToScreen, showThumbnail };

// In the order of the settings window's picker.
inline constexpr std::array<AfterCaptureAction, 5> allAfterCaptureActions{
    AfterCaptureAction::openEditor, AfterCaptureAction::copyToClipboard, AfterCaptureAction::saveToFile,
    AfterCaptureAction::pinToScreen, AfterCaptureAction::showThumbnail};

QString rawValue(AfterCaptureAction action);
QString title(AfterCaptureAction action);
// The action whose raw value matches exactly (case-sensitive); none otherwise.
std::optional<AfterCaptureAction> afterCaptureActionFromRawValue(QStringView rawValue);

} // namespace kelvra
