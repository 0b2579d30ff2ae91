// The permission, welcome and settings windows on the real display, driven
// with xdotool as a user would: keys through the X server, clicks at the
// windows' places, and what the window manager is told read back with xprop.
#include "app/App/GuideWindow.h"
#include "app/App/OnboardingView.h"
#include "app/App/OnboardingWindowController.h"
#include "app/App/PermissionWindowController.h"
#include "app/Capture/KeyHintsView.h"
#include "app/Settings/ExportPane.h"
#include "app/Settings/GeneralPane.h"
#include "app/Settings/KeyRow.h"
#include "app/Settings/SettingRow.h"
#include "app/Settings/SettingsDetail.h"
#include "app/Settings/SettingsStore.h"
#include "app/Settings/SettingsWindowController.h"
#include "app/Settings/ShortcutRecorder.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/Capture/FakeScreenCaptureAccess.h"
#include "platform/Keys/X11KeyboardMap.h"
#include "platform/Login/RecordingLoginItem.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"
#include "support/LaunchArguments.h"
#include "tests/support/MemoryWindowServices.h"
#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace kelvra;

namespace {

// Clicks the middle of a widget through the X server. A true result covers the xdotool call only;
// the click arrives as an event later, so callers wait for its effect.
bool clickOn(const QWidget& widget)
{
    // X counts device pixels; Qt's global points are those over the scale.
    const QPointF centre = QPointF(widget.mapToGlobal(widget.rect().center())) * widget.devicePixelRatioF();
    // With a scale of 1.5 a centre at (101, 50) becomes (151.5, 75), which is sent as (152, 75).
    return test::xdotool({QStringLiteral("mousemove"), QString::number(qRound(centre.x())),
                          QString::number(qRound(centre.y())), QStringLiteral("click"), QStringLiteral("1")});
}

// Shows that the window has the keyboard before a test types. xdotool's keys go to whichever
// window has the focus, so typing too early would reach another one.
bool activate(QWidget& window)
{
    return test::waitUntilShown(window) && test::waitUntil([&] {
               // Activation is a request that the window manager may answer late or not at all, so
               // it is repeated on every poll. Events are processed before the check because
               // isActiveWindow changes only when the focus event arrives.
               window.activateWindow();
               QApplication::processEvents();
               return window.isActiveWindow();
           });
}

TEST(SettingsWindowsX11, EscapeHidesThePermissionWindowTitledScreenAccess)
{
    PermissionWindowController controller(std::make_shared<FakeScreenCaptureAccess>(),
                                          std::make_shared<Permissions>(Permissions::Relaunch{}));
    controller.show();
    ASSERT_TRUE(activate(*controller.window()));
    // The title is read back from the X server, so this checks the property other programs see and
    // not just Qt's own copy.
    EXPECT_TRUE(test::xprop(*controller.window()).contains("WM_NAME(UTF8_STRING) = \"Screen Access\""));
    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    // The window is asked for again after Escape and must still exist: it is hidden, not
    // destroyed.
    EXPECT_TRUE(test::waitUntil([&] { return !controller.window()->isVisible(); }));
}

// Presses on the window's empty background, moves the pointer in steps and expects the window to
// have followed.
TEST(SettingsWindowsX11, ADragOnThePermissionWindowsBackgroundMovesIt)
{
    PermissionWindowController controller(std::make_shared<FakeScreenCaptureAccess>(),
                                          std::make_shared<Permissions>(Permissions::Relaunch{}));
    controller.show();
    GuideWindow* window = controller.window();
    ASSERT_TRUE(activate(*window));
    const QPoint before = window->frameGeometry().topLeft();
    // A point of the background between the heading and the card.
    const QPoint grab = window->mapToGlobal(QPoint(window->width() - 12, window->height() / 2));
    // Gives x and y as two separate arguments, the form in which xdotool's mousemove takes them.
    const auto at = [](const QPoint& point) { return QStringList{QString::number(point.x()), QString::number(point.y())}; };
    ASSERT_TRUE(test::xdotool(QStringList{QStringLiteral("mousemove")} + at(grab)));
    ASSERT_TRUE(test::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    // Four steps of (30, 20) add up to (120, 80). Events are processed after each one, because the
    // dragged window lives in this process and could not react otherwise.
    for (int step = 1; step <= 4; ++step) {
        test::xdotool(QStringList{QStringLiteral("mousemove")} + at(grab + QPoint(30, 20) * step));
        QApplication::processEvents();
    }
    ASSERT_TRUE(test::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(test::waitUntil([&] { return window->frameGeometry().topLeft() != before; }));
    // The pointer went 120 to the right, and more than half of that is enough. The window need not
    // follow the pointer to the pixel, but a small nudge does not pass.
    EXPECT_GT(window->frameGeometry().left(), before.x() + 60);
}

TEST(SettingsWindowsX11, TheSettingsWindowOpensOnItsTabAndFloats)
{
    // In place before the controller is built and removed only after it is gone, so the controller
    // sees these arguments for its whole life.
    const LaunchArguments::Override arguments({QStringLiteral("kelvra"), QStringLiteral("--settings-tab"),
                                               QStringLiteral("shortcuts"), QStringLiteral("--float")});
    test::MemoryWindowServices real;
    SettingsWindowController controller(*real.settings, nullptr, real.services);
    controller.showWindow();
    ASSERT_TRUE(test::waitUntilShown(*controller.window()));
    // Title and state can reach the X server after the window is shown, so both are polled, and
    // both must be found in the same reading.
    EXPECT_TRUE(test::waitUntil([&] {
        const QString properties = test::xprop(*controller.window());
        return properties.contains("WM_NAME(UTF8_STRING) = \"Shortcuts\"") &&
               properties.contains("_NET_WM_STATE_ABOVE");
    }));
}

// Esc and Ctrl+W close the settings window, as they close windows of this
// desktop; a shortcut field that records keeps Esc for itself.
TEST(SettingsWindowsX11, EscapeAndCtrlWCloseTheSettingsWindowUnlessAFieldRecords)
{
    test::MemoryWindowServices real;
    SettingsWindowController controller(*real.settings, nullptr, real.services);
    QWidget* window = controller.window();
    // The second pass shows the same window again, so closing must leave it usable.
    for (const char* keys : {"Escape", "ctrl+w"}) {
        SCOPED_TRACE(keys);
        controller.showWindow();
        ASSERT_TRUE(activate(*window));
        ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QString::fromLatin1(keys)}));
        EXPECT_TRUE(test::waitUntil([&] { return !window->isVisible(); }));
    }

