// The feed updater against a local https server with a throw-away
// certificate: what a scheduled check tells the delegate, what the user's
// check shows, and how a bad feed ends.
#include "app/Update/FeedUpdater.h"

#include "app/Update/UpdateController.h"
#include "support/Log.h"
#include "tests/app/Update/TlsTestServer.h"
#include "tests/support/LogCatcher.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace kelvra;
using namespace std::chrono_literals;
using test::LogCatcher;
using test::TlsTestServer;
using test::waitUntil;

namespace {

// Answers as the update controller does and writes down what it is told.
class RecordingDelegate final : public UserDriverDelegate {
public:
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    // Turns down an update found in the background and accepts one that is to come to the front at
    // once. The answer comes back as `handleShowing` below, so a scheduled find is written down as
    // "defer".
    bool shouldHandleShowingScheduledUpdate(const AvailableUpdate&, bool immediateFocus) const override
    {
        return immediateFocus;
    }
    void willHandleShowingUpdate(bool handleShowing, const AvailableUpdate& update) override
    {
        // Gives entries such as "defer 1.10", so that a test can compare a whole session as one
        // list, order included.
        events.push_back((handleShowing ? "show " : "defer ") + update.displayVersion.toStdString());
        lastUpdate = update;
    }
    void didReceiveUserAttention(const AvailableUpdate& update) override
    {
        events.push_back("attended " + update.displayVersion.toStdString());
    }
    void willFinishUpdateSession() override { events.push_back("end"); }

    std::vector<std::string> events;
    std::optional<AvailableUpdate> lastUpdate;
};

using Events = std::vector<std::string>;

// The program's own log lines, without what Qt's offscreen platform says
// about windows.
std::vector<QString> programLines(const LogCatcher& log)
{
    std::vector<QString> lines;
    for (const auto& line : log.lines())
        if (line.category.startsWith(QLatin1String(Log::subsystem)))
            lines.push_back(line.message);
    return lines;
}

// Runs the event loop for a while, for a test that something does not happen.
void runEventsFor(int milliseconds)
{
    test::letTimePass(milliseconds);
}

// The texts are put in without escaping, so they must hold no quotes or backslashes. `notes` is a
// field the expected results do not depend on; a feed that carries it must still be accepted.
QByteArray feed(const char* version, const char* url = "https://example.org/download")
{
    return QByteArray("{\"version\": \"") + version + "\", \"url\": \"" + url + "\", \"notes\": [1, 2]}";
}

// Holds what one update check needs: a server, a delegate that records, and options that point at
// both a feed and a settings file of the test's own. The updater is declared after the server and
// the delegate and is therefore destroyed before them, while both can still be reached.
class FeedUpdaterTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so without the certificate each test
    // stops with this message instead of a time-out.
    void SetUp() override { ASSERT_TRUE(server.listening()) << "no https test server (is openssl installed?)"; }

    FeedUpdater::Options options(const char* path = "/feed.json")
    {
        FeedUpdater::Options o;
        o.feed = server.url(QString::fromLatin1(path));
        // The version each feed is measured against: 1.10 is newer, 1.4.0 equal and 1.3.9 older.
        o.runningVersion = QStringLiteral("1.4");
        // Neither the file nor its folder exists at first, which counts as automatic checks being
        // on.
        o.settingsPath = folder.filePath(QStringLiteral("kelvra/updates.json"));
        // Long enough for a handshake on a busy machine; the cases that wait
        // for it never get an answer.
        o.timeout = 1500ms;
        o.tls = test::ThrowAwayCertificate::trustingClient();
        // Takes the place of a browser; tests read the pages from `opened`.
        o.openPage = [this](const QUrl& page) { opened.push_back(page); };
        return o;
    }

    // Starts an updater, which checks at once, and waits for the check's end.
    Events scheduledCheck(FeedUpdater::Options o)
    {
        // Replaces the updater of an earlier call, which is destroyed here. The delegate's events
        // must be empty before the call, or the wait below ends at once on an old one.
        updater = std::make_unique<FeedUpdater>(std::move(o));
        updater->start(delegate);
        // A scheduled check ends with a single "defer" or "end", so the first event marks its end.
        // This is EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(waitUntil([&] { return !delegate.events.empty(); }));
        return delegate.events;
    }

