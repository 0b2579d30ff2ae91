#pragma once

#include "app/Settings/SettingsDetail.h"
#include "app/Settings/SettingsPage.h"
#include "app/Settings/SettingsWindowController.h"
#include "tools/KelvraTour/WelcomeTour.h"

#include <QDir>
#include <QScrollBar>

namespace kelvra::tour {

// The settings window on one tab, shown and written as NAME-APPEARANCE.png.
inline void writeSettings(TourServices& tour, SettingsTab tab, const QString& out, const QString& name,
                          bool scrolledToEnd = false)
{
    for (const Appearance& appearance : appearances()) {
        use(appearance);
        SettingsWindowController controller(*tour.settings, nullptr, tour.services);
        controller.nav().setTab(tab);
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

// settings-tools-*.png: pixels, lowercase HEX, HSB and NSColor switched on,
// HSB chosen for copying.
inline bool settingsTools(const QString& out)
{
    TourServices tour;
    tour.settings->setMeasureUnit(MeasurementUnit::pixels);
    tour.settings->setLowercaseHex(true);
    tour.settings->setExtraColorFormats({ColorFormat::hsb, ColorFormat::appKit});
    tour.settings->setColorFormat(ColorFormat::hsb);
    writeSettings(tour, SettingsTab::tools, out, QStringLiteral("settings-tools"));
    return true;
}

} // namespace kelvra::tour
