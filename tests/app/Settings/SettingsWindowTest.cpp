/*
 * Drives the settings window the way a user would, through launch arguments, mouse clicks and
 * window calls, and checks that navigation, sidebar, detail pane and window title stay in step.
 * The window tests take a controller from a fixture that holds the store and the fake services,
 * and the controller is dropped before the fixture because it works on that store. A tab change
 * may start from a click in the sidebar or from setTab, and both ends must agree afterwards. The
 * remaining tests look at smaller pieces alone: the change signals of the navigation, the
 * splitting of keys in a row and the contents of the shortcuts pane.
 */
#include "app/Settings/ExportPane.h"
#include "app/Settings/FormSection.h"
#include "app/Settings/SettingRow.h"
#include "app/Settings/KeyRow.h"
#include "app/Settings/SettingsDetail.h"
#include "app/Settings/SettingsPage.h"
#include "app/Settings/SettingsSidebar.h"
#include "app/Settings/SettingsWindowController.h"
#include "app/Settings/ShortcutsPane.h"
#include "support/LaunchArguments.h"
#include "tests/app/Support/FakeWindowServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace kelvra;

namespace {

struct SettingsWindowFixture {
    test::FakeWindowServices fakes;
    std::unique_ptr<SettingsStore> settings = test::FakeWindowServices::makeStore();

    // The controller is built on the store held here, so the fixture must live at least as long as
    // what this returns.
    std::unique_ptr<SettingsWindowController> make()
    {
        return std::make_unique<SettingsWindowController>(*settings, nullptr, fakes.services());
    }
};

TEST(SettingsWindow, OpensOnTheTabOfTheLaunchOption)
{
    struct Case {
        QStringList arguments;
        SettingsTab tab;
    };
    const QString option = QStringLiteral("--settings-tab");
    for (const Case& c : {
             // Values match whatever their letter case. An option with nothing after it, or with
             // an unknown value, falls back to general. When the option is repeated the first
             // value wins, so tools followed by export opens tools.
             Case{{option, "tools"}, SettingsTab::tools},
             Case{{option, "SHORTCUTS"}, SettingsTab::shortcuts},
             Case{{option, "Export"}, SettingsTab::export_},
             Case{{"--capture", option}, SettingsTab::general},
             Case{{option, "foo"}, SettingsTab::general},
             Case{{option, "tools", option, "export"}, SettingsTab::tools},
             Case{{}, SettingsTab::general},
         }) {
        // The override has to be in place before the controller is made, and it ends with this
        // pass of the loop, so no case sees the arguments of another. The first entry takes the
        // place of the program name.
        const LaunchArguments::Override arguments(QStringList{QStringLiteral("kelvra")} + c.arguments);
        SettingsWindowFixture fixture;
        const auto controller = fixture.make();
        EXPECT_EQ(controller->nav().tab(), c.tab) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(controller->window()->windowTitle(), title(c.tab));
        EXPECT_EQ(controller->detail()->currentWidget(), static_cast<QWidget*>(controller->detail()->pane(c.tab)));
        // Making the controller chooses the tab but shows nothing; that is left to showWindow.
        EXPECT_FALSE(controller->window()->isVisible());
    }
}

TEST(SettingsWindow, TabLookupIsExactAndCaseSensitive)
{
    // The lookup takes titles as they are displayed, unlike the launch option above, which accepts
    // SHORTCUTS. A trailing space is enough to find nothing.
    EXPECT_EQ(settingsTabFromTitle("Shortcuts"), SettingsTab::shortcuts);
    EXPECT_EQ(settingsTabFromTitle("shortcuts"), std::nullopt);
    EXPECT_EQ(settingsTabFromTitle("Tools "), std::nullopt);
}

TEST(SettingsWindow, EachSidebarRowSwitchesPaneAndTitle)
{
    SettingsWindowFixture fixture;
    const auto controller = fixture.make();
    controller->showWindow();
    QListWidget* list = controller->sidebar()->list();
    ASSERT_EQ(list->count(), 4);
    // The spy starts after showWindow, so the count below covers the clicks alone.
    QSignalSpy changes(&controller->nav(), &SettingsNavigation::tabChanged);
    // The window starts on general, which is row 0. Clicking that row last makes each of the four
    // clicks a real change; clicked first it would emit nothing and the count would be 3.
    for (int row : {1, 2, 3, 0}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        // Sidebar rows follow the order of allSettingsTabs, so a row number is also an index into
        // it.
        const SettingsTab tab = allSettingsTabs[std::size_t(row)];
        EXPECT_EQ(controller->nav().tab(), tab);
        EXPECT_EQ(controller->window()->windowTitle(), title(tab));
        EXPECT_EQ(controller->detail()->currentWidget(), static_cast<QWidget*>(controller->detail()->pane(tab)));
    }
    EXPECT_EQ(changes.count(), 4);

    // Choosing the chosen row again, or taking the choice away with Ctrl,
    // changes nothing.
    const QPoint general = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, general);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, general);
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->currentRow(), 0);
}

