// Start-up through an injected argument list and fakes: the launch options,
// the first-run windows, the shortcuts kept in step with the settings, and
// reopening.
#include "tests/app/App/CoordinatorFixture.h"

#include "app/App/AppDelegate.h"
#include "app/Support/Scheduler.h"
#include "app/Update/FakeUpdater.h"

#include "tests/support/LogCatcher.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// ⌥⌘T and ⌃⌥K: valid shortcuts other than the default ⇧⌘X.
constexpr HotkeySpec optionCommandT{17, CarbonModifiers::option | CarbonModifiers::command};
constexpr HotkeySpec controlOptionK{40, CarbonModifiers::control | CarbonModifiers::option};

// Starts a real AppDelegate over fakes. launch() moves `defaults` into the delegate, so a test
// that launches twice resets the delegate and puts a new store in first. The folder, the clock and
// the fakes outlive a relaunch, which is why counts such as snapshotRequests and showCount carry
// on from the launch before.
class AppDelegateTest : public testing::Test, public CaptureFakes {
protected:
    // The delegate goes first, while the clock, the folder and the fakes it was given still exist.
    // Events still posted are then delivered before those members are destroyed in their turn.
    ~AppDelegateTest() override
    {
        delegate.reset();
        QCoreApplication::sendPostedEvents();
    }

    // Launches with the arguments after the program's path.
    void launch(QStringList arguments = {})
    {
        AppDelegateServices services;
        services.makeDefaults = [this] { return std::move(defaults); };
        services.historyDirectory = folder.filePath(QStringLiteral("History"));
        services.makeHotkeyBackend = [this] {
            auto made = std::make_unique<FakeHotkeyBackend>();
            // Ownership leaves with the return value. The raw pointer kept here lets a test press
            // and refuse keys, and is good only while the owner lives.
            backend = made.get();
            return made;
        };
        services.makeCaptureServices = [this](SettingsStore&) { return this->services(); };
        // Left unset without a feed, so that the delegate has no update controller at all and
        // updates() is null.
        if (withFeed)
            services.makeUpdates = [this] {
                auto updater = std::make_unique<FakeUpdater>();
                updaterFake = updater.get();
                return std::make_unique<UpdateController>(std::move(updater));
            };
        services.access = access;
        services.permission = windows.permission;
        // The same fake window is handed out at every launch, so its open flag and its counts
        // survive a relaunch.
        services.makeWelcome = [this](SettingsStore&) { return windows.welcome; };
        services.makeSettingsWindow = [this](SettingsStore&, UpdateController*) { return windows.settingsFactory()(); };
        services.arguments = LaunchArguments(QStringList{QStringLiteral("/usr/bin/kelvra")} + arguments);
        delegate = std::make_unique<AppDelegate>(std::move(services));
        delegate->applicationDidFinishLaunching();
    }

    // Needs a launch() first, and the reference ends with that delegate.
    SettingsStore& settings() { return *delegate->settings(); }

    // The registration that holds the slot now (1 capture, 2 text).
    std::optional<HotkeyRef> registeredRef(std::uint32_t id) const
    {
        // A slot that is registered again gets a new ref, so comparing refs from before and after
        // a change tells whether the slot was touched. An empty slot gives none.
        for (const auto& entry : backend->registered())
            if (entry.identity.id == id)
                return entry.ref;
        return std::nullopt;
    }

    // Settings changes are handled on the next turn of the event loop.
    static void settle() { QCoreApplication::sendPostedEvents(); }

