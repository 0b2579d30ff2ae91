/*
 * Drives the controls of a ToolsPane and checks what reaches the settings store, and sets up
 * stores to check what the pane shows. Most cases build a store over memory, put a pane on it,
 * click, and let the event loop turn once before reading the format picker, because the pane
 * refreshes late. The last case uses a JSON file instead, so that a second store can read back
 * what the first one wrote.
 */
#include "app/Settings/SegmentedControl.h"
#include "app/Settings/Switch.h"
#include "app/Settings/ToolsPane.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/UserDefaults/JsonFileUserDefaults.h"
#include "tests/app/Support/FakeWindowServices.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvra;

namespace {

QStringList offeredTitles(const ToolsPane& pane)
{
    QStringList titles;
    for (int i = 0; i < pane.copyFormatPicker()->count(); ++i)
        titles += pane.copyFormatPicker()->itemText(i);
    return titles;
}

TEST(ToolsPane, FreshDefaultsShowPointsNoSwitchAndThreeFormatsWithoutWriting)
{
    auto settings = test::FakeWindowServices::makeStore();
    // Taken before the pane exists, so a write made while it fills its controls would show as a
    // changed revision.
    const auto revision = settings->revision();
    ToolsPane pane(*settings);
    EXPECT_EQ(settings->revision(), revision);
    EXPECT_EQ(pane.unitControl()->currentIndex(), 0);
    EXPECT_EQ(pane.unitControl()->titles(), (QStringList{"Points", "Pixels"}));
    EXPECT_FALSE(pane.mergeLinesSwitch()->isChecked());
    EXPECT_FALSE(pane.lowercaseHexSwitch()->isChecked());
    EXPECT_EQ(offeredTitles(pane), (QStringList{"HEX", "RGB", "HSL"}));
    EXPECT_EQ(pane.copyFormatPicker()->currentText(), "HEX");
}

TEST(ToolsPane, AnUnknownStoredFormatIsIgnoredAndNotRewritten)
{
    auto settings = test::FakeWindowServices::makeStore();
    // One known and one unknown name: the picker gains only HSB, while the stored list keeps both
    // strings.
    const QStringList stored{"hsb", "no-such-format"};
    settings->defaults().setObject(stored, QString(SettingsKeys::extraColorFormats));
    const auto revision = settings->revision();
    ToolsPane pane(*settings);
    EXPECT_EQ(offeredTitles(pane), (QStringList{"HEX", "RGB", "HSL", "HSB"}));
    EXPECT_EQ(settings->revision(), revision);
    EXPECT_EQ(settings->defaults().objectForKey(QString(SettingsKeys::extraColorFormats)).toStringList(), stored);
}

TEST(ToolsPane, OptionalFormatsAreOfferedInDeclarationOrder)
{
    auto settings = test::FakeWindowServices::makeStore();
    ToolsPane pane(*settings);
    // Clicked against the picker's order. The picker still puts HSB before GdkRGBA, although the
    // stored list reads gdkRgba, hsb.
    pane.extraFormatSwitch(ColorFormat::gdkRgba)->click();
    pane.extraFormatSwitch(ColorFormat::hsb)->click();
    test::refreshPanes();
    EXPECT_EQ(offeredTitles(pane), (QStringList{"HEX", "RGB", "HSL", "HSB", "GdkRGBA"}));
    EXPECT_EQ(settings->defaults().objectForKey(QString(SettingsKeys::extraColorFormats)).toStringList(),
              (QStringList{"gdkRgba", "hsb"}));
}

TEST(ToolsPane, AStoredCopyFormatSurvivesItsFormatSwitchedOffAndOn)
{
    auto settings = test::FakeWindowServices::makeStore();
    ToolsPane pane(*settings);
    pane.extraFormatSwitch(ColorFormat::hsb)->click();
    test::refreshPanes();
    // Index 3 is the first entry after the fixed HEX, RGB and HSL. Qt emits activated only for a
    // user's choice, not for setCurrentIndex, so the test emits it by hand.
    pane.copyFormatPicker()->setCurrentIndex(3);
    emit pane.copyFormatPicker()->activated(3);
    EXPECT_EQ(settings->colorFormat(), ColorFormat::hsb);

    pane.extraFormatSwitch(ColorFormat::hsb)->click();
    test::refreshPanes();
    // With HSB no longer offered the picker falls back to HEX, but only on screen: the stored key
    // stays hsb, which is what brings the choice back below.
    EXPECT_EQ(pane.copyFormatPicker()->currentText(), "HEX");
    EXPECT_EQ(settings->defaults().stringForKey(QString(SettingsKeys::colorFormat)), std::optional<QString>("hsb"));
    pane.extraFormatSwitch(ColorFormat::hsb)->click();
    test::refreshPanes();
    EXPECT_EQ(pane.copyFormatPicker()->currentText(), "HSB");
}

TEST(ToolsPane, EveryControlReadsBackThroughASecondStoreOverTheSameFile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.json"));
    {
        // The inner scope destroys the pane and then its store before the second store opens the
        // same file.
        SettingsStore settings(std::make_unique<JsonFileUserDefaults>(file));
        settings.defaults().registerDefaults(SettingsKeys::defaults());
        ToolsPane pane(settings);
        QTest::mouseClick(pane.unitControl(), Qt::LeftButton, {}, pane.unitControl()->segmentRect(1).center());
        pane.mergeLinesSwitch()->click();
        pane.lowercaseHexSwitch()->click();
        pane.extraFormatSwitch(ColorFormat::qColor)->click();
        pane.extraFormatSwitch(ColorFormat::qml)->click();
        test::refreshPanes();
        // The current index is not moved here, so the choice has to come from the signal's
        // argument. Entry 3 is QColor, the first of the two optional formats switched on.
        emit pane.copyFormatPicker()->activated(3);
    }
    SettingsStore second(std::make_unique<JsonFileUserDefaults>(file));
    second.defaults().registerDefaults(SettingsKeys::defaults());
    EXPECT_EQ(second.measureUnit(), MeasurementUnit::pixels);
    EXPECT_TRUE(second.mergeTextLines());
    EXPECT_TRUE(second.lowercaseHex());
    EXPECT_EQ(second.extraColorFormats(), (std::set<ColorFormat>{ColorFormat::qColor, ColorFormat::qml}));
    EXPECT_EQ(second.colorFormat(), ColorFormat::qColor);
}

} // namespace