    static std::vector<QString> buttons(const QDialog& dialog)
    {
        std::vector<QString> titles;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            titles.push_back(button->text());
        // findChildren() does not promise the order on screen, so the titles are sorted and the
        // tests list them alphabetically.
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    QTemporaryDir folder;
    TlsTestServer server;
    RecordingDelegate delegate;
    std::unique_ptr<FeedUpdater> updater;
    std::vector<QUrl> opened;
};

} // namespace

TEST_F(FeedUpdaterTest, AScheduledCheckDefersANewerVersionAndEndsOnAnythingElse)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> answer;
        Events expected;
        const char* logged; // what the one log line says, when there is one
    };
    // 70 KiB of padding is over the limit of 64 KiB. The version is newer than the running one, so
    // nothing but the size can end this check without a find.
    const QByteArray large = "{\"version\": \"9.0\", \"padding\": \"" + QByteArray(70 * 1024, 'x') + "\"}";
    // The newer case needs a comparison by number, since as text "1.10" sorts before "1.4".
    // Without a declared length the size shows only as the bytes arrive. The last case gets its
    // 1.5 s from the 1500 ms in options().
    const Case cases[] = {
        {"newer", TlsTestServer::ok(feed("1.10")), {"defer 1.10"}, nullptr},
        {"equal", TlsTestServer::ok(feed("1.4.0")), {"end"}, nullptr},
        {"older", TlsTestServer::ok(feed("1.3.9")), {"end"}, nullptr},
        {"malformed", TlsTestServer::ok("{\"version\": \"9.0\""), {"end"}, "the feed is no JSON"},
        {"no object", TlsTestServer::ok("[\"9.0\"]"), {"end"}, "the feed is no JSON object"},
        {"junk version", TlsTestServer::ok(feed("9.0-beta")), {"end"}, "the feed's version is no version number"},
        {"number version", TlsTestServer::ok("{\"version\": 9}"), {"end"}, "the feed names no version"},
        {"too large, declared", TlsTestServer::ok(large), {"end"}, "the feed is larger than 64 KiB"},
        {"too large, undeclared", TlsTestServer::ok(large, false), {"end"}, "the feed is larger than 64 KiB"},
        {"not found", TlsTestServer::status("404 Not Found"), {"end"}, "Not Found"},
        {"never answering", std::nullopt, {"end"}, "no answer within 1.5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // scheduledCheck() waits for the first event, so those of the previous case must go.
        delegate.events.clear();
        server.respond = [&](const QByteArray&) { return c.answer; };
        // Lives for one round, so it counts the lines of this case alone.
        LogCatcher log;
        EXPECT_EQ(scheduledCheck(options()), c.expected);
        const std::vector<QString> lines = programLines(log);
        // Fatal, because lines.front() below needs a line to be there.
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_TRUE(lines.front().startsWith(QStringLiteral("update check failed: ")));
            EXPECT_TRUE(lines.front().contains(QLatin1String(c.logged))) << lines.front().toStdString();
        }
        EXPECT_EQ(updater->dialog(), nullptr) << "a scheduled check shows nothing";
    }
}

TEST_F(FeedUpdaterTest, AFoundUpdateCarriesItsHttpsDownloadPageOnly)
{
    server.respond = [](const QByteArray&) { return TlsTestServer::ok(feed("2.0", "https://example.org/get")); };
    scheduledCheck(options());
    ASSERT_TRUE(delegate.lastUpdate);
    EXPECT_EQ(delegate.lastUpdate->downloadPage, QUrl(QStringLiteral("https://example.org/get")));

    // Assigned in place: the delegate keeps its address, which the previous updater was given and
    // may use until scheduledCheck() replaces it.
    delegate = {};
    server.respond = [](const QByteArray&) { return TlsTestServer::ok(feed("2.0", "http://example.org/get")); };
    EXPECT_EQ(scheduledCheck(options()), Events{"defer 2.0"});
    // The update is still reported, only without a page to open.
    EXPECT_EQ(delegate.lastUpdate->downloadPage, std::nullopt);
}