    // Tests step it to just short of a delay and then over it: 0.49 followed by 0.01 shows that
    // something comes at half a second and not earlier.
    FakeClock clock;
    QTemporaryDir folder;
    // Onboarding is marked as done, so that a plain launch() is not a first run. Tests of a first
    // run swap in an empty store.
    std::unique_ptr<MemoryUserDefaults> defaults = [] {
        auto made = std::make_unique<MemoryUserDefaults>();
        made->setObject(true, QString(SettingsKeys::onboardingDone));
        return made;
    }();
    // Read inside launch(), so it has to be set before.
    bool withFeed = false;
    // Null until a launch with `withFeed` has made an updater.
    FakeUpdater* updaterFake = nullptr;
    FakeHotkeyBackend* backend = nullptr;
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace

// The settings option stands first on the command line and has the shorter delay, 0.3 s, yet it is
// dropped. Running on to 1.5 s in all shows that its window is not merely late.
TEST_F(AppDelegateTest, CaptureWinsOverSettingsAndStartsAfterHalfASecond)
{
    launch({"--settings", "--capture"});
    clock.advance(0.49);
    // Posted work is delivered before the count is read, so that a capture started too early would
    // show up here.
    settle();
    EXPECT_EQ(snapshotRequests, 0);
    clock.advance(0.01);
    settle();
    EXPECT_EQ(snapshotRequests, 1);
    ASSERT_TRUE(overlays.live);
    EXPECT_EQ(overlays.live->request.session->mode, CaptureMode::capture);
    clock.advance(1);
    EXPECT_EQ(windows.settingsMade, 0) << "only the first option present acts";
}

// --capture-text only changes the mode of --capture. The request counter survives the relaunch, so
// a count of 1 at the end means that the second launch added nothing.
TEST_F(AppDelegateTest, CaptureTextOpensTextModeAndAloneDoesNothing)
{
    launch({"--capture", "--capture-text"});
    clock.advance(0.5);
    settle();
    ASSERT_TRUE(overlays.live);
    EXPECT_EQ(overlays.live->request.session->mode, CaptureMode::text);

    delegate.reset();
    // The first launch took the store with it; the second needs one of its own.
    defaults = std::make_unique<MemoryUserDefaults>();
    defaults->setObject(true, QString(SettingsKeys::onboardingDone));
    launch({"--capture-text"});
    clock.advance(2);
    settle();
    EXPECT_EQ(snapshotRequests, 1) << "nothing more";
}

// The word after --onboarding picks the step. In these cases only the exact lower-case
// `permission` does; another option, or the word with a capital, leaves the step at `ready`.
TEST_F(AppDelegateTest, OnboardingOpensAtOnceOnTheStepItNames)
{
    const struct {
        QStringList arguments;
        OnboardingModel::Step step;
    } cases[] = {
        {{"--onboarding"}, OnboardingModel::Step::ready},
        {{"--onboarding", "--timing"}, OnboardingModel::Step::ready},
        {{"--onboarding", "Permission"}, OnboardingModel::Step::ready},
        {{"--onboarding", "permission"}, OnboardingModel::Step::permission},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        delegate.reset();
        // One fake window serves all the rounds. Without clearing the flag, a window opened in one
        // round would hide that the next one opened nothing.
        windows.welcome->open = false;
        // An empty store means a first run, but arguments switch the first-run window off, so what
        // opens here is opened by --onboarding.
        defaults = std::make_unique<MemoryUserDefaults>();
        launch(c.arguments);
        EXPECT_TRUE(windows.welcome->isOpen()) << "at once, before any delay";
        EXPECT_EQ(windows.welcome->step, c.step);
    }
}

// Access is refused on purpose: with an argument added, as in the next test, that brings the
// access request and the permission window. Here the welcome window takes their place.
TEST_F(AppDelegateTest, AFirstRunWithoutArgumentsShowsOnlyTheWelcomeWindow)
{
    access->granted = false;
    defaults = std::make_unique<MemoryUserDefaults>();
    launch();
    EXPECT_EQ(windows.welcome->showCount, 1);
    EXPECT_EQ(windows.permission->showCount, 0) << "even without screen access";
    EXPECT_EQ(access->requestCount(), 0);
}

// Any argument will do, even one that opens no window. With the welcome window out of the way the
// access check decides: refused gives one request and one permission window, granted gives
// neither, so the count stays at the 1 of the first launch.
TEST_F(AppDelegateTest, AFirstRunWithAnyArgumentSkipsTheWelcomeWindow)
{
    access->granted = false;
    defaults = std::make_unique<MemoryUserDefaults>();
    launch({"--timing"});
    EXPECT_EQ(windows.welcome->showCount, 0);
    EXPECT_EQ(windows.permission->showCount, 1) << "no screen access";
    EXPECT_EQ(access->requestCount(), 1);

    delegate.reset();
    access->granted = true;
    defaults = std::make_unique<MemoryUserDefaults>();
    launch({"--timing"});
    EXPECT_EQ(windows.welcome->showCount, 0);
    EXPECT_EQ(windows.permission->showCount, 1) << "access granted: neither";
}

// Of the two options the permission one wins; --settings acts when it is alone.
TEST_F(AppDelegateTest, DelayedWindowOptions)
{
    launch({"--permission", "--settings"});
    clock.advance(0.29);
    EXPECT_EQ(windows.permission->showCount, 0);
    clock.advance(0.01);
    EXPECT_EQ(windows.permission->showCount, 1);
    // The settings window has the same 0.3 s delay, so it would be here by now if both options
    // acted.
    EXPECT_EQ(windows.settingsMade, 0);

    delegate.reset();
    defaults = std::make_unique<MemoryUserDefaults>();
    defaults->setObject(true, QString(SettingsKeys::onboardingDone));
    launch({"--settings"});
    clock.advance(0.3);
    EXPECT_EQ(windows.settingsMade, 1);
    EXPECT_EQ(windows.settings->showCount, 1);
}

// Without a feed the option has nothing to ask and the menu item is hidden. With one, the item
// shows and the check comes half a second after launch, counted as one the user asked for.
TEST_F(AppDelegateTest, CheckUpdatesAsksTheUpdaterOnlyWhenThereIsOne)
{
    launch({"--check-updates"});
    clock.advance(1);
    EXPECT_EQ(delegate->updates(), nullptr);
    EXPECT_FALSE(delegate->statusItem()->updateItem()->isVisible());

    delegate.reset();
    defaults = std::make_unique<MemoryUserDefaults>();
    defaults->setObject(true, QString(SettingsKeys::onboardingDone));
    withFeed = true;
    launch({"--check-updates"});
    clock.advance(0.49);
    EXPECT_EQ(updaterFake->userChecks, 0);
    clock.advance(0.01);
    EXPECT_EQ(updaterFake->userChecks, 1);
    EXPECT_TRUE(delegate->statusItem()->updateItem()->isVisible());
}

// The history lies in `folder`, which outlives the delegate, so the second launch finds on disk
// what the first one added. An empty history is an ordinary case: no editor opens and nothing
// critical is logged.
TEST_F(AppDelegateTest, OpenLastOpensTheNewestCaptureAndNothingWithAnEmptyHistory)
{
    LogCatcher log;
    launch({"--open-last"});
    clock.advance(0.3);
    EXPECT_EQ(editors.madeCount, 0);
    for (const auto& line : log.lines())
        EXPECT_NE(line.type, QtCriticalMsg) << line.message.toStdString();

    QImage image(30, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    delegate->history()->add(image, 1);
    // The record appears some time after add() returns. Resetting the delegate sooner could leave
    // the second launch nothing to open.
    ASSERT_TRUE(waitUntil([&] { return delegate->history()->records().size() == 1; }));
    delegate.reset();
    defaults = std::make_unique<MemoryUserDefaults>();
    defaults->setObject(true, QString(SettingsKeys::onboardingDone));
    launch({"--open-last"});
    clock.advance(0.3);
    ASSERT_EQ(editors.madeCount, 1);
    EXPECT_EQ(editors.newest()->request.image.size(), QSize(30, 20));
    EXPECT_EQ(editors.newest()->request.scale, 1);
}

// Follows a capture from both of its starting points, the shortcut and the menu item, which add
// one snapshot request each.
TEST_F(AppDelegateTest, LaunchWiresTheShortcutsTheMenuAndTheCoordinator)
{
    // Made before launch(), because the line looked for is logged during start-up.
    LogCatcher log;
    launch();
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LoggedLine& line) {
        return line.message == "Kelvra launched, bundle org.kelvra.Kelvra";
    }));
    EXPECT_TRUE(registeredRef(1)) << "the capture shortcut";
    EXPECT_FALSE(registeredRef(2)) << "no text shortcut by default";
    // The default ⇧⌘X in Qt's words: Command reads as Ctrl here, just as ⌥⌘T reads as Ctrl+Alt+T
    // further down.
    EXPECT_EQ(delegate->statusItem()->captureItem()->shortcut().toString(), "Ctrl+Shift+X");
    // Addresses are compared: the menu must work on the coordinator's own pins and not on a second
    // set.
    EXPECT_EQ(delegate->statusItem()->pins(), &delegate->coordinator()->pins());
    EXPECT_EQ(delegate->coordinator()->thumbnails().hotkeys(), delegate->hotkeys());

    backend->press({HotkeyManager::signature, HotkeyManager::hotkeyId(HotkeyManager::Slot::capture)});
    settle();
    settle();
    EXPECT_EQ(snapshotRequests, 1);
    ASSERT_TRUE(overlays.live);
    // The capture has to end first, since a trigger that arrives during a capture is ignored and
    // the menu item would add nothing.
    overlays.live->userCancels();
    delegate->statusItem()->captureItem()->trigger();
    settle();
    EXPECT_EQ(snapshotRequests, 2);

    // The shortcuts are given up while the delegate still exists, not only when it is destroyed.
    delegate->applicationWillTerminate();
    EXPECT_TRUE(backend->registered().empty());
}

