/*
 * Drives a HotkeyManager over a fake backend and checks how shortcuts are registered, refused,
 * logged and dispatched. The fixture hands the backend to the manager but keeps a raw pointer to
 * it, so a test can refuse combinations, simulate presses and read what is registered. A press
 * goes from the fake through work posted by the manager to onTrigger or to a temporary shortcut's
 * action, so posted events have to be delivered before a result is read.
 */
#include "app/Hotkey/HotkeyManager.h"

#include "platform/Hotkey/FakeHotkeyBackend.h"
#include "tests/support/LogCatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

using namespace kelvra;
using test::LogCatcher;
using Slot = HotkeyManager::Slot;

namespace {

constexpr std::uint32_t command = CarbonModifiers::command;
constexpr std::uint32_t shift = CarbonModifiers::shift;
constexpr std::uint32_t option = CarbonModifiers::option;
// An identity under the manager's own signature. The tests expect id 1 for the capture slot, 2 for
// the text slot, and 100 plus the list position for temporary shortcuts.
constexpr HotkeyIdentity ours(std::uint32_t id) { return {HotkeyManager::signature, id}; }

class HotkeyManagerTest : public ::testing::Test {
protected:
    HotkeyManagerTest()
    {
        auto backend = std::make_unique<FakeHotkeyBackend>();
        // Taken before the move below, which leaves `backend` null. The pointer is good only as
        // long as the manager holds that backend.
        fake = backend.get();
        manager = std::make_unique<HotkeyManager>(std::move(backend));
        manager->onTrigger = [this](Slot slot) { triggered.push_back(slot); };
    }

    // Presses reach the callbacks as posted work, after the press returns.
    void pressAndSettle(HotkeyIdentity identity)
    {
        fake->press(identity);
        // Without a receiver this delivers everything posted for the current thread at once, so no
        // event loop has to run.
        QCoreApplication::sendPostedEvents();
    }

    // Keeps the backend's own order, which matters because the tests compare whole vectors.
    std::vector<HotkeyIdentity> registeredIdentities() const
    {
        std::vector<HotkeyIdentity> identities;
        for (const auto& entry : fake->registered())
            identities.push_back(entry.identity);
        return identities;
    }

    FakeHotkeyBackend* fake = nullptr;
    std::unique_ptr<HotkeyManager> manager;
    std::vector<Slot> triggered;
};

} // namespace

TEST_F(HotkeyManagerTest, SameSpecTwiceOnOneSlotSucceedsAndStaysRegisteredOnce)
{
    EXPECT_EQ(manager->registerSpec(HotkeySpec::defaultSpec(), Slot::capture), std::nullopt);
    // The slot's own shortcut does not count as a duplicate of itself, so repeating it gives no
    // error.
    EXPECT_EQ(manager->registerSpec(HotkeySpec::defaultSpec(), Slot::capture), std::nullopt);

    ASSERT_EQ(fake->registered().size(), 1u);
    EXPECT_EQ(fake->registered()[0].keyCode, 7u);
    EXPECT_EQ(fake->registered()[0].modifiers, command | shift);
    EXPECT_EQ(fake->registered()[0].identity, ours(1));
    EXPECT_EQ(manager->spec(Slot::capture), HotkeySpec::defaultSpec());
    // The handler is installed once for the manager, not once per registration.
    EXPECT_EQ(fake->handlerInstallCount(), 1);
}

TEST_F(HotkeyManagerTest, TextShortcutEqualToCaptureIsDuplicateAndCaptureKeepsWorking)
{
    const HotkeySpec textSpec{17, command | option}; // ⌥⌘T
    ASSERT_EQ(manager->registerSpec(HotkeySpec::defaultSpec(), Slot::capture), std::nullopt);
    ASSERT_EQ(manager->registerSpec(textSpec, Slot::text), std::nullopt);

    const auto error = manager->registerSpec(HotkeySpec::defaultSpec(), Slot::text);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HotkeyError::Kind::duplicate);
    EXPECT_EQ(error->errorDescription(), "Already used by another Kelvra shortcut.");
    // The text slot lost its old shortcut too; capture is untouched.
    EXPECT_EQ(manager->spec(Slot::text), std::nullopt);
    // Identity 2 is gone from the backend as well, so a failed change does not fall back to the
    // slot's previous shortcut.
    EXPECT_EQ(registeredIdentities(), std::vector{ours(1)});
    pressAndSettle(ours(1));
    EXPECT_EQ(triggered, std::vector{Slot::capture});
}