TEST_F(FeedUpdaterTest, RedirectsAreFollowedToHttpsOnly)
{
    server.respond = [&](const QByteArray& path) -> std::optional<QByteArray> {
        if (path == "/moved")
            return TlsTestServer::redirect(server.url(QStringLiteral("/feed.json")).toString());
        if (path == "/insecure") {
            // Same host, port and path as the working feed; only the scheme differs, so the scheme
            // alone must stop the redirect.
            QUrl plain = server.url(QStringLiteral("/feed.json"));
            plain.setScheme(QStringLiteral("http"));
            return TlsTestServer::redirect(plain.toString());
        }
        return TlsTestServer::ok(feed("2.0"));
    };
    EXPECT_EQ(scheduledCheck(options("/moved")), Events{"defer 2.0"});

    delegate = {};
    LogCatcher log;
    EXPECT_EQ(scheduledCheck(options("/insecure")), Events{"end"});
    const std::vector<QString> lines = programLines(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines.front().contains(QLatin1String("redirects to an address that is not https")));
    // The single request comes from the first check, which followed /moved; a second one would
    // mean that /insecure was followed too.
    EXPECT_EQ(server.requestedPaths().count("/feed.json"), 1) << "the plain address is never asked";
}

TEST_F(FeedUpdaterTest, AnUntrustedCertificateFailsTheCheckWithOneLogLine)
{
    // A version that would be deferred if it got through, so "end" shows that the answer was never
    // read.
    server.respond = [](const QByteArray&) { return TlsTestServer::ok(feed("9.0")); };
    FeedUpdater::Options o = options();
    // Takes the place of the configuration from options() that trusts the test's certificate.
    o.tls = QSslConfiguration::defaultConfiguration(); // the system's authorities only
    LogCatcher log;
    EXPECT_EQ(scheduledCheck(std::move(o)), Events{"end"});
    const std::vector<QString> lines = programLines(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("update check failed: ")));
    EXPECT_TRUE(lines.front().contains(QLatin1String("self-signed"))) << lines.front().toStdString();
    // The server notes a path only once it has read a whole request, so an empty list means that
    // the client stopped before sending one.
    EXPECT_TRUE(server.requestedPaths().isEmpty()) << "nothing is sent over an untrusted connection";
}

TEST_F(FeedUpdaterTest, TheUsersCheckShowsProgressThenTheUpdateWithADownloadButton)
{
    server.respond = [](const QByteArray&) { return TlsTestServer::ok(feed("2.1", "https://example.org/get")); };
    FeedUpdater::Options o = options();
    updater = std::make_unique<FeedUpdater>(std::move(o));
    // Set before start(), which would otherwise begin a check of its own and mix its events with
    // those of the user's check.
    updater->setAutomaticallyChecksForUpdates(false);
    updater->start(delegate);

    updater->checkForUpdates();
    // The dialog is there as soon as the call returns, before the event loop has run and any
    // answer can have come.
    ASSERT_NE(updater->dialog(), nullptr);
    const QPointer<UpdateCheckDialog> dialog = updater->dialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->message(), QStringLiteral("Checking for Updates…"));
    EXPECT_EQ(buttons(*dialog), std::vector{QStringLiteral("Cancel")});

    ASSERT_TRUE(waitUntil([&] { return !delegate.events.empty(); }));
    EXPECT_EQ(delegate.events, Events{"show 2.1"});
    EXPECT_EQ(dialog->message(), QStringLiteral("Kelvra 2.1 is available."));
    EXPECT_EQ(buttons(*dialog), (std::vector{QStringLiteral("Download"), QStringLiteral("Later")}));

    // Asking again while it is open brings the same dialog forward.
    updater->checkForUpdates();
    EXPECT_EQ(updater->dialog(), dialog);

    // The click is handled within the call: the page is opened and both events are recorded before
    // the next line runs.
    dialog->button(QStringLiteral("Download"))->click();
    EXPECT_EQ(opened, std::vector{QUrl(QStringLiteral("https://example.org/get"))});
    EXPECT_EQ(delegate.events, (Events{"show 2.1", "attended 2.1", "end"}));
    EXPECT_EQ(updater->dialog(), nullptr);
    // dialog() is null at once, but the widget waits for its deferred deletion. Those events are
    // sent by hand here, since no event loop is returned to within the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "released after closing";
}