// The refs show what was registered anew: a new text shortcut leaves the capture ref as it was,
// while a new capture shortcut replaces both.
TEST_F(AppDelegateTest, ATextOnlyChangeRegistersOnlyTheTextSlot)
{
    launch();
    const auto capture = registeredRef(1);
    settings().setTextHotkey(controlOptionK);
    settle();
    EXPECT_EQ(registeredRef(1), capture) << "the capture slot is left alone";
    ASSERT_TRUE(registeredRef(2));
    const auto text = registeredRef(2);

    settings().setHotkey(optionCommandT);
    settle();
    EXPECT_NE(registeredRef(1), capture);
    EXPECT_NE(registeredRef(2), text) << "a capture change registers both";
    EXPECT_EQ(delegate->statusItem()->captureItem()->shortcut().toString(), "Ctrl+Alt+T");

    settings().setTextHotkey(std::nullopt);
    settle();
    EXPECT_FALSE(registeredRef(2));
}

// The menu shows the setting, not the registration, so a refused shortcut still appears there. The
// error reaches the delegate and both windows, and the next shortcut that works has to clear all
// three.
TEST_F(AppDelegateTest, AFailedCaptureShortcutStillNamesTheMenuAndClearsOnceFixed)
{
    launch();
    windows.welcome->open = true;
    delegate->showSettings();
    // Must be in place before the setting changes, because the registration it makes fail happens
    // in the next settle().
    backend->refuse(optionCommandT.keyCode, optionCommandT.modifiers, HotkeyStatus::alreadyTaken);
    settings().setHotkey(optionCommandT);
    settle();
    EXPECT_EQ(delegate->statusItem()->captureItem()->shortcut().toString(), "Ctrl+Alt+T") << "also when it failed";
    ASSERT_TRUE(delegate->hotkeyError());
    EXPECT_EQ(windows.settings->hotkeyError(), delegate->hotkeyError());
    EXPECT_EQ(windows.welcome->hotkeyError, delegate->hotkeyError());
    // The former shortcut is not kept as a stand-by: after a refusal the capture slot holds
    // nothing.
    EXPECT_FALSE(registeredRef(1));

    settings().setHotkey(controlOptionK);
    settle();
    EXPECT_FALSE(delegate->hotkeyError());
    EXPECT_FALSE(windows.settings->hotkeyError()) << "gone from the settings window";
    EXPECT_FALSE(windows.welcome->hotkeyError) << "and from the welcome window";
    EXPECT_TRUE(registeredRef(1));
}

