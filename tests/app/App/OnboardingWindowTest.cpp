/*
 * Drives the onboarding window through real widgets, clicks and key events, with fake window
 * services and a settings store made afresh for each test. The fixture's show helper opens the one
 * shared controller, and the tests then read its model, its view and the stored flag. Closing
 * empties the shared slot at once, while the window itself goes with a deferred delete, so a loop
 * over cases has to close before it shows again. Between them the tests pin down how the step is
 * chosen, which ways of closing record completion, and how hotkey errors, the login item and the
 * float option reach the window.
 */
#include "app/App/OnboardingView.h"
#include "app/App/OnboardingWindowController.h"
#include "app/Settings/ShortcutRecorder.h"
#include "app/Settings/Switch.h"
#include "core/Settings/SettingsKeys.h"
#include "support/LaunchArguments.h"
#include "tests/app/Support/FakeWindowServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <optional>
#include <string>

using namespace kelvra;
using Step = OnboardingModel::Step;

namespace {

class OnboardingWindowTest : public ::testing::Test {
protected:
    // A test may end with its window still open. The controller is shared by the whole process, so
    // it is closed here, while the store and the fakes it was given still exist: members are
    // destroyed only after this body.
    ~OnboardingWindowTest() override
    {
        if (OnboardingWindowController* open = OnboardingWindowController::shared())
            open->close();
        // Deferred deletes wait for an event loop, so they are sent by hand; otherwise the old
        // window could outlive this test's store and fakes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The reference is good only until the controller closes. If one is already open, the same
    // controller comes back and the step passed here has no effect on it.
    OnboardingWindowController& show(std::optional<Step> step)
    {
        OnboardingWindowController::show(*settings, step, fakes.services());
        return *OnboardingWindowController::shared();
    }

    // Reads the stored value itself, not the controller's view of it. The tests count on a key
    // that was never set reading as false.
    bool onboardingDone() const { return settings->defaults().boolForKey(QString(SettingsKeys::onboardingDone)); }

    test::FakeWindowServices fakes;
    std::unique_ptr<SettingsStore> settings = test::FakeWindowServices::makeStore();
};

// With no step given, screen access decides: granted leads to ready, refused to permission, and
// the model remembers. A step given by the caller wins over access, so ready with access refused
// stays ready, and the model does not remember.
TEST_F(OnboardingWindowTest, ChoosesItsStepFromTheCallerOrFromScreenAccess)
{
    struct Case {
        std::optional<Step> given;
        bool granted;
        Step step;
        bool remembers;
    };
    for (const Case& c : {Case{std::nullopt, true, Step::ready, true}, Case{std::nullopt, false, Step::permission, true},
                          Case{Step::ready, false, Step::ready, false},
                          Case{Step::permission, true, Step::permission, false}}) {
        // Set before the show, because the step that depends on it is chosen then.
        fakes.access->granted = c.granted;
        OnboardingWindowController& controller = show(c.given);
        EXPECT_EQ(controller.model().step(), c.step);
        EXPECT_EQ(controller.model().remembers(), c.remembers);
        EXPECT_EQ(controller.window()->windowTitle(), "Welcome to Kelvra");
        EXPECT_EQ(controller.window()->width(), 440);
        // Equal minimum and maximum sizes are what make the window impossible to resize.
        EXPECT_EQ(controller.window()->minimumSize(), controller.window()->maximumSize());
        EXPECT_EQ(controller.view()->permissionView() != nullptr, c.step == Step::permission);
        // Without this the next pass would get the same controller back, still on its old step.
        controller.close();
    }
}

// Two things must hold for the flag to be set: the step was chosen automatically, and it is ready.
// The Done button and the window's close button then count alike. A ready step asked for by the
// caller leaves the flag alone, and so does every way out of the permission step tried here.
TEST_F(OnboardingWindowTest, CloseMarksOnboardingDoneOnlyOnAnAutomaticReadyScreen)
{
    enum class Path { done, closeButton, later, escape };
    struct Case {
        std::optional<Step> given;
        bool granted;
        Path path;
        bool marksDone;
    };
    for (const Case& c : {
             Case{std::nullopt, true, Path::done, true},
             Case{std::nullopt, true, Path::closeButton, true},
             Case{std::nullopt, false, Path::later, false},
             Case{std::nullopt, false, Path::escape, false},
             Case{std::nullopt, false, Path::closeButton, false},
             Case{Step::ready, true, Path::done, false},
             Case{Step::ready, true, Path::closeButton, false},
             Case{Step::permission, true, Path::later, false},
         }) {
        // The store lives through all the cases, so the flag set by the first one would otherwise
        // still be true in those that expect false.
        settings->defaults().setObject(QVariant(), QString(SettingsKeys::onboardingDone));
        fakes.access->granted = c.granted;
        OnboardingWindowController& controller = show(c.given);
        // Taken after the show, so that only the closing is measured. Storing the flag must not
        // count as a settings change.
        const auto revision = settings->revision();
        switch (c.path) {
        case Path::done: controller.view()->doneButton()->click(); break;
        case Path::closeButton: controller.window()->close(); break;
        case Path::later: controller.view()->permissionView()->laterButton()->click(); break;
        case Path::escape: QTest::keyClick(controller.window()->content(), Qt::Key_Escape); break;
        }
        EXPECT_EQ(onboardingDone(), c.marksDone) << int(c.path);
        EXPECT_EQ(settings->revision(), revision);
        EXPECT_EQ(OnboardingWindowController::shared(), nullptr);
        // The window is picked up after the controller has left the shared slot. QPointer turns
        // null by itself when the window is destroyed, which the posted deletes sent next must
        // bring about.
        QPointer<GuideWindow> window = controller.window();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

// The same key closes the permission step, but here closing would also mark onboarding as done, so
// Escape must leave both the window and the flag as they are.
TEST_F(OnboardingWindowTest, EscapeOnTheReadyScreenKeepsTheWindow)
{
    OnboardingWindowController& controller = show(std::nullopt);
    QTest::keyClick(controller.window()->content(), Qt::Key_Escape);
    EXPECT_EQ(OnboardingWindowController::shared(), &controller);
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_FALSE(onboardingDone());
}

// The flag is set only from an automatic ready step, so this relies on the fake access being
// granted from the start.
TEST_F(OnboardingWindowTest, ReturnMeansDone)
{
    OnboardingWindowController& controller = show(std::nullopt);
    QTest::keyClick(controller.window()->content(), Qt::Key_Return);
    EXPECT_EQ(OnboardingWindowController::shared(), nullptr);
    EXPECT_TRUE(onboardingDone());
}

// Return normally presses Done. While the recorder is recording it is a key to record, so it must
// neither close the window nor set the flag.
TEST_F(OnboardingWindowTest, ReturnWhileRecordingBelongsToTheRecorder)
{
    OnboardingWindowController& controller = show(std::nullopt);
    ShortcutRecorder* recorder = controller.view()->recorder();
    QTest::mouseClick(recorder, Qt::LeftButton);
    ASSERT_TRUE(recorder->isRecording());
    // Built by hand because QTest's key helpers take no native scan code, which is 36 here.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36, 0, 0);
    QApplication::sendEvent(recorder, &press);
    EXPECT_EQ(OnboardingWindowController::shared(), &controller);
    EXPECT_FALSE(onboardingDone());
}

// Showing again while open keeps the permission step, although ready is asked for, and only brings
// the window back to the middle.
TEST_F(OnboardingWindowTest, ASecondShowKeepsTheStepAndRecentres)
{
    fakes.access->granted = false;
    OnboardingWindowController& controller = show(std::nullopt);
    // Moved well off the centre first, so the check below cannot pass unless the second show
    // really moves it.
    controller.window()->move(controller.window()->pos() + QPoint(150, 90));
    OnboardingWindowController& again = show(Step::ready);
    EXPECT_EQ(&again, &controller);
    EXPECT_EQ(again.model().step(), Step::permission);
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // One pixel is allowed because integer centres are rounded when a width or height does not
    // divide evenly.
    EXPECT_LE((controller.window()->frameGeometry().center() - centre).manhattanLength(), 1);
}

TEST_F(OnboardingWindowTest, TheModelsErrorTurnsTheSubtitleAndTheFieldRed)
{
    OnboardingWindowController& controller = show(std::nullopt);
    OnboardingView* view = controller.view();
    // The colour before any error, kept to prove that clearing the error restores it.
    const QColor secondary = view->shortcutSubtitle()->palette().color(QPalette::WindowText);
    EXPECT_EQ(view->shortcutSubtitle()->text(), "Click to change it.");

    int changes = 0;
    QObject::connect(&controller.model(), &OnboardingModel::hotkeyErrorChanged, [&] { ++changes; });
    const QString refused = QStringLiteral("This shortcut is already used by another app.");
    controller.model().setHotkeyError(refused);
    // Setting the same error again must not signal a second change, hence the count of 1.
    controller.model().setHotkeyError(refused);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(view->shortcutSubtitle()->text(), refused);
    EXPECT_EQ(view->shortcutSubtitle()->palette().color(QPalette::WindowText),
              ShortcutRecorder::errorColor(view->palette()));
    EXPECT_EQ(view->recorder()->errorText(), std::optional<QString>(refused));

    // Clearing has to undo all three effects: the subtitle's text, its colour and the recorder's
    // own error.
    controller.model().setHotkeyError(std::nullopt);
    EXPECT_EQ(view->shortcutSubtitle()->text(), "Click to change it.");
    EXPECT_EQ(view->shortcutSubtitle()->palette().color(QPalette::WindowText), secondary);
    EXPECT_EQ(view->recorder()->errorText(), std::nullopt);
}

// An error on the hotkey does not roll the setting back: the recorder goes on showing the stored
// shortcut, and Done closes without changing it.
TEST_F(OnboardingWindowTest, ARefusedShortcutStaysStoredAndDoneStillCloses)
{
    OnboardingWindowController& controller = show(std::nullopt);
    const HotkeySpec controlOptionK{40, CarbonModifiers::control | CarbonModifiers::option};
    settings->setHotkey(controlOptionK);
    controller.model().setHotkeyError(QStringLiteral("This shortcut is already used by another app."));
    EXPECT_EQ(controller.view()->recorder()->spec(), std::optional<HotkeySpec>(controlOptionK));
    controller.view()->doneButton()->click();
    EXPECT_EQ(settings->hotkey(), controlOptionK);
    EXPECT_EQ(OnboardingWindowController::shared(), nullptr);
}

TEST_F(OnboardingWindowTest, TheLoginSwitchShowsTheStatusAndFallsBackWhenTheItemRefuses)
{
    fakes.loginItem->enabled = true;
    OnboardingWindowController& first = show(std::nullopt);
    EXPECT_TRUE(first.view()->launchAtLoginSwitch()->isChecked());
    // Showing the current status must not pass through the switch's change handling, or merely
    // opening the window would send a request to the login item.
    EXPECT_TRUE(fakes.loginItem->requests.empty());
    first.view()->launchAtLoginSwitch()->click();
    EXPECT_EQ(fakes.loginItem->requests, std::vector<bool>{false});
    EXPECT_FALSE(fakes.loginItem->enabled);
    first.close();

    // Emptied so that the list below holds only the second window's requests. The item was turned
    // off above, so this window starts unchecked, and the click asks for true, which is refused.
    fakes.loginItem->requests.clear();
    fakes.loginItem->failure = QStringLiteral("read-only");
    OnboardingWindowController& second = show(std::nullopt);
    Switch* control = second.view()->launchAtLoginSwitch();
    EXPECT_FALSE(control->isChecked());
    control->click();
    // Putting the switch back counts as a change: the item sees both.
    EXPECT_EQ(fakes.loginItem->requests, (std::vector<bool>{true, false}));
    EXPECT_FALSE(control->isChecked());
}

TEST_F(OnboardingWindowTest, FloatsWithTheFloatOption)
{
    for (const bool floating : {false, true}) {
        QStringList arguments{QStringLiteral("kelvra")};
        if (floating)
            arguments += QStringLiteral("--float");
        // In place before the show, since the window gets its flags when it is made. The close at
        // the end of each pass makes the next one build a new window.
        const LaunchArguments::Override override(arguments);
        OnboardingWindowController& controller = show(std::nullopt);
        EXPECT_EQ(bool(controller.window()->windowFlags() & Qt::WindowStaysOnTopHint), floating);
        controller.close();
    }
}

} // namespace