    controller.showWindow();
    ASSERT_TRUE(activate(*window));
    // The cast gives null if the tab's pane is of another type, and the next line stops the test
    // then.
    auto* general = qobject_cast<GeneralPane*>(controller.detail()->pane(SettingsTab::general));
    ASSERT_TRUE(general);
    ShortcutRecorder* recorder = general->shortcutRecorder();
    ASSERT_TRUE(clickOn(*recorder));
    // Escape may be sent only once the field records; before that it would close the window.
    ASSERT_TRUE(test::waitUntil([&] { return recorder->isRecording(); }));
    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(test::waitUntil([&] { return !recorder->isRecording(); }));
    // Checked after the recording has ended, so the key has already been handled when the window's
    // visibility is read.
    EXPECT_TRUE(window->isVisible()) << "the field took Esc";
}

// Every key shown on the Shortcuts tab, in the overlay's hints and in the
// General pane's hints is written as Qt writes it on this desktop, or is a
// gesture; nothing in another system's glyphs.
TEST(SettingsWindowsX11, KeysAreShownInQtsNotation)
{
    // The text must parse as exactly one key combination and come back unchanged when Qt writes
    // it. "Ctrl+Shift+Z" passes, while "shift+ctrl+z" parses too but comes back as "Ctrl+Shift+Z"
    // and fails. The count is tested first, so sequence[0] is read only when it exists.
    const auto isQtKeyText = [](const QString& cap) {
        const QKeySequence sequence = QKeySequence::fromString(cap, QKeySequence::PortableText);
        return sequence.count() == 1 && sequence[0].key() != Qt::Key_unknown &&
               sequence.toString(QKeySequence::NativeText) == cap;
    };
    // Mouse gestures and key groups that Qt cannot parse as a key. They are compared whole, so a
    // new wording in the interface has to be added here.
    const QStringList gestures{"Click",       "Drag",         "Space + drag", "Scroll",     "Swipe right",
                               "Right-click", "Double-click", "Alt+Scroll",   "Arrow keys"};
    // The Mac symbols for command, shift, option, control, delete, return and escape; one of them
    // anywhere in a text is a match.
    const QRegularExpression glyphs(QStringLiteral("[\\x{2318}\\x{21E7}\\x{2325}\\x{2303}\\x{232B}\\x{21A9}\\x{238B}]"));

    const LaunchArguments::Override arguments(
        {QStringLiteral("kelvra"), QStringLiteral("--settings-tab"), QStringLiteral("shortcuts")});
    test::MemoryWindowServices real;
    SettingsWindowController controller(*real.settings, nullptr, real.services);
    controller.showWindow();
    ASSERT_TRUE(test::waitUntilShown(*controller.window()));
    const QList<KeyRow*> rows = controller.window()->findChildren<KeyRow*>();
    // A lower bound, which also keeps the loops below from passing on an empty list.
    ASSERT_GE(rows.size(), 66); // the Shortcuts tab's eight sections
    QStringList caps;
    for (const KeyRow* row : rows)
        caps += row->shownCaps();
    // The modes are listed by hand, so the hints of a new mode are checked only once it is added
    // here.
    for (const CaptureMode mode : {CaptureMode::capture, CaptureMode::measure, CaptureMode::text, CaptureMode::scroll})
        for (const KeyHintsView::Hint& hint : KeyHintsView::hints(mode))
            caps += hint.key;
    for (const QString& cap : caps)
        EXPECT_TRUE(isQtKeyText(cap) || gestures.contains(cap)) << cap.toStdString();
    // Three known entries must be present, one with modifiers and two named keys, so the check
    // does not rest on the form of the texts alone.
    EXPECT_TRUE(caps.contains("Ctrl+Shift+Z") && caps.contains("Return") && caps.contains("Backspace"));

    auto* general = qobject_cast<GeneralPane*>(controller.detail()->pane(SettingsTab::general));
    ASSERT_TRUE(general);
    // Nothing has been stored in the settings here, so both texts show the default shortcut.
    EXPECT_EQ(general->shortcutRow()->subtitleLabel()->text(), "Click to record. Backspace resets to Ctrl+Shift+X.");
    EXPECT_EQ(general->shortcutRecorder()->labelText(), "Ctrl+Shift+X");
    // The search goes through all levels of the window's children, so text outside the key rows is
    // covered as well.
    for (const QLabel* label : controller.window()->findChildren<QLabel*>())
        EXPECT_FALSE(glyphs.match(label->text()).hasMatch()) << label->text().toStdString();
}