TEST_F(HotkeyManagerTest, CombinationWithoutCommandOptionOrControlIsInvalidAndClearsTheSlot)
{
    ASSERT_EQ(manager->registerSpec(HotkeySpec::defaultSpec(), Slot::capture), std::nullopt);

    // Shift alone, no modifier, and shift with a bit that is not an accepted modifier. The last
    // shows that extra bits do not satisfy the check. The first round already empties the slot,
    // and the later ones run against an empty slot.
    for (const std::uint32_t modifiers : {shift, 0u, shift | 0x80u}) {
        const auto error = manager->registerSpec({7, modifiers}, Slot::capture);
        ASSERT_TRUE(error) << modifiers;
        EXPECT_EQ(error->kind(), HotkeyError::Kind::invalidCombination);
        EXPECT_EQ(error->errorDescription(), QString::fromUtf8("Use at least one of Ctrl, Alt or Meta."));
    }
    EXPECT_EQ(manager->spec(Slot::capture), std::nullopt);
    EXPECT_TRUE(fake->registered().empty());
}

TEST_F(HotkeyManagerTest, RefusedRegistrationNamesTheStatusLogsItAndLeavesTheSlotEmpty)
{
    struct Case {
        std::int32_t status;
        const char* description;
    };
    const Case cases[] = {
        {-9878, "This shortcut is already used by another app."},
        {-25, "Could not register shortcut (error -25)."},
        {-50, "Could not register shortcut (error -50)."},
        {0, "Could not register shortcut (error 0)."}, // success without a handle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Each case gets a new manager and backend, so earlier refusals do not carry over. The
        // fixture's `fake` belonged to the replaced manager and must not be used here.
        FakeHotkeyBackend* backend = nullptr;
        {
            auto owned = std::make_unique<FakeHotkeyBackend>();
            backend = owned.get();
            manager = std::make_unique<HotkeyManager>(std::move(owned));
        }
        ASSERT_EQ(manager->registerSpec(HotkeySpec::defaultSpec(), Slot::capture), std::nullopt);
        // The refusal is tied to this key and modifier pair, so the default shortcut registered
        // above was accepted and gives the slot something to lose.
        backend->refuse(99, command | option, c.status);

        // Created after the first registration, because a success logs a line too and would spoil
        // the count of one below.
        const LogCatcher log;
        const auto error = manager->registerSpec({99, command | option}, Slot::capture);

        ASSERT_TRUE(error);
        EXPECT_EQ(*error, HotkeyError::registrationFailed(c.status));
        EXPECT_EQ(error->errorDescription(), c.description);
        EXPECT_EQ(manager->spec(Slot::capture), std::nullopt);
        EXPECT_TRUE(backend->registered().empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].type, QtCriticalMsg);
        EXPECT_EQ(log.lines()[0].category, "org.kelvra.Kelvra.hotkey");
        EXPECT_EQ(log.lines()[0].message,
                  QStringLiteral("cannot register the shortcut %1: %2")
                      .arg(HotkeySpec{99, command | option}.displayString(), QString::fromUtf8(c.description)));
    }
}

TEST_F(HotkeyManagerTest, SuccessfulRegistrationIsLoggedWithItsSymbols)
{
    const LogCatcher log;
    ASSERT_EQ(manager->registerSpec({99, command | option}, Slot::text), std::nullopt);

    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].type, QtInfoMsg);
    EXPECT_EQ(log.lines()[0].category, "org.kelvra.Kelvra.hotkey");
    EXPECT_EQ(log.lines()[0].message, QString::fromUtf8("Registered hotkey Ctrl+Alt+F3"));
    EXPECT_EQ(registeredIdentities(), std::vector{ours(2)});
}

TEST_F(HotkeyManagerTest, TemporaryShortcutsKeepTheirPositionIdsWhenOneIsRefused)
{
    const HotkeySpec returnKey{36, 0}, refused{8, command}, escape{53, 0};
    // Has to come before setTransient, which registers with the backend straight away.
    fake->refuse(refused.keyCode, refused.modifiers, -9878);
    std::vector<int> ran;

    manager->setTransient({{returnKey, [&] { ran.push_back(0); }},
                           {refused, [&] { ran.push_back(1); }},
                           {escape, [&] { ran.push_back(2); }}});

    // Ids follow the position in the list, not the number of successes: positions 0 and 2 give 100
    // and 102, and the refused position 1 leaves 101 unused.
    EXPECT_EQ(registeredIdentities(), (std::vector{ours(100), ours(102)}));
    EXPECT_EQ(fake->registered()[0].modifiers, 0u) << "plain keys are allowed for temporary shortcuts";
    pressAndSettle(ours(102));
    pressAndSettle(ours(101));
    pressAndSettle(ours(100));
    // Actions run in press order, 102 before 100, and the press of 101 adds nothing.
    EXPECT_EQ(ran, (std::vector{2, 0}));
    EXPECT_TRUE(triggered.empty());
}

