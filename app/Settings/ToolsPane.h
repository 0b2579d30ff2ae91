#pragma once

#include "app/Settings/SettingsPage.h"
#include "core/Color/ColorFormat.h"

#include <map>
#include <vector>

class QComboBox;

namespace kelvra {

class SegmentedControl;
class SettingsStore;
class Switch;

// The Tools tab: the measuring unit, how recognized text is copied, the
// colour picker's copy format and the optional colour formats. Every control
// shows the store as it is, refreshed on each change, and writes only when
// the user acts; showing the pane writes nothing.
class ToolsPane final : public SettingsPage {
    Q_OBJECT
public:
    explicit ToolsPane(SettingsStore& settings, QWidget* parent = nullptr);

    SegmentedControl* unitControl() const { return m_unit; }
    Switch* mergeLinesSwitch() const { return m_mergeLines; }
    QComboBox* copyFormatPicker() const { return m_copyFormat; }
    Switch* lowercaseHexSwitch() const { return m_lowercaseHex; }
    Switch* extraFormatSwitch(ColorFormat format) const { return m_extraFormats.at(format); }
    // The formats "Copy format" offers now.
    const std::vector<ColorFormat>& offeredFormats() const { return m_offered; }

private:
    void refresh() override;
    void toggleExtraFormat(ColorFormat format, bool on);

    SettingsStore& m_settings;
    SegmentedControl* m_unit = nullptr;
    Switch* m_mergeLines = nullptr;
    QComboBox* m_copyFormat = nullptr;
    Switch* m_lowercaseHex = nullptr;
    std::map<ColorFormat, Switch*> m_extraFormats;
    std::vector<ColorFormat> m_offered;
};

} // namespace kelvra
