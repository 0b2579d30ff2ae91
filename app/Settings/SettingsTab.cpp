/*
 * Gives each settings tab its title and icon, and finds a tab from text. The titles double as
 * lookup keys: a launch argument is recased, then compared with each title in turn. A title must
 * therefore have the form capitalized() produces, or the argument could not reach it.
 */
#include "app/Settings/SettingsTab.h"

namespace kelvra {

namespace {

// "sHORTCUTS" gives "Shortcuts", "two words" gives "Two Words".
QString capitalized(const QString& text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        // Digits count as word characters, so "2nd" stays "2nd", while a hyphen ends a word and
        // "a-b" gives "A-B".
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return out;
}

} // namespace

QString title(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general: return QStringLiteral("General");
    case SettingsTab::export_: return QStringLiteral("Export");
    case SettingsTab::tools: return QStringLiteral("Tools");
    case SettingsTab::shortcuts: return QStringLiteral("Shortcuts");
    }
    return {};
}

Lucide icon(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general: return Lucide::settings;
    case SettingsTab::export_: return Lucide::download;
    case SettingsTab::tools: return Lucide::pencilRuler;
    case SettingsTab::shortcuts: return Lucide::keyboard;
    }
    return Lucide::settings;
}

std::optional<SettingsTab> settingsTabFromTitle(const QString& text)
{
    for (const SettingsTab tab : allSettingsTabs) {
        if (title(tab) == text)
            return tab;
    }
    return std::nullopt;
}

SettingsTab settingsTabFromArguments(const LaunchArguments& arguments)
{
    const std::optional<QString> name = arguments.after(u"--settings-tab");
    if (!name)
        return SettingsTab::general;
    // "EXPORT" becomes "Export" and finds export_; "foo" becomes "Foo", matches no title and falls
    // back to general.
    return settingsTabFromTitle(capitalized(*name)).value_or(SettingsTab::general);
}

} // namespace kelvra
