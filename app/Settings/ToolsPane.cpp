/*
 * Builds a settings page whose controls mirror one SettingsStore. The constructor lays out the
 * sections and connects the controls to setters of the store, so a user's choice goes straight
 * there. refresh() carries values the other way, from the store into the controls. The list of
 * offered copy formats is derived from the stored set of extra formats, so switching an extra
 * format can rebuild the combo box at the next refresh.
 */
#include "app/Settings/ToolsPane.h"

#include "app/Settings/SegmentedControl.h"
#include "app/Settings/SettingRow.h"
#include "app/Settings/SettingsStore.h"
#include "app/Settings/Switch.h"
#include "app/Settings/TextStyle.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace kelvra {

ToolsPane::ToolsPane(SettingsStore& settings, QWidget* parent) : SettingsPage(parent), m_settings(settings)
{
    // The units' own titles are their symbols ("pt"); the picker names them.
    m_unit = new SegmentedControl({QStringLiteral("Points"), QStringLiteral("Pixels")});
    // The segment index is used directly as an index into allMeasurementUnits, so the titles above
    // must stay in that array's order.
    connect(m_unit, &SegmentedControl::activated, this,
            [this](int index) { m_settings.setMeasureUnit(allMeasurementUnits[std::size_t(index)]); });
    addSection(QStringLiteral("Measure"))->addRow(new SettingRow(QStringLiteral("Unit"), QString(), m_unit));

    m_mergeLines = addSection(QStringLiteral("Text recognition"))
                       ->addSwitch(QStringLiteral("Merge lines"),
                                   QStringLiteral("Copy recognized text as one paragraph instead of line by line"));
    connect(m_mergeLines, &Switch::clicked, &m_settings, &SettingsStore::setMergeTextLines);

    FormSection* picker = addSection(QStringLiteral("Color picker"));
    m_copyFormat = new QComboBox;
    m_copyFormat->setFont(TextStyle::body());
    m_copyFormat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The item names its format, whatever the list held when it was built.
    connect(m_copyFormat, &QComboBox::activated, this, [this](int index) {
        if (const auto format = colorFormatFromRawValue(m_copyFormat->itemData(index).toString()))
            m_settings.setColorFormat(*format);
    });
    picker->addRow(new SettingRow(QStringLiteral("Copy format"),
                                  QStringLiteral("Used when copying a color; right-click a pixel for the others"),
                                  m_copyFormat));
    m_lowercaseHex = picker->addSwitch(QStringLiteral("Lowercase HEX"));
    connect(m_lowercaseHex, &Switch::clicked, &m_settings, &SettingsStore::setLowercaseHex);

    FormSection* extras = addSection(QStringLiteral("Additional color formats"));
    for (const ColorFormat format : allColorFormats) {
        // Formats that are not optional get no switch and no entry in m_extraFormats, so
        // extraFormatSwitch() throws std::out_of_range for them.
        if (!isOptional(format))
            continue;
        Switch* toggle = extras->addSwitch(title(format));
        connect(toggle, &Switch::clicked, this, [this, format](bool on) { toggleExtraFormat(format, on); });
        m_extraFormats[format] = toggle;
    }
    extras->setFooter(QStringLiteral(
        "HEX, RGB and HSL are always available. Formats switched on here are added to the format menus."));

    // Comes last because refresh() dereferences the controls created above.
    follow(settings);
}

void ToolsPane::toggleExtraFormat(ColorFormat format, bool on)
{
    // The store takes the set as a whole, so it is read, changed in a copy and written back;
    // inserting a present format or erasing an absent one leaves it as it was.
    std::set<ColorFormat> formats = m_settings.extraColorFormats();
    if (on)
        formats.insert(format);
    else
        formats.erase(format);
    m_settings.setExtraColorFormats(formats);
}

void ToolsPane::refresh()
{
    const MeasurementUnit unit = m_settings.measureUnit();
    m_unit->setCurrentIndex(
        int(std::find(allMeasurementUnits.begin(), allMeasurementUnits.end(), unit) - allMeasurementUnits.begin()));
    m_mergeLines->setChecked(m_settings.mergeTextLines());
    m_lowercaseHex->setChecked(m_settings.lowercaseHex());

    const std::set<ColorFormat> extras = m_settings.extraColorFormats();
    for (const auto& [format, toggle] : m_extraFormats)
        toggle->setChecked(extras.contains(format));

    // Clearing, filling and selecting below can change the current index; the box stays silent
    // until this function returns.
    const QSignalBlocker blocker(m_copyFormat);
    // Rebuilt only when the offered formats change: a rebuild must not
    // choose an item that then gets written over the stored format.
    const std::vector<ColorFormat> offered = enabledColorFormats(extras);
    if (offered != m_offered) {
        m_offered = offered;
        m_copyFormat->clear();
        for (const ColorFormat format : m_offered)
            m_copyFormat->addItem(title(format), rawValue(format));
    }
    const ColorFormat chosen = m_settings.colorFormat();
    // The position in m_offered is also the row in the box. With three formats offered and the
    // chosen one not among them, the search ends at 3, which is no row, so nothing is selected.
    m_copyFormat->setCurrentIndex(int(std::find(m_offered.begin(), m_offered.end(), chosen) - m_offered.begin()));
}

} // namespace kelvra