TEST(SettingsWindow, OnlyItsHeightChangesWithinItsLimits)
{
    SettingsWindowFixture fixture;
    const auto controller = fixture.make();
    QWidget* window = controller->window();
    EXPECT_EQ(window->size(), QSize(740, 600));
    // The width stays at 740 whatever is asked for, and the height is held between 440 and 900:
    // 1000 becomes 900, and 200 becomes 440.
    window->resize(1000, 1000);
    EXPECT_EQ(window->size(), QSize(740, 900));
    window->resize(300, 200);
    EXPECT_EQ(window->size(), QSize(740, 440));
    controller->showWindow();
    // Lets pending layout events run before the sidebar is measured.
    QApplication::processEvents();
    EXPECT_EQ(controller->sidebar()->width(), 230);
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(SettingsWindow, ClosedAndShownAgainItIsTheSameWindowOnTheSameTabWithNoControlFocused)
{
    SettingsWindowFixture fixture;
    const auto controller = fixture.make();
    controller->showWindow();
    controller->nav().setTab(SettingsTab::tools);
    QWidget* window = controller->window();
    window->close();
    EXPECT_FALSE(window->isVisible());
    controller->showWindow();
    QApplication::processEvents();
    EXPECT_EQ(controller->window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller->nav().tab(), SettingsTab::tools);
    // The tab was set through the navigation and not by a click, so this also shows that the
    // sidebar selection follows it.
    EXPECT_EQ(controller->sidebar()->list()->currentRow(), 2);
    // Focus may rest nowhere or on the window itself. Any other widget here would be a control
    // that takes the next key, and its class name goes into the failure message.
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == nullptr || focused == window) << focused->metaObject()->className();
}

TEST(SettingsWindow, ADroppedControllerTakesItsPanesAlong)
{
    SettingsWindowFixture fixture;
    QPointer<QWidget> window;
    {
        const auto controller = fixture.make();
        controller->showWindow();
        // A QPointer becomes null when its widget is destroyed, so the check after the block is
        // valid even though the window is gone.
        window = controller->window();
    }
    EXPECT_TRUE(window.isNull());
    // No pane of the dropped window follows the store any more.
    fixture.settings->setHistoryLimit(5);
    // These writes have no expectation of their own: a pane that was still connected would be
    // called after its destruction, and the test would not get through them.
    fixture.settings->setAfterCapture(AfterCaptureAction::showThumbnail);
}

TEST(SettingsWindow, APaneBehindAnotherTabCatchesUpWhenShown)
{
    SettingsWindowFixture fixture;
    const auto controller = fixture.make();
    controller->showWindow();
    auto* exportPane = static_cast<ExportPane*>(controller->detail()->pane(SettingsTab::export_));
    fixture.settings->setImageFormat(ImageFormat::jpeg);
    fixture.settings->setJpegQuality(0.5);
    // Lets waiting pane updates run. The label still reads 90% afterwards, which proves that the
    // hidden pane was passed over and not merely late.
    test::refreshPanes();
    EXPECT_EQ(exportPane->qualityLabel()->text(), "90%");
    // No refreshPanes call follows, so switching to the tab must itself bring the pane up to date:
    // the stored 0.5 reads 50%, and the quality row shows because the format is now JPEG.
    controller->nav().setTab(SettingsTab::export_);
    EXPECT_TRUE(exportPane->qualityRow()->isVisible());
    EXPECT_EQ(exportPane->qualityLabel()->text(), "50%");
}

TEST(SettingsWindow, FloatsWithTheFloatOption)
{
    for (const bool floating : {false, true}) {
        QStringList arguments{QStringLiteral("kelvra")};
        if (floating)
            arguments += QStringLiteral("--float");
        const LaunchArguments::Override override(arguments);
        SettingsWindowFixture fixture;
        // The temporary controller lives until the end of this full expression, so its window is
        // still there while the flags are read.
        EXPECT_EQ(bool(fixture.make()->window()->windowFlags() & Qt::WindowStaysOnTopHint), floating);
    }
}

