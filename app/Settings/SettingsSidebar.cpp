/*
 * Shows the settings tabs as a list and keeps it in step with the shared navigation in both
 * directions. A chosen row goes through rowChosen() to the navigation's setTab(), whose tabChanged
 * signal comes back to showTab(); the list's signals are blocked there, so the echo ends. Row
 * numbers are positions in allSettingsTabs, which is why the list is filled in that order.
 */
#include "app/Settings/SettingsSidebar.h"

#include "app/Settings/TextStyle.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kelvra {

namespace {

// A 16-point icon in the text's colour, sharp on a display of scale 2 too.
QIcon tabIcon(SettingsTab tab, const QColor& color)
{
    QIcon iconSet;
    for (const int ratio : {1, 2}) {
        // For ratio 2 the image is tinted at size 32, and the pixel ratio set next brings it back
        // to 16 points.
        QPixmap pixmap = icon(tab).image().tinted(16 * ratio, color);
        pixmap.setDevicePixelRatio(ratio);
        iconSet.addPixmap(pixmap);
    }
    return iconSet;
}

} // namespace

SettingsSidebar::SettingsSidebar(SettingsNavigation& nav, QWidget* parent)
    : QWidget(parent), m_nav(nav), m_list(new QListWidget),
      m_footer(TextStyle::label(footerText(QCoreApplication::applicationVersion()), TextStyle::footnote()))
{
    setFixedWidth(fixedWidth);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize(QSize(16, 16));
    m_list->setFont(TextStyle::body());
    m_list->setSpacing(2);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list takes the sidebar's colour rather than an editor's white.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    for (const SettingsTab tab : allSettingsTabs)
        m_list->addItem(new QListWidgetItem(tabIcon(tab, palette().color(QPalette::WindowText)), title(tab)));
    showTab(nav.tab());
    connect(m_list, &QListWidget::itemSelectionChanged, this, &SettingsSidebar::rowChosen);
    connect(&nav, &SettingsNavigation::tabChanged, this, &SettingsSidebar::showTab);

    m_footer->setContentsMargins(18, 12, 18, 12);
    TextStyle::setTextColor(*m_footer, TextStyle::secondary(m_footer->palette()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_footer);
}

QString SettingsSidebar::footerText(const QString& version)
{
    return QStringLiteral("Kelvra ") + (version.isEmpty() ? QStringLiteral("dev") : version);
}

void SettingsSidebar::showTab(SettingsTab tab)
{
    const QSignalBlocker blocker(m_list);
    const int row = int(std::find(allSettingsTabs.begin(), allSettingsTabs.end(), tab) - allSettingsTabs.begin());
    // ClearAndSelect selects the row even if it is already the current one, as it is after a
    // Ctrl+click has cleared the selection.
    m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void SettingsSidebar::rowChosen()
{
    // The selection is read rather than the current row, because a Ctrl+click can empty the first
    // and leave the second in place.
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty()) {
        // A Ctrl+click took the selection away: the current tab stays chosen.
        showTab(m_nav.tab());
        return;
    }
    // The row is used directly as an index, so the list must stay unsorted, with one row per tab.
    m_nav.setTab(allSettingsTabs[std::size_t(m_list->row(chosen.front()))]);
}

} // namespace kelvra