// The exception to a text change leaving the capture slot alone. Text takes ⌥⌘T; capture asks for
// ⌥⌘T too and is refused, so slot 1 is empty; text moves to ⌃⌥K, and slot 1 is registered with the
// ⌥⌘T that is still in the settings.
TEST_F(AppDelegateTest, ACaptureShortcutRefusedAsTheTextShortcutsTwinIsRetriedWhenTheTextShortcutMoves)
{
    launch();
    settings().setTextHotkey(optionCommandT);
    settle();
    settings().setHotkey(optionCommandT);
    settle();
    ASSERT_TRUE(delegate->hotkeyError()) << "the same as the text shortcut";
    EXPECT_FALSE(registeredRef(1));

    settings().setTextHotkey(controlOptionK);
    settle();
    EXPECT_FALSE(delegate->hotkeyError());
    EXPECT_TRUE(registeredRef(1)) << "the capture shortcut works again";
    EXPECT_TRUE(registeredRef(2));
}

// The text shortcut has an error of its own beside the capture one. Removing the shortcut clears
// it, as nothing is left that could be refused.
TEST_F(AppDelegateTest, TextShortcutErrorsReachTheSettingsWindow)
{
    backend = nullptr;
    launch();
    delegate->showSettings();
    backend->refuse(controlOptionK.keyCode, controlOptionK.modifiers, HotkeyStatus::alreadyTaken);
    settings().setTextHotkey(controlOptionK);
    settle();
    ASSERT_TRUE(delegate->textHotkeyError());
    EXPECT_EQ(windows.settings->textHotkeyError(), delegate->textHotkeyError());
    settings().setTextHotkey(std::nullopt);
    settle();
    EXPECT_FALSE(windows.settings->textHotkeyError());
}

