#pragma once

#include "app/Support/Lucide.h"
#include "support/LaunchArguments.h"

#include <QString>

#include <array>
#include <optional>

namespace kelvra {

// The four tabs of the settings window, in the sidebar's order. A tab's
// title is what the sidebar and the window's title show.
enum class SettingsTab {
    general,
    export_, // "export" is a keyword
    tools,
    shortcuts,
};

inline constexpr std::array<SettingsTab, 4> allSettingsTabs{SettingsTab::general, SettingsTab::export_,
                                                            SettingsTab::tools, SettingsTab::shortcuts};

QString title(SettingsTab tab);
Lucide icon(SettingsTab tab);
// The tab whose title is exactly the text (case-sensitive).
std::optional<SettingsTab> settingsTabFromTitle(const QString& text);

// The tab the window opens on: the argument after the first "--settings-tab",
// with the first letter of each word upper case and the rest lower case,
// looked up by title; General when it is missing or names no tab.
SettingsTab settingsTabFromArguments(const LaunchArguments& arguments);

} // namespace kelvra
