#pragma once

#include "app/Settings/SettingsTab.h"

#include <QObject>
#include <QString>

#include <optional>

namespace kelvra {

// What the settings window, its sidebar and its panes share: the chosen tab
// and the two shortcuts' registration errors, which the shell writes in.
// Writing a value equal to the current one notifies nobody.
class SettingsNavigation final : public QObject {
    Q_OBJECT
public:
    explicit SettingsNavigation(SettingsTab tab = SettingsTab::general, QObject* parent = nullptr)
        : QObject(parent), m_tab(tab)
    {
    }

    SettingsTab tab() const { return m_tab; }
    void setTab(SettingsTab tab)
    {
        if (tab == m_tab)
            return;
        m_tab = tab;
        emit tabChanged(tab);
    }

    const std::optional<QString>& hotkeyError() const { return m_hotkeyError; }
    void setHotkeyError(std::optional<QString> error) { assign(m_hotkeyError, std::move(error)); }
    const std::optional<QString>& textHotkeyError() const { return m_textHotkeyError; }
    void setTextHotkeyError(std::optional<QString> error) { assign(m_textHotkeyError, std::move(error)); }

signals:
    void tabChanged(SettingsTab tab);
    // Either error text changed.
    void errorsChanged();

private:
    void assign(std::optional<QString>& field, std::optional<QString> value)
    {
        if (field == value)
            return;
        field = std::move(value);
        emit errorsChanged();
    }

    SettingsTab m_tab;
    std::optional<QString> m_hotkeyError;
    std::optional<QString> m_textHotkeyError;
};

} // namespace kelvra
