#pragma once

#include "app/Support/Lucide.h"
#include "platform/Screen/Screen.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kelvra {

class Pasteboard;
class SavePanel;
class SettingsStore;

// What the windows a capture floats in (pins and thumbnail cards) need to
// hand their picture on: the settings a save reads, the clipboard, the save
// panel, and the toast that confirms. Made by the shell; tests hand a
// recording pasteboard, an answering save panel and a toast they read.
// The settings must outlive every window; so must the pasteboard and the
// panel, unless the outputs own them (desktop()).
struct CaptureOutputs {
    // Shows a short message with an icon on a screen (the main one when
    // none) for `seconds`.
    using ShowToast =
        std::function<void(const QString& text, Lucide icon, const std::optional<Screen>& screen, double seconds)>;

    SettingsStore& settings;
    Pasteboard& pasteboard;
    SavePanel& savePanel;
    ShowToast toast = showHUDToast;
    // What the outputs keep alive themselves; empty when the caller does.
    std::shared_ptr<void> owned;

    // The program's own: the clipboard given, the file dialog and the HUD
    // toast.
    static CaptureOutputs desktop(SettingsStore& settings, std::shared_ptr<Pasteboard> pasteboard);

    // How long the confirmations of copying and saving stay.
    static constexpr double toastSeconds = 1.4;

    // The program's toast (HUDToast).
    static void showHUDToast(const QString& text, Lucide icon, const std::optional<Screen>& screen, double seconds);

    // The image on the clipboard, then "Copied to clipboard" on the screen.
    void copy(const QImage& image, double scale, const std::optional<Screen>& screen) const;
    // The image saved to the save folder, then "Saved " and the file's name,
    // or "Save failed: " and the reason (the toast is its only trace).
    // Whether the file was written.
    bool save(const QImage& image, double scale, const std::optional<Screen>& screen) const;
    // Asks where to save through the save panel, then writes the file. Once
    // it is written: "Saved " and its name, then `saved`. A cancelled panel
    // shows nothing; a failed write (which the file saver logs) shows "Save
    // failed: " and the reason. Neither calls `saved`.
    void saveAs(const QImage& image, double scale, const std::optional<Screen>& screen,
                std::function<void()> saved) const;
};

} // namespace kelvra
