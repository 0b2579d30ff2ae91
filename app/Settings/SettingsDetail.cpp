/*
 * Creates the panes up front, one for each tab listed, and shows the one the navigation names. The
 * stack becomes their parent, while m_panes keeps plain pointers for lookup by tab. From then on
 * the navigation's tabChanged signal switches the page.
 */
#include "app/Settings/SettingsDetail.h"

#include "app/Settings/ExportPane.h"
#include "app/Settings/GeneralPane.h"
#include "app/Settings/SettingsPage.h"
#include "app/Settings/ShortcutsPane.h"
#include "app/Settings/ToolsPane.h"

namespace kelvra {

SettingsDetail::SettingsDetail(SettingsStore& settings, SettingsNavigation& nav, UpdateController* updates,
                               const WindowServices& services, QWidget* parent)
    : QStackedWidget(parent)
{
    m_panes = {
        {SettingsTab::general, new GeneralPane(settings, nav, updates, services)},
        {SettingsTab::export_, new ExportPane(settings)},
        {SettingsTab::tools, new ToolsPane(settings)},
        {SettingsTab::shortcuts, new ShortcutsPane},
    };
    // at() throws for a tab without a pane, so a tab added to allSettingsTabs needs an entry
    // above.
    for (const SettingsTab tab : allSettingsTabs)
        addWidget(m_panes.at(tab));
    setCurrentWidget(m_panes.at(nav.tab()));
    connect(&nav, &SettingsNavigation::tabChanged, this, [this](SettingsTab tab) { setCurrentWidget(m_panes.at(tab)); });
}

} // namespace kelvra
