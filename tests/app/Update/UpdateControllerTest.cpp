/*
 * Plays the updater's part against an UpdateController: a fake updater records what the controller
 * asks of it, and the tests call the controller's delegate as a real updater would. News given to
 * the delegate changes the pending version only once posted events have run, so a test tells the
 * delegate, settles, and then looks. The factory tests do without the fixture and cover which feed
 * addresses get a controller at all. A QCoreApplication must exist, since both the delivery and
 * the main-thread check depend on it.
 */
#include "app/Update/UpdateController.h"

#include "app/Update/FakeUpdater.h"
#include "tests/support/LogCatcher.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <thread>
#include <vector>

using namespace kelvra;
using test::LogCatcher;

namespace {

AvailableUpdate update(const char* version)
{
    return {QString::fromLatin1(version), QUrl(QStringLiteral("https://example.org/download"))};
}

class UpdateControllerTest : public ::testing::Test {
protected:
    // The default argument lets gtest build the fixture without arguments. The raw pointer has to
    // be taken before the move, which leaves updater null.
    explicit UpdateControllerTest(bool updaterChecksAutomatically = true)
    {
        auto updater = std::make_unique<FakeUpdater>(updaterChecksAutomatically);
        fake = updater.get();
        controller = std::make_unique<UpdateController>(std::move(updater));
    }

    UserDriverDelegate& delegate() { return *fake->delegate; }
    // The delegate's news reaches the controller as posted work.
    void settle() { QCoreApplication::sendPostedEvents(); }

    // Borrowed: the owning pointer went to the controller, so neither this nor delegate() may be
    // used after controller.reset().
    FakeUpdater* fake = nullptr;
    std::unique_ptr<UpdateController> controller;
};

} // namespace

