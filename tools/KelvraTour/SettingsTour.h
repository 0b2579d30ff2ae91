#pragma once

#include "app/Settings/SettingsDetail.h"
#include "app/Settings/SettingsPage.h"
#include "app/Settings/SettingsWindowController.h"
#include "tools/KelvraTour/WelcomeTour.h"

#include <QDir>
#include <QScrollBar>

namespace kelvra::tour {

// The settings window on one tab, shown and written as NAME-APPEARANCE.png.
// `error` goes into the navigation as the capture shortcut's registration
// error.
inline void writeSettings(TourServices& tour, SettingsTab tab, const QString& out, const QString& name,
                          bool scrolledToEnd = false, std::optional<QString> error = std::nullopt)
{
    for (const Appearance& appearance : appearances()) {
        use(appearance);
        SettingsWindowController controller(*tour.settings, nullptr, tour.services);
        controller.nav().setTab(tab);
        controller.nav().setHotkeyError(error);
        controller.showWindow();
        test::waitUntilShown(*controller.window());
        if (scrolledToEnd) {
            preview::settle(100);
            QScrollBar* bar = controller.detail()->pane(tab)->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
        writeWindow(*controller.window(), out, QStringLiteral("%1-%2.png").arg(name, appearance.name));
    }
}

// settings-TAB-*.png: the window on each tab as it opens.
inline bool settings(const QString& out)
{
    TourServices tour;
    for (const SettingsTab tab : allSettingsTabs)
        writeSettings(tour, tab, out, QStringLiteral("settings-%1").arg(title(tab).toLower()));
    writeSettings(tour, SettingsTab::shortcuts, out, QStringLiteral("settings-shortcuts-end"), true);
    return true;
}

// settings-export-jpeg-*.png: JPEG chosen at 85 %, saving into a long folder
// whose path is middle-elided.
inline bool settingsExport(const QString& out)
{
    TourServices tour;
    tour.settings->setImageFormat(ImageFormat::jpeg);
    tour.settings->setJpegQuality(0.85);
    tour.settings->setSaveDirectory(QDir::homePath() +
                                    QStringLiteral("/Pictures/Screenshots/Client projects/2026/Quarterly review/"
                                                   "Final drafts"));
    writeSettings(tour, SettingsTab::export_, out, QStringLiteral("settings-export-jpeg"));
    return true;
}

// settings-tools-*.png: pixels, lowercase HEX, HSB and GdkRGBA switched on,
// HSB chosen for copying.
inline bool settingsTools(const QString& out)
{
    TourServices tour;
    tour.settings->setMeasureUnit(MeasurementUnit::pixels);
    tour.settings->setLowercaseHex(true);
    tour.settings->setExtraColorFormats({ColorFormat::hsb, ColorFormat::gdkRgba});
    tour.settings->setColorFormat(ColorFormat::hsb);
    writeSettings(tour, SettingsTab::tools, out, QStringLiteral("settings-tools"));
    return true;
}

// settings-general-*.png as the pane opens; -thumbnail with "Show floating
// thumbnail" chosen and screen access refused; -error with Meta+Alt+K recorded while
// another program holds it, refused by the real registration.
inline bool settingsGeneral(const QString& out)
{
    TourServices tour;
    writeSettings(tour, SettingsTab::general, out, QStringLiteral("settings-general"));
    tour.settings->setAfterCapture(AfterCaptureAction::showThumbnail);
    tour.access->granted = false;
    writeSettings(tour, SettingsTab::general, out, QStringLiteral("settings-general-thumbnail"));

    ShortcutHolder holder;
    if (!holder.held())
        return false;
    TourServices refused;
    refused.settings->setHotkey(controlOptionK);
    HotkeyManager shell(std::make_unique<X11HotkeyBackend>());
    const std::optional<HotkeyError> error = shell.registerSpec(controlOptionK, HotkeyManager::Slot::capture);
    if (!error)
        return false;
    writeSettings(refused, SettingsTab::general, out, QStringLiteral("settings-general-error"), false,
                  error->errorDescription());
    return true;
}

} // namespace kelvra::tour
