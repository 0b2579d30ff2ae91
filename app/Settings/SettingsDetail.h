#pragma once

#include "app/App/WindowServices.h"
#include "app/Settings/SettingsNavigation.h"

#include <QStackedWidget>

#include <map>

namespace kelvra {

class SettingsPage;
class SettingsStore;
class UpdateController;

// The settings window's detail: the four panes stacked, the navigation's
// tab shown.
class SettingsDetail final : public QStackedWidget {
    Q_OBJECT
public:
    // `updates` may be none: the General pane then has no Updates section.
    SettingsDetail(SettingsStore& settings, SettingsNavigation& nav, UpdateController* updates,
                   const WindowServices& services, QWidget* parent = nullptr);

    SettingsPage* pane(SettingsTab tab) const { return m_panes.at(tab); }

private:
    std::map<SettingsTab, SettingsPage*> m_panes;
};

} // namespace kelvra
