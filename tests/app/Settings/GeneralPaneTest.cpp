/*
 * Drives a real settings pane over fake window services and an updater double, then checks both
 * what the widgets show and what reaches the store. The fixture holds the store and navigation
 * object that each pane is built on, so a test can prepare stored values or faults first, build
 * the pane, and act through its widgets. User choices are imitated with clicks, key events or
 * emitted picker signals. Where a widget has to follow a changed setting, refreshPanes runs before
 * the check; registration errors and screen access are read straight after the call.
 */
#include "app/Settings/GeneralPane.h"
#include "app/Settings/SettingRow.h"
#include "app/Settings/SettingsNavigation.h"
#include "app/Settings/ShortcutRecorder.h"
#include "app/Settings/Switch.h"
#include "app/Support/LucideIcon.h"
#include "app/Update/FakeUpdater.h"
#include "app/Update/UpdateController.h"
#include "core/Settings/SettingsKeys.h"
#include "tests/app/Support/FakeWindowServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kelvra;

namespace {

// Goes into the native scan code argument of the key events below; the native virtual key and
// native modifiers stay 0.
constexpr quint32 scanBackspace = 22;

class GeneralPaneTest : public ::testing::Test {
protected:
    // The pane is built on the fixture's own store and navigation object, so it must not outlive
    // the fixture. Without an updater it has two sections, with one it has three.
    std::unique_ptr<GeneralPane> makePane(UpdateController* updates = nullptr)
    {
        auto pane = std::make_unique<GeneralPane>(*settings, nav, updates, fakes.services());
        pane->resize(500, 900);
        return pane;
    }

    // Clicks the field to record, then presses ⌫ as the X server delivers it.
    static void pressBackspaceIn(ShortcutRecorder* recorder)
    {
        // The click has to come first, since Backspace means reset or remove while the field
        // records. The assertion below leaves just this helper when it fails; the calling test
        // runs on and fails at its own checks.
        QTest::mouseClick(recorder, Qt::LeftButton);
        ASSERT_TRUE(recorder->isRecording());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, scanBackspace, 0, 0);
        // sendEvent delivers at once and takes no ownership, so events on the stack are fine and
        // the recorder has handled both by the time the helper returns.
        QApplication::sendEvent(recorder, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier, scanBackspace, 0, 0);
        QApplication::sendEvent(recorder, &release);
    }

    test::FakeWindowServices fakes;
    std::unique_ptr<SettingsStore> settings = test::FakeWindowServices::makeStore();
    SettingsNavigation nav;
};

int sectionCount(const GeneralPane& pane) { return int(pane.sections().size()); }

TEST_F(GeneralPaneTest, ShowingThePaneWritesNothingWhateverIsStored)
{
    // Neither value is one the pane offers: 7 matches no timeout entry, which leaves that picker
    // at index -1, and "teleport" names no action, which makes the other picker show "Open
    // editor".
    settings->set(7, QString(SettingsKeys::thumbnailTimeout));
    settings->set(QStringLiteral("teleport"), QString(SettingsKeys::afterCapture));
    // Taken after the two writes above, so any difference later comes from building or showing the
    // pane.
    const auto revision = settings->revision();
    const auto pane = makePane();
    pane->show();
    // Lets work queued by show() run first; a write made late would otherwise slip past the
    // revision check.
    QCoreApplication::processEvents();
    EXPECT_EQ(settings->revision(), revision);
    EXPECT_EQ(pane->afterCapturePicker()->currentText(), "Open editor");
    EXPECT_EQ(pane->timeoutPicker()->currentIndex(), -1);
    // The picker's fallback is display only: the unknown name is still stored, not replaced by the
    // action shown.
    EXPECT_EQ(settings->defaults().stringForKey(QString(SettingsKeys::afterCapture)),
              std::optional<QString>("teleport"));
    EXPECT_FALSE(pane->cursorSwitch()->isChecked());
    EXPECT_TRUE(pane->soundSwitch()->isChecked());
    EXPECT_EQ(pane->shortcutRow()->subtitleLabel()->text(), QStringLiteral("Click to record. Backspace resets to Ctrl+Shift+X."));
    EXPECT_EQ(pane->textShortcutRow()->subtitleLabel()->text(), QStringLiteral("Starts in Text mode. Backspace removes it."));
    EXPECT_EQ(pane->textShortcutRecorder()->labelText(), "None");
}

