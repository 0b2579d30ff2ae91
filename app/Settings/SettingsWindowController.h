#pragma once

#include "app/App/WindowServices.h"
#include "app/Settings/SettingsNavigation.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kelvra {

class SettingsDetail;
class SettingsSidebar;
class SettingsStore;
class UpdateController;

// The settings window: the sidebar of tabs and the chosen tab's pane, its
// title always the tab's name. The application makes the controller once,
// on the first request, and keeps it; closing the window only hides it, so
// the next request shows the same window on the same tab. Esc and Ctrl+W
// close it, as they close a dialog or a document here, unless a control
// takes the key first (a shortcut field that records one).
class SettingsWindowController final : public QObject {
    Q_OBJECT
public:
    static constexpr QSize contentSize{740, 600};
    static constexpr QSize minimumContentSize{740, 440};
    static constexpr QSize maximumContentSize{740, 900};

    // Builds the window without showing it, on the tab of "--settings-tab"
    // and centred on the primary screen. `updates` may be none.
    SettingsWindowController(SettingsStore& settings, UpdateController* updates, const WindowServices& services,
                             QObject* parent = nullptr);
    ~SettingsWindowController() override;

    QWidget* window() const { return m_window; }
    SettingsNavigation& nav() { return m_nav; }
    SettingsSidebar* sidebar() const { return m_sidebar; }
    SettingsDetail* detail() const { return m_detail; }

    // Shows the window, raised and activated, with no control focused.
    void showWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SettingsNavigation m_nav;
    QPointer<QWidget> m_window;
    SettingsSidebar* m_sidebar = nullptr;
    SettingsDetail* m_detail = nullptr;
};

} // namespace kelvra