TEST_F(AppDelegateTest, AHistoryLimitChangeReachesTheHistory)
{
    launch();
    settings().setHistoryLimit(7);
    settle();
    EXPECT_EQ(delegate->history()->limit(), 7);
    // Written past the setter, straight into the store, so nobody is told yet. When the next write
    // notifies, the 0 is read back as a limit of 1.
    settings().defaults().setObject(0, QString(SettingsKeys::historyLimit));
    settings().setPlaySound(false); // any write through the store notifies
    settle();
    EXPECT_EQ(delegate->history()->limit(), 1);
}

// One window is made and shown twice; a second one would leave two windows over the same settings.
TEST_F(AppDelegateTest, ReopeningTwiceShowsTheSameSettingsWindow)
{
    launch();
    delegate->applicationShouldHandleReopen();
    delegate->applicationShouldHandleReopen();
    EXPECT_EQ(windows.settingsMade, 1);
    EXPECT_EQ(windows.settings->showCount, 2);
}

// The developer options of start-up: the test image, and a window outline
// written to a file.
TEST_F(AppDelegateTest, TheTestImageGoesToTheFirstTargetNamed)
{
    // The fake desktop's main screen: 400 × 300 points.
    const Rect centred(200 - 400, 150 - 250, 800, 500);

    launch({"--debug-synthetic", "--debug-pin", "--debug-shape"});
    clock.advance(0.29);
    EXPECT_TRUE(pins->pins().empty());
    clock.advance(0.01);
    ASSERT_EQ(pins->pins().size(), 1u) << "only the pin";
    EXPECT_EQ(pins->last().image.size(), QSize(1600, 1000));
    EXPECT_EQ(pins->last().scale, 2);
    // 1600 × 1000 pixels at scale 2 are 800 × 500 points. Centred on the screen's middle, (200,
    // 150), the frame starts at (-200, -100) and reaches past the edges.
    EXPECT_EQ(pins->last().frame, centred);
    clock.advance(1);
    EXPECT_EQ(editors.madeCount, 0);

    // Waits out the 0.3 s delay too, so that assertions can follow directly. The fakes keep
    // counting across relaunches, hence one editor made after the first shape launch and two after
    // the last.
    const auto relaunch = [&](const QStringList& arguments) {
        delegate.reset();
        defaults = std::make_unique<MemoryUserDefaults>();
        defaults->setObject(true, QString(SettingsKeys::onboardingDone));
        launch(arguments);
        clock.advance(0.3);
    };

    relaunch({"--debug-synthetic", "--debug-thumbnail", "hover"});
    ASSERT_EQ(thumbnails->cards.size(), 2u);
    EXPECT_EQ(thumbnails->cards[0]->picture.size(), QSize(1600, 1000));
    EXPECT_EQ(thumbnails->cards[1]->picture.size(), QSize(160, 100)) << "a part of it";
    EXPECT_EQ(thumbnails->cards[1]->pixelsPerPoint, 2);
    EXPECT_EQ(thumbnails->debugHoverCount, 0);
    // The hover has its own delay after the cards appear: 0.3 s and then 0.5 s, 0.8 s from launch.
    clock.advance(0.5);
    EXPECT_EQ(thumbnails->debugHoverCount, 1) << "the newest, hovered half a second later";

    relaunch({"--debug-synthetic", "--debug-shape"});
    ASSERT_EQ(editors.madeCount, 1);
    // Refers into the newest editor, so it is read only before the next relaunch resets the
    // delegate.
    const EditorRequest& shaped = editors.newest()->request;
    EXPECT_EQ(shaped.scale, 2);
    // The selection is in points and the mask in pixels: 600 × 380 at scale 2 gives the 1200 × 760
    // below.
    EXPECT_EQ(shaped.selection, Rect(100, 60, 600, 380));
    ASSERT_TRUE(shaped.shape);
    EXPECT_EQ(shaped.shape->width(), 1200);
    EXPECT_EQ(shaped.shape->height(), 760);
    EXPECT_GT(shaped.shape->cornerRadii().topLeft, 0);
    EXPECT_EQ(shaped.shape->cornerRadii().bottomLeft, 0) << "round only at the top";

    relaunch({"--debug-synthetic"});
    ASSERT_EQ(editors.madeCount, 2);
    EXPECT_EQ(editors.newest()->request.image.size(), QSize(1600, 1000));
    EXPECT_FALSE(editors.newest()->request.selection);
    EXPECT_FALSE(editors.newest()->request.shape);
}