TEST_F(GeneralPaneTest, TheTimeoutRowFollowsTheThumbnailAction)
{
    const auto pane = makePane();
    // A child of a window that is not shown reports isVisible() as false, so without this the
    // later check for a visible row could not pass.
    pane->show();
    EXPECT_FALSE(pane->timeoutRow()->isVisible());
    const QStringList titles{"Open editor", "Copy to clipboard", "Save to file", "Pin to screen",
                             "Show floating thumbnail"};
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(pane->afterCapturePicker()->itemText(i), titles[i]);

    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits it
    // itself. Index 4 is "Show floating thumbnail" in the list above.
    emit pane->afterCapturePicker()->activated(4);
    EXPECT_EQ(settings->afterCapture(), AfterCaptureAction::showThumbnail);
    test::refreshPanes();
    EXPECT_TRUE(pane->timeoutRow()->isVisible());
    const FormSection* capture = pane->sections().front();
    // The picker's parent widget is its row in the section; the timeout row must come directly
    // below it.
    EXPECT_EQ(capture->rows().indexOf(pane->timeoutRow()),
              capture->rows().indexOf(pane->afterCapturePicker()->parentWidget()) + 1);
    EXPECT_EQ(pane->timeoutPicker()->itemText(1), "5 seconds");
    emit pane->timeoutPicker()->activated(3);
    EXPECT_EQ(settings->thumbnailTimeout(), 30);

    // Index 1 is "Copy to clipboard", which needs no timeout. The row goes away but the 30 seconds
    // chosen before stay stored, ready for a return to the thumbnail.
    emit pane->afterCapturePicker()->activated(1);
    test::refreshPanes();
    EXPECT_FALSE(pane->timeoutRow()->isVisible());
    EXPECT_EQ(settings->thumbnailTimeout(), 30);
}

TEST_F(GeneralPaneTest, BackspaceResetsTheCaptureShortcutAndRemovesTheTextShortcut)
{
    // Both shortcuts start away from what Backspace should leave, so a key press that did nothing
    // would fail the checks.
    settings->setHotkey(HotkeySpec{40, CarbonModifiers::command | CarbonModifiers::option});
    settings->setTextHotkey(HotkeySpec{18, CarbonModifiers::command | CarbonModifiers::shift});
    const auto pane = makePane();
    pane->show();
    pressBackspaceIn(pane->shortcutRecorder());
    EXPECT_EQ(settings->defaults().stringForKey(QString(SettingsKeys::hotkey)), "Ctrl+Shift+X");

    // Read between the two key presses, so the step of one belongs to the text shortcut alone:
    // removing it is a single write. The key itself must be gone afterwards, not left with an
    // empty text.
    const auto revision = settings->revision();
    pressBackspaceIn(pane->textShortcutRecorder());
    EXPECT_EQ(settings->revision(), revision + 1);
    EXPECT_FALSE(settings->defaults().exists(QString(SettingsKeys::textHotkey)));
    test::refreshPanes();
    EXPECT_EQ(pane->textShortcutRecorder()->labelText(), "None");
}

TEST_F(GeneralPaneTest, ARegistrationErrorTurnsItsRowRedUntilCleared)
{
    const auto pane = makePane();
    const QString refused = QStringLiteral("This shortcut is already used by another app.");
    // The normal colour is kept before any error is set, as the reference for the check that
    // clearing brings it back.
    const QColor secondary = pane->shortcutRow()->subtitleLabel()->palette().color(QPalette::WindowText);
    nav.setHotkeyError(refused);
    EXPECT_EQ(pane->shortcutRow()->subtitleLabel()->text(), refused);
    EXPECT_EQ(pane->shortcutRow()->subtitleLabel()->palette().color(QPalette::WindowText),
              ShortcutRecorder::errorColor(pane->palette()));
    EXPECT_EQ(pane->shortcutRecorder()->errorText(), std::optional<QString>(refused));
    // Set while the capture error still stands: each row and its recorder carry their own message.
    nav.setTextHotkeyError(QStringLiteral("Already used by another Kelvra shortcut."));
    EXPECT_EQ(pane->textShortcutRow()->subtitleLabel()->text(), "Already used by another Kelvra shortcut.");
    EXPECT_EQ(pane->textShortcutRecorder()->errorText(),
              std::optional<QString>("Already used by another Kelvra shortcut."));

    nav.setHotkeyError(std::nullopt);
    EXPECT_EQ(pane->shortcutRow()->subtitleLabel()->text(), QStringLiteral("Click to record. Backspace resets to Ctrl+Shift+X."));
    EXPECT_EQ(pane->shortcutRow()->subtitleLabel()->palette().color(QPalette::WindowText), secondary);
    EXPECT_EQ(pane->shortcutRecorder()->errorText(), std::nullopt);
}

