#pragma once

#include "app/Settings/SettingsNavigation.h"

#include <QWidget>

class QLabel;
class QListWidget;

namespace kelvra {

// The settings window's sidebar, exactly 230 wide: the four tabs (icon and
// title) and, under them, "Kelvra " and the program's version. Choosing a
// row sets the navigation's tab; the list never stays without a chosen row.
class SettingsSidebar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int fixedWidth = 230;

    explicit SettingsSidebar(SettingsNavigation& nav, QWidget* parent = nullptr);

    // "Kelvra " and the version, or "dev" when the program has none.
    static QString footerText(const QString& version);

    QListWidget* list() const { return m_list; }
    QLabel* footer() const { return m_footer; }

private:
    void showTab(SettingsTab tab);
    void rowChosen();

    SettingsNavigation& m_nav;
    QListWidget* m_list;
    QLabel* m_footer;
};

} // namespace kelvra