TEST_F(AppDelegateTest, AWindowOutlineIsWrittenOnlyWithTheSettingsWindow)
{
    const QString out = folder.filePath(QStringLiteral("mask.png"));
    constexpr std::int64_t ownPid = 5150;
    // Our own window is found by process id. Window 31 is listed first but belongs to process 900,
    // so it has to be passed over for 32.
    frontmost->pid = ownPid;
    windowList->add(WindowInfo{31, 900, QStringLiteral("Other"), QString(), Rect(0, 0, 300, 200), 0, 1});
    windowList->add(WindowInfo{32, ownPid, QStringLiteral("kelvra"), QStringLiteral("General"),
                               Rect(50, 50, 640, 480), 0, 1});
    std::vector<std::pair<std::int64_t, double>> asked;
    // Notes what was asked and answers at once. 1280 × 960 is the settings window's 640 × 480
    // points at scale 2.
    shapes = [&](std::int64_t id, double scale, QObject*,
                 std::function<void(std::optional<WindowOutline>)> completion) {
        asked.emplace_back(id, scale);
        completion(ShapeMask::roundedRect(1280, 960, 20));
    };

    launch({"--debug-window-mask", out});
    clock.advance(2);
    EXPECT_EQ(windowList->readCount(), 0) << "without the settings window, nothing";
    EXPECT_FALSE(QFile::exists(out));

    delegate.reset();
    defaults = std::make_unique<MemoryUserDefaults>();
    defaults->setObject(true, QString(SettingsKeys::onboardingDone));
    launch({"--settings", "--debug-window-mask", out});
    // The outline is due at 1.5 s, well after the settings window's 0.3 s.
    clock.advance(1.49);
    EXPECT_TRUE(asked.empty());
    clock.advance(0.01);
    EXPECT_EQ(asked, (std::vector<std::pair<std::int64_t, double>>{{32, 2.0}})) << "our own window, at scale 2";
    EXPECT_EQ(QImageReader(out).size(), QSize(1280, 960));
}

TEST_F(AppDelegateTest, AWindowOutlineWaitsForTheSettingsWindowToBeListed)
{
    // A busy machine's window manager shows the settings window late.
    const QString out = folder.filePath(QStringLiteral("mask.png"));
    constexpr std::int64_t ownPid = 5150;
    frontmost->pid = ownPid;
    std::vector<std::int64_t> asked;
    shapes = [&](std::int64_t id, double, QObject*, std::function<void(std::optional<WindowOutline>)> completion) {
        asked.push_back(id);
        completion(ShapeMask::roundedRect(1280, 960, 20));
    };
    launch({"--settings", "--debug-window-mask", out});
    clock.advance(1.5);
    EXPECT_TRUE(asked.empty()) << "not listed yet: nothing written";
    EXPECT_FALSE(QFile::exists(out));
    windowList->add(WindowInfo{32, ownPid, QStringLiteral("kelvra"), QStringLiteral("General"),
                               Rect(50, 50, 640, 480), 0, 1});
    // Leaves room for a later look without fixing how often the list is read. The single entry in
    // `asked` means that the outline was asked for once, not again at each look.
    clock.advance(1.5);
    EXPECT_EQ(asked, std::vector<std::int64_t>{32}) << "once listed";
    EXPECT_EQ(QImageReader(out).size(), QSize(1280, 960));
}