TEST_F(FeedUpdaterTest, TheUsersCheckSaysUpToDateOrCouldNotCheck)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> answer;
        QString message;
        std::size_t logLines;
    };
    // The logged cases are those where the check itself fails; being up to date, or finding an
    // update without a usable page, is a normal result and leaves no line.
    const Case cases[] = {
        {"equal", TlsTestServer::ok(feed("1.4")), QStringLiteral("Kelvra is up to date."), 0},
        {"older", TlsTestServer::ok(feed("1.3")), QStringLiteral("Kelvra is up to date."), 0},
        {"malformed", TlsTestServer::ok("<html>"), QStringLiteral("Could not check for updates."), 1},
        {"never answering", std::nullopt, QStringLiteral("Could not check for updates."), 1},
        // Found, but with no page to download it from: no button for it.
        {"newer without https page", TlsTestServer::ok(feed("2.0", "ftp://example.org/x")),
         QStringLiteral("Kelvra 2.0 is available."), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.respond = [&](const QByteArray&) { return c.answer; };
        delegate = {};
        updater = std::make_unique<FeedUpdater>(options());
        updater->setAutomaticallyChecksForUpdates(false);
        updater->start(delegate);
        LogCatcher log;
        updater->checkForUpdates();
        const QPointer<UpdateCheckDialog> dialog = updater->dialog();
        // The outcome replaces the progress text in the same dialog, so the pointer taken before
        // the answer stays good.
        ASSERT_TRUE(waitUntil([&] { return dialog->message() == c.message; })) << dialog->message().toStdString();
        EXPECT_EQ(buttons(*dialog), std::vector{QStringLiteral("OK")});
        EXPECT_EQ(programLines(log).size(), c.logLines);
        dialog->button(QStringLiteral("OK"))->click();
        // Only the last event is compared, because the case with a newer version records a "show"
        // before it.
        EXPECT_EQ(delegate.events.back(), "end");
        EXPECT_EQ(updater->dialog(), nullptr);
    }
}

TEST_F(FeedUpdaterTest, CancellingTheUsersCheckEndsItQuietly)
{
    server.respond = [](const QByteArray&) { return std::nullopt; };
    FeedUpdater::Options o = options();
    // Short, so that the wait of 600 ms further down covers it twice over.
    o.timeout = 300ms;
    updater = std::make_unique<FeedUpdater>(std::move(o));
    updater->setAutomaticallyChecksForUpdates(false);
    updater->start(delegate);
    LogCatcher log;
    updater->checkForUpdates();
    // The request has reached the server by then, so the cancelling meets a check that is really
    // under way.
    ASSERT_TRUE(waitUntil([&] { return server.requestedPaths().size() == 1; }));
    updater->dialog()->reject(); // Cancel, Esc or the close box
    EXPECT_EQ(delegate.events, Events{"end"});
    EXPECT_EQ(updater->dialog(), nullptr);
    // The time-out of the abandoned check comes to nothing.
    runEventsFor(600);
    // Still a single "end": a time-out that went on running would have added another, or a log
    // line.
    EXPECT_EQ(delegate.events, Events{"end"});
    EXPECT_TRUE(programLines(log).empty());
}