TEST(SettingsWindow, ShownWhileAWindowOfOursStaysAboveItStaysAboveToo)
{
    SettingsWindowFixture fixture;
    const auto controller = fixture.make();
    QWidget* window = controller->window();
    // Reads the flags afresh on each call, because showWindow may change them between the checks.
    const auto above = [&] { return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    controller->showWindow();
    EXPECT_FALSE(above());
    window->hide();
    // The editor over a whole screen keeps above ordinary windows; the
    // settings window shown now takes the keys and must not lie under it.
    QWidget editor(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    editor.show();
    controller->showWindow();
    EXPECT_TRUE(above());
    EXPECT_TRUE(window->isVisible());
    // Once it is gone, the settings window is an ordinary one again.
    editor.hide();
    window->hide();
    controller->showWindow();
    EXPECT_FALSE(above());
    EXPECT_TRUE(window->isVisible());
}

TEST(SettingsWindow, TheFooterNamesTheVersionOrDev)
{
    EXPECT_EQ(SettingsSidebar::footerText(""), "Kelvra dev");
    EXPECT_EQ(SettingsSidebar::footerText("0.1.0"), "Kelvra 0.1.0");
}

TEST(SettingsNavigation, AnEqualWriteNotifiesNobody)
{
    SettingsNavigation nav;
    QSignalSpy tabs(&nav, &SettingsNavigation::tabChanged);
    QSignalSpy errors(&nav, &SettingsNavigation::errorsChanged);
    // A new navigation is already on general with no errors, so these three writes equal what is
    // stored.
    nav.setTab(SettingsTab::general);
    nav.setHotkeyError(std::nullopt);
    nav.setTextHotkeyError(std::nullopt);
    EXPECT_EQ(tabs.count() + errors.count(), 0);
    nav.setHotkeyError(QStringLiteral("taken"));
    nav.setHotkeyError(QStringLiteral("taken"));
    // The two errors are kept apart: the same text still counts as a change here, which with the
    // first "taken" above makes two signals.
    nav.setTextHotkeyError(QStringLiteral("taken"));
    EXPECT_EQ(errors.count(), 2);
}

TEST(KeyRow, SplitsItsKeysAtEveryDoubleSpace)
{
    struct Case {
        QString keys;
        QStringList caps;
    };
    for (const Case& c : {
             // Single spaces stay inside a key, as in "Arrow keys". Splitting goes from the left,
             // so of three spaces the first two separate and the third stays with the next key,
             // giving " b".
             Case{"Ctrl+Z  Ctrl+Shift+Z", {"Ctrl+Z", "Ctrl+Shift+Z"}},
             Case{"[  ]", {"[", "]"}},
             Case{"Arrow keys", {"Arrow keys"}},
             Case{"Double-click  Esc", {"Double-click", "Esc"}},
             Case{"a   b", {"a", " b"}},
             Case{"Space + drag", {"Space + drag"}},
         }) {
        EXPECT_EQ(KeyRow::caps(c.keys), c.caps) << c.keys.toStdString();
        // A row holds one label for each key and one for the action, so two keys make three
        // labels.
        EXPECT_EQ(KeyRow(c.keys, "Action").findChildren<QLabel*>().size(), c.caps.size() + 1);
    }
}

TEST(ShortcutsPane, ListsEightSectionsOfKeys)
{
    ShortcutsPane pane;
    const QList<FormSection*> sections = pane.sections();
    ASSERT_EQ(sections.size(), 8);
    const QStringList headers{"Capture",           "Measuring while capturing", "Text mode while capturing",
                              "Scrolling capture", "Editor",                    "Floating thumbnail",
                              "Pinned image",      "Tools"};
    // Row counts in the order of the headers above; a section added, removed or moved needs both
    // lists changed together.
    const std::vector<int> counts{10, 7, 4, 3, 11, 10, 7, 14};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sections[i]->header(), headers[i]);
        EXPECT_EQ(sections[i]->rows().size(), counts[std::size_t(i)]) << headers[i].toStdString();
        EXPECT_EQ(sections[i]->footer(),
                  i == 5 ? QStringLiteral("Keys work while the pointer is on the thumbnail.") : QString());
    }
    const QList<QWidget*> tools = sections[7]->rows();
    const auto* first = qobject_cast<KeyRow*>(tools.front());
    const auto* last = qobject_cast<KeyRow*>(tools.back());
    // The casts give null for a row of another type, so the test stops here before either pointer
    // is used.
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->shownCaps(), QStringList{"V"});
    EXPECT_EQ(first->action(), "Select");
    EXPECT_EQ(last->shownCaps(), QStringList{"I"});
    EXPECT_EQ(last->action(), "Color Picker");
    // The sixth editor row carries two shortcuts for one action, so its text must be split into
    // two caps.
    const auto* undo = qobject_cast<KeyRow*>(sections[4]->rows()[5]);
    EXPECT_EQ(undo->shownCaps().size(), 2);
}

} // namespace