TEST_F(GeneralPaneTest, TheLoginSwitchFallsBackToTheRealStatus)
{
    fakes.loginItem->failure = QStringLiteral("read-only folder");
    const auto pane = makePane();
    EXPECT_FALSE(pane->launchAtLoginSwitch()->isChecked());
    pane->launchAtLoginSwitch()->click();
    // One click leads to two requests: enabling fails, and a request to disable follows it. The
    // switch ends unchecked, matching the fake, which was never enabled.
    EXPECT_EQ(fakes.loginItem->requests, (std::vector<bool>{true, false}));
    EXPECT_FALSE(pane->launchAtLoginSwitch()->isChecked());

    fakes.loginItem->failure.clear();
    // Emptied so the next list holds the second click alone; a success makes one request with no
    // follow-up.
    fakes.loginItem->requests.clear();
    pane->launchAtLoginSwitch()->click();
    EXPECT_EQ(fakes.loginItem->requests, std::vector<bool>{true});
    EXPECT_TRUE(fakes.loginItem->enabled);
}

TEST_F(GeneralPaneTest, ScreenAccessIsReadAtEveryShow)
{
    const auto pane = makePane();
    pane->show();
    EXPECT_EQ(pane->accessLabel()->text(), "Granted");
    EXPECT_EQ(pane->accessIcon()->icon(), Lucide(Lucide::circleCheck));
    EXPECT_FALSE(pane->relaunchButton()->isVisible());
    EXPECT_FALSE(pane->accessRow()->subtitleLabel()->isVisible());
    // Access is changed while the pane is hidden, so the new state can reach the labels only
    // through the next show().
    pane->hide();

    // Each cause with what the user can do; the button only where
    // relaunching can help.
    fakes.access->granted = false;
    fakes.access->cause = ScreenCaptureAccess::Refusal::waylandSession;
    pane->show();
    EXPECT_EQ(pane->accessLabel()->text(), "Wayland session");
    EXPECT_EQ(pane->accessRow()->subtitleLabel()->text(),
              "Kelvra cannot capture here. Log out and choose an X11 session at login.");
    EXPECT_EQ(pane->accessIcon()->icon(), Lucide(Lucide::circleAlert));
    EXPECT_EQ(pane->accessLabel()->palette().color(QPalette::WindowText),
              ShortcutRecorder::errorColor(pane->palette()));
    EXPECT_FALSE(pane->relaunchButton()->isVisible());
    pane->hide();

    fakes.access->cause = ScreenCaptureAccess::Refusal::serverRefuses;
    pane->show();
    EXPECT_EQ(pane->accessLabel()->text(), "Refused by the X server");
    EXPECT_EQ(pane->accessRow()->subtitleLabel()->text(),
              "Start Kelvra in your own desktop session, then relaunch it.");
    ASSERT_TRUE(pane->relaunchButton()->isVisible());
    pane->relaunchButton()->click();
    // One relaunch in total, so neither showing the pane nor the earlier states triggered one.
    EXPECT_EQ(*fakes.relaunchCount, 1);
}

TEST_F(GeneralPaneTest, TheUpdatesSectionNeedsAnUpdater)
{
    EXPECT_EQ(sectionCount(*makePane()), 2);

    auto updater = std::make_unique<FakeUpdater>(true);
    // Kept before ownership moves to the controller; it stays valid as long as updates lives. That
    // is declared before the pane, which is therefore destroyed first and never holds a dead
    // controller.
    FakeUpdater* fake = updater.get();
    UpdateController updates(std::move(updater));
    const auto pane = makePane(&updates);
    EXPECT_EQ(sectionCount(*pane), 3);
    EXPECT_TRUE(pane->automaticUpdatesSwitch()->isChecked());
    pane->automaticUpdatesSwitch()->click();
    test::refreshPanes();
    EXPECT_FALSE(updates.checksAutomatically());
    // The click has to travel through the controller to the updater itself, so both ends are
    // checked.
    EXPECT_FALSE(fake->automatic);
    pane->checkNowButton()->click();
    EXPECT_EQ(fake->userChecks, 1);
    // The test program has no version: the row says so with nothing after.
    EXPECT_EQ(pane->versionRow()->titleLabel()->text(), "Version " + QCoreApplication::applicationVersion());
}

} // namespace
