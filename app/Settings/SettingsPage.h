#pragma once

#include "app/Settings/FormSection.h"

#include <QScrollArea>

namespace kelvra {

class SettingsStore;

// A pane of the settings window: its sections one under the other in a
// scroll area, for a window shorter than the pane.
//
// A pane that shows settings follows the store: after a change it sets its
// controls' values again (refresh), never rebuilding a widget. The refresh
// runs once on the event loop's next turn however many writes came before
// it, as a burst of writes (a drag, a reset) would otherwise refresh the pane
// for each. A pane that its window keeps hidden behind another tab only
// notes the change and refreshes when it is shown.
class SettingsPage : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    FormSection* addSection(const QString& header);
    QList<FormSection*> sections() const;

protected:
    // Refreshes now and at every change of the store.
    void follow(SettingsStore& settings);
    // Sets every control from the store; writes nothing.
    virtual void refresh() {}
    // A change to show: on the next turn, or at the next show when hidden
    // behind a tab.
    void refreshWhenShown();

    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_content;
    bool m_stale = false;
    bool m_scheduled = false;
};

} // namespace kelvra