// Follows the welcome window from recording a shortcut to Done, and checks the settings for both
// the new shortcut and the mark that the welcome is over.
TEST(SettingsWindowsX11, AShortcutRecordedInTheWelcomeWindowIsStoredAndDoneClosesIt)
{
    test::MemoryWindowServices real;
    OnboardingWindowController::show(*real.settings, std::nullopt, real.services);
    OnboardingWindowController* controller = OnboardingWindowController::shared();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(activate(*controller->window()));
    ShortcutRecorder* recorder = controller->view()->recorder();
    ASSERT_TRUE(clickOn(*recorder));
    ASSERT_TRUE(test::waitUntil([&] { return recorder->isRecording(); }));
    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}));
    // Ctrl is stored as the command modifier and Alt as option, so ctrl+alt+k is expected as key
    // code 40 with those two.
    const HotkeySpec commandOptionK{40, CarbonModifiers::command | CarbonModifiers::option};
    EXPECT_TRUE(test::waitUntil([&] { return real.settings->hotkey() == commandOptionK; }));
    ASSERT_TRUE(clickOn(*controller->view()->doneButton()));
    // The shared instance is gone once this holds, so `controller` and the widgets reached through
    // it must not be used any more.
    EXPECT_TRUE(test::waitUntil([&] { return OnboardingWindowController::shared() == nullptr; }));
    EXPECT_TRUE(real.settings->defaults().boolForKey(QString(SettingsKeys::onboardingDone)));
}

TEST(SettingsWindowsX11, AFolderTypedIntoTheRealDialogBecomesTheSaveFolder)
{
    QTemporaryDir folder;
    test::MemoryWindowServices real;
    SettingsWindowController controller(*real.settings, nullptr, real.services);
    controller.nav().setTab(SettingsTab::export_);
    controller.showWindow();
    ASSERT_TRUE(activate(*controller.window()));
    // An unchecked cast: it relies on the export tab's pane being an ExportPane.
    auto* pane = static_cast<ExportPane*>(controller.detail()->pane(SettingsTab::export_));

    // The dialog runs modally inside the click's handler: a timer in its
    // loop types the folder's path and Return once the dialog has the focus.
    bool typed = false;
    QTimer typist;
    // The timer is declared after everything its handler refers to, so it is destroyed first and
    // cannot fire into variables that are gone.
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Ticks do nothing until the folder dialog is up and has the focus, and nothing again
        // after the path was typed once.
        if (typed || !dialog || !dialog->isActiveWindow())
            return;
        // Set before the keys are sent, so a tick that comes in meanwhile does not type the path a
        // second time.
        typed = true;
        // Selects what the name field already holds, so that the typed path replaces it instead of
        // being added to it.
        test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        test::xdotool({QStringLiteral("type"), folder.path()});
        test::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    });
    // Started before the click, because no later line of the test runs while the dialog is open
    // inside the wait below.
    typist.start(100);
    ASSERT_TRUE(clickOn(*pane->chooseButton()));
    EXPECT_TRUE(test::waitUntil(
        [&] { return real.settings->defaults().stringForKey(QString(SettingsKeys::saveDirectory)) == folder.path(); },
        10'000));
    EXPECT_TRUE(typed);
    // The stored value and the folder the settings report must agree.
    EXPECT_EQ(real.settings->saveDirectory(), folder.path());
    // A dialog that did not accept the path is still open here, and is closed so that it does not
    // stay modal for the tests that follow.
    if (QWidget* left = QApplication::activeModalWidget())
        left->close();
}

} // namespace