TEST_F(HotkeyManagerTest, SettingTemporaryShortcutsReplacesTheOldOnesAndLeavesTheSlots)
{
    ASSERT_EQ(manager->registerSpec(HotkeySpec::defaultSpec(), Slot::capture), std::nullopt);
    int oldRuns = 0, newRuns = 0;
    manager->setTransient({{{8, command}, [&] { ++oldRuns; }}, {{1, command}, [&] { ++oldRuns; }}});

    manager->setTransient({{{53, 0}, [&] { ++newRuns; }}});

    // The new shortcut takes over id 100 from an old one, so the press of 100 below must reach the
    // new action, and 101 must no longer reach anything.
    EXPECT_EQ(registeredIdentities(), (std::vector{ours(1), ours(100)}));
    EXPECT_EQ(fake->registered()[1].keyCode, 53u);
    pressAndSettle(ours(100));
    pressAndSettle(ours(101));
    EXPECT_EQ(oldRuns, 0);
    EXPECT_EQ(newRuns, 1);

    // An empty list removes the temporary shortcuts and leaves the capture slot registered.
    manager->setTransient({});
    EXPECT_EQ(registeredIdentities(), std::vector{ours(1)});
    manager->unregister();
    EXPECT_TRUE(fake->registered().empty());
    EXPECT_EQ(manager->spec(Slot::capture), std::nullopt);
    EXPECT_EQ(fake->handlerInstallCount(), 1);
}

TEST_F(HotkeyManagerTest, PressesThatAreNotOursOrNotLiveDoNothing)
{
    ASSERT_EQ(manager->registerSpec(HotkeySpec::defaultSpec(), Slot::capture), std::nullopt);
    ASSERT_EQ(manager->registerSpec({17, command | option}, Slot::text), std::nullopt);
    int ran = 0;
    manager->setTransient({{{53, 0}, [&] { ++ran; }}});

    // First, live ids under a different signature, then the right signature with ids that are not
    // in use: either side of the two slots, and either side of the single temporary id 100.
    const HotkeyIdentity foreign[] = {{0x41424344, 1}, {0x41424344, 100}, ours(0), ours(3), ours(99), ours(101)};
    for (const HotkeyIdentity& identity : foreign)
        pressAndSettle(identity);
    EXPECT_TRUE(triggered.empty());
    EXPECT_EQ(ran, 0);

    pressAndSettle(ours(2));
    pressAndSettle(ours(1));
    EXPECT_EQ(triggered, (std::vector{Slot::text, Slot::capture}));
    manager->onTrigger = nullptr;
    pressAndSettle(ours(1)); // no callback set: nothing happens
    EXPECT_EQ(triggered.size(), 2u);
}

TEST_F(HotkeyManagerTest, AnActionMayReplaceTheTemporaryShortcutsWhileItRuns)
{
    int closed = 0;
    // Escape closes the thumbnail, which takes its keys away.
    manager->setTransient({{{53, 0}, [&] {
                                ++closed;
                                // This discards the entry of the action that is still running, so
                                // dispatch must not rely on that entry until the action returns.
                                // The replacement set next gets id 100 again.
                                manager->clearTransient();
                                manager->setTransient({{{36, 0}, [] {}}});
                            }}});

    pressAndSettle(ours(100));

    EXPECT_EQ(closed, 1);
    ASSERT_EQ(fake->registered().size(), 1u);
    EXPECT_EQ(fake->registered()[0].keyCode, 36u);
}

TEST_F(HotkeyManagerTest, PressesAreHandledAfterTheServiceReturnsAndNotAfterTheManagerIsGone)
{
    ASSERT_EQ(manager->registerSpec(HotkeySpec::defaultSpec(), Slot::capture), std::nullopt);

    fake->press(ours(1));
    // The press itself only queues work; nothing has reached the callback yet.
    EXPECT_TRUE(triggered.empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(triggered, std::vector{Slot::capture});

    fake->press(ours(1));
    // Destroyed with a press still queued. That work must be dropped rather than run against a
    // dead manager, so the count stays at one.
    manager.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(triggered.size(), 1u);
}