TEST_F(FeedUpdaterTest, WithTheControllerAScheduledFindBecomesTheMenusReminderUntilTheUserLooks)
{
    server.respond = [](const QByteArray&) { return TlsTestServer::ok(feed("2.1")); };
    auto feedUpdater = std::make_unique<FeedUpdater>(options());
    // The controller takes the updater over, so this reference serves to look at its dialog and is
    // good for as long as the controller lives. It hides the fixture's member of the same name,
    // which stays empty here.
    FeedUpdater& updater = *feedUpdater;
    UpdateController controller(std::move(feedUpdater));
    // Nobody asks for this check; making the controller is enough to start it. The find is held as
    // a pending version with no dialog.
    ASSERT_TRUE(waitUntil([&] { return controller.pendingVersion().has_value(); }));
    EXPECT_EQ(controller.pendingVersion(), QStringLiteral("2.1"));
    EXPECT_EQ(updater.dialog(), nullptr);

    controller.checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return !controller.pendingVersion(); })) << "showing it clears the reminder";
    ASSERT_NE(updater.dialog(), nullptr);
    EXPECT_EQ(updater.dialog()->message(), QStringLiteral("Kelvra 2.1 is available."));
    updater.dialog()->reject();
    // Leaves time for late events, which must not bring the reminder back after the dialog is
    // closed.
    runEventsFor(50);
    EXPECT_FALSE(controller.pendingVersion());
}

TEST_F(FeedUpdaterTest, TheAutomaticChoiceIsKeptInItsOwnFileAndDrivesTheSchedule)
{
    // Older than the running 1.4, so each check ends quietly and only the number of requests
    // matters.
    server.respond = [](const QByteArray&) { return TlsTestServer::ok(feed("1.0")); };
    FeedUpdater::Options o = options();
    o.interval = 150ms;
    const QString path = o.settingsPath;
    // Passed as a copy, because the same options serve the second updater below.
    updater = std::make_unique<FeedUpdater>(o);
    EXPECT_TRUE(updater->automaticallyChecksForUpdates()) << "on without a file";
    updater->start(delegate);
    ASSERT_TRUE(waitUntil([&] { return server.requestedPaths().size() >= 2; })) << "at start, then each interval";

    updater->setAutomaticallyChecksForUpdates(false); // also stops a check under way
    runEventsFor(100);                                // for bytes already sent
    const qsizetype asked = server.requestedPaths().size();
    // Three intervals of 150 ms, in which a schedule still running would have asked again.
    runEventsFor(450);
    EXPECT_EQ(server.requestedPaths().size(), asked) << "no checks while off";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared with a JSON false, which a missing key would not equal, so the choice must really
    // have been written.
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("checksAutomatically")),
              QJsonValue(false));
    file.close();

    // The next launch keeps the choice and does not check.
    updater = std::make_unique<FeedUpdater>(o);
    EXPECT_FALSE(updater->automaticallyChecksForUpdates());
    updater->start(delegate);
    // Two intervals, enough for a check at the start as well as one by the schedule to show up.
    runEventsFor(300);
    EXPECT_EQ(server.requestedPaths().size(), asked);

    // Turned on, it checks at once.
    updater->setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(waitUntil([&] { return server.requestedPaths().size() > asked; }));
}

TEST_F(FeedUpdaterTest, ADamagedChoiceFileReadsAsOnWithOneLogLine)
{
    const QString path = options().settingsPath;
    // The file is written by hand here, so its folder has to be made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    for (const QByteArray& damaged :
         {QByteArray("{\"checksAutomatically\": \"no\"}"), QByteArray("\x00\xff"), QByteArray("[false]")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        // Closed before reading, so that the bytes are in the file and not in a buffer.
        file.close();
        LogCatcher log;
        // A choice that cannot be read falls back to checking, the same as having no file.
        EXPECT_TRUE(AutomaticCheckSetting(path).read());
        EXPECT_EQ(programLines(log).size(), 1u);
    }
    // Written again, it reads back.
    EXPECT_TRUE(AutomaticCheckSetting(path).write(false));
    // A new object, so the value can only come from the file.
    EXPECT_FALSE(AutomaticCheckSetting(path).read());
}
