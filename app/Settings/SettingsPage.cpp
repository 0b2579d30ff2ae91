/*
 * Lays out a pane's sections in a scrolling column and decides when a change of the store reaches
 * its controls. follow() connects the store to refreshWhenShown(), which either marks a hidden
 * page stale for showEvent() or queues a single refresh().
 */
#include "app/Settings/SettingsPage.h"

#include "app/Settings/SettingsStore.h"

#include <QVBoxLayout>

namespace kelvra {

SettingsPage::SettingsPage(QWidget* parent) : QScrollArea(parent), m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    layout->addStretch(1);
    setWidget(m_content);
    // The page and its sections take the window's colour, not the list's.
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
}

FormSection* SettingsPage::addSection(const QString& header)
{
    auto* section = new FormSection(header);
    auto* layout = static_cast<QVBoxLayout*>(m_content->layout());
    // The stretch stays last, so a section goes in just before it: with two sections the count is
    // 3 and the new one gets index 2.
    layout->insertWidget(layout->count() - 1, section);
    return section;
}

void SettingsPage::follow(SettingsStore& settings)
{
    connect(&settings, &SettingsStore::changed, this, &SettingsPage::refreshWhenShown);
    // Runs the override at once, so the controls it sets must exist before follow() is called.
    refresh();
}

void SettingsPage::refreshWhenShown()
{
    // Hidden inside its window (another tab is current): at the next show.
    if (parentWidget() && isHidden()) {
        m_stale = true;
        return;
    }
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before refresh(), so that a change made during it can queue another run.
            m_scheduled = false;
            m_stale = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void SettingsPage::showEvent(QShowEvent* event)
{
    if (m_stale) {
        m_stale = false;
        refresh();
    }
    QScrollArea::showEvent(event);
}

QList<FormSection*> SettingsPage::sections() const
{
    return m_content->findChildren<FormSection*>(Qt::FindDirectChildrenOnly);
}

} // namespace kelvra