TEST(UpdateControllerMake, OnlyAnHttpsFeedAddressGetsAController)
{
    // Counts factory calls, to show that a refused address is turned down before an updater is
    // built.
    int made = 0;
    const auto makeFake = [&](const QUrl&) {
        ++made;
        return std::make_unique<FakeUpdater>();
    };
    LogCatcher log;
    EXPECT_EQ(UpdateController::make(QString(), makeFake), nullptr);
    EXPECT_TRUE(log.lines().empty()) << "no feed is the ordinary case";

    // Wrong scheme, missing host, missing scheme and a space inside the host: six addresses for
    // the six log lines expected below.
    for (const char* refused : {"http://example.org/feed.json", "https://", "ftp://example.org/feed.json",
                                "example.org/feed.json", "https:///feed.json", "https://exa mple.org/feed.json"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(UpdateController::make(QString::fromLatin1(refused), makeFake), nullptr);
    }
    EXPECT_EQ(made, 0);
    EXPECT_EQ(log.lines().size(), 6u);

    QUrl feed;
    const auto controller =
        UpdateController::make(QStringLiteral("https://example.org/kelvra/feed.json"), [&](const QUrl& url) {
            feed = url;
            return std::make_unique<FakeUpdater>();
        });
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(feed, QUrl(QStringLiteral("https://example.org/kelvra/feed.json")));
}

TEST(UpdateControllerMake, ThisBuildNamesNoFeedByDefault)
{
    // The tests are built with the default setting.
    EXPECT_EQ(UpdateController::make(), nullptr);
}

TEST_F(UpdateControllerTest, StartsTheUpdaterWithItselfAsDelegateAndTakesOverItsChoice)
{
    EXPECT_EQ(fake->starts, 1);
    ASSERT_NE(fake->delegate, nullptr);
    EXPECT_TRUE(controller->checksAutomatically());
    EXPECT_FALSE(controller->pendingVersion());

    // An updater that starts out with false shows that the choice is read from the updater; a
    // fixed default of true would pass the check above as well.
    auto updater = std::make_unique<FakeUpdater>(false);
    const UpdateController second(std::move(updater));
    EXPECT_FALSE(second.checksAutomatically());
}

TEST_F(UpdateControllerTest, KeepsRemindersOnlyForUpdatesOutOfFocus)
{
    EXPECT_TRUE(delegate().supportsGentleScheduledUpdateReminders());
    // Only the flag differs between these two calls, so it alone decides whether the delegate
    // leaves the showing to the updater (true) or declines it (false).
    EXPECT_TRUE(delegate().shouldHandleShowingScheduledUpdate(update("2.1"), true));
    EXPECT_FALSE(delegate().shouldHandleShowingScheduledUpdate(update("2.1"), false));
}

TEST_F(UpdateControllerTest, TwoDeferredUpdatesKeepTheLatestVersion)
{
    int changes = 0;
    // Counts two changes for two updates: each is posted as work of its own, so 2.0 is set and
    // then replaced by 2.1, not merged into one change.
    QObject::connect(controller.get(), &UpdateController::pendingVersionChanged, [&] { ++changes; });
    delegate().willHandleShowingUpdate(false, update("2.0"));
    delegate().willHandleShowingUpdate(false, update("2.1"));
    EXPECT_FALSE(controller->pendingVersion()) << "changed only from the event loop";
    settle();
    EXPECT_EQ(controller->pendingVersion(), QStringLiteral("2.1"));
    EXPECT_EQ(changes, 2);

    // The same version again changes nothing.
    delegate().willHandleShowingUpdate(false, update("2.1"));
    settle();
    EXPECT_EQ(changes, 2);
}

TEST_F(UpdateControllerTest, ShowingAttendingOrEndingClearsThePendingVersion)
{
    struct Case {
        const char* name;
        std::function<void(UserDriverDelegate&)> tell;
    };
    const Case cases[] = {
        {"will show", [](UserDriverDelegate& d) { d.willHandleShowingUpdate(true, update("2.1")); }},
        {"attended", [](UserDriverDelegate& d) { d.didReceiveUserAttention(update("2.1")); }},
        {"about to end", [](UserDriverDelegate& d) { d.willFinishUpdateSession(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round needs a version to clear, since the round before left nothing pending.
        delegate().willHandleShowingUpdate(false, update("2.1"));
        settle();
        ASSERT_EQ(controller->pendingVersion(), QStringLiteral("2.1"));
        int changes = 0;
        // The slot refers to this round's counter while the controller outlives the round, so the
        // connection is kept and cut at the end. Only EXPECT checks follow, which do not return
        // early, so the disconnect is reached even when one fails.
        const auto connection =
            QObject::connect(controller.get(), &UpdateController::pendingVersionChanged, [&] { ++changes; });
        c.tell(delegate());
        settle();
        EXPECT_FALSE(controller->pendingVersion());
        EXPECT_EQ(changes, 1);
        // Nothing pending: clearing again notifies nobody.
        c.tell(delegate());
        settle();
        EXPECT_EQ(changes, 1);
        QObject::disconnect(connection);
    }
}

TEST_F(UpdateControllerTest, NewsFromAnotherThreadChangesThePendingVersionOnTheMainThread)
{
    QThread* changedOn = nullptr;
    // A direct connection runs the slot on whichever thread emits the signal. A queued one would
    // run it on the controller's thread and hide an emission from the wrong one.
    QObject::connect(
        controller.get(), &UpdateController::pendingVersionChanged, controller.get(),
        [&] { changedOn = QThread::currentThread(); }, Qt::DirectConnection);
    std::thread other([&] { delegate().willHandleShowingUpdate(false, update("3.0")); });
    // Joining first means the delegate call has returned, but the change itself may still be
    // waiting in the event queue, hence the wait that follows.
    other.join();
    ASSERT_TRUE(test::waitUntil([&] { return controller->pendingVersion().has_value(); }));
    EXPECT_EQ(controller->pendingVersion(), QStringLiteral("3.0"));
    EXPECT_EQ(changedOn, QCoreApplication::instance()->thread());
}

TEST_F(UpdateControllerTest, NewsAfterTheControllerIsGoneIsDropped)
{
    delegate().willHandleShowingUpdate(false, update("2.1"));
    // The news is posted while the controller lives and delivered after it has gone. There is no
    // expectation to check: the test passes if delivery does no harm.
    controller.reset();
    settle(); // must not touch the deleted controller
}

TEST_F(UpdateControllerTest, AnEqualWriteNotifiesNobodyButCorrectsADriftedUpdater)
{
    std::vector<bool> changes;
    QObject::connect(controller.get(), &UpdateController::checksAutomaticallyChanged,
                     [&](bool on) { changes.push_back(on); });

    controller->setChecksAutomatically(true);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(fake->automaticWrites, 0) << "the updater agrees already";

    // Set behind the controller's back, so the controller still holds true while the updater says
    // false. An equal write must therefore compare with the updater too, not just with the
    // controller's own value.
    fake->automatic = false; // the updater changed its mind on its own
    controller->setChecksAutomatically(true);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(fake->automatic);
    EXPECT_EQ(fake->automaticWrites, 1);

    controller->setChecksAutomatically(false);
    EXPECT_EQ(changes, std::vector{false});
    EXPECT_FALSE(controller->checksAutomatically());
    EXPECT_FALSE(fake->automatic);
    // The total of both writes: one for the correction above and one for the real change to false.
    EXPECT_EQ(fake->automaticWrites, 2);
}

TEST_F(UpdateControllerTest, TheUsersCheckGoesToTheUpdater)
{
    controller->checkForUpdates();
    controller->checkForUpdates();
    // Two requests arrive as two checks; the controller does not fold them together.
    EXPECT_EQ(fake->userChecks, 2);
}
