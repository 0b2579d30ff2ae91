// One instance per display over a local socket: handing over to a running
// instance, taking over a socket a killed one left, and peers that say the
// wrong thing or nothing.
#include "app/App/SingleInstance.h"

#include "app/Support/Scheduler.h"

#include "tests/support/EnvironmentGuard.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kelvra;

namespace {

// Each test gets its own temporary folder, so sockets of different tests cannot meet. The path is
// built from the folder and has to be declared after it.
class SingleInstanceTest : public testing::Test {
protected:
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("kelvra-test"));
};

// A socket file with nobody listening, as a killed instance leaves it.
void leaveDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The copy stops one byte short of the field, and the address was zeroed, so the path always
    // ends in a null byte.
    std::memcpy(address.sun_path, native.constData(), std::min<std::size_t>(native.size(), sizeof address.sun_path - 1));
    // Binding creates the socket file, and closing the descriptor does not remove it. As listen is
    // never called, the file stays with nobody to answer.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

} // namespace

TEST_F(SingleInstanceTest, ASecondLaunchHandsOverAndTheFirstReopens)
{
    SingleInstance first(path);
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    EXPECT_TRUE(first.isListening());

    SingleInstance second(path);
    EXPECT_EQ(second.claim(), SingleInstance::Claim::handedOver);
    EXPECT_FALSE(second.isListening());
    // Waited for, not checked at once, because the first instance hears of the hand-over through
    // events.
    ASSERT_TRUE(test::waitUntil([&] { return reopened == 1; }));

    // A third launch shows that the first instance goes on listening after it has served one
    // hand-over.
    SingleInstance third(path);
    EXPECT_EQ(third.claim(), SingleInstance::Claim::handedOver);
    ASSERT_TRUE(test::waitUntil([&] { return reopened == 2; }));
}

TEST_F(SingleInstanceTest, ASocketLeftByAKilledInstanceIsTakenOver)
{
    leaveDeadSocket(path);
    // Makes sure the leftover file is really there; without it the claim would succeed trivially
    // and prove nothing.
    ASSERT_TRUE(QFile::exists(path));
    SingleInstance instance(path);
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::first);
    EXPECT_TRUE(instance.isListening());
}

// The first object is still alive when the second claims, so it is release() and not the
// destructor that must free the path. A relaunch depends on this, as the new process starts before
// the old one has quit.
TEST_F(SingleInstanceTest, ReleasingLetsTheNextLaunchBeFirst)
{
    SingleInstance first(path);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    first.release();
    EXPECT_FALSE(QFile::exists(path));
    SingleInstance relaunched(path);
    EXPECT_EQ(relaunched.claim(), SingleInstance::Claim::first);
}

TEST_F(SingleInstanceTest, PeersThatSayAnythingElseOrNothingAreDropped)
{
    // Made before the instance, whose time limit for silent peers follows this clock and so passes
    // only when the test advances it.
    FakeClock clock;
    SingleInstance instance(path);
    int reopened = 0;
    instance.onReopen = [&] { ++reopened; };
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::first);

    QLocalSocket chatty;
    chatty.connectToServer(path);
    ASSERT_TRUE(chatty.waitForConnected(1000));
    chatty.write("reopen please\n");
    // The wrong words must get the peer disconnected without waiting for the time limit, as the
    // clock has not moved yet.
    ASSERT_TRUE(test::waitUntil([&] { return chatty.state() == QLocalSocket::UnconnectedState; }));

    QLocalSocket silent;
    silent.connectToServer(path);
    ASSERT_TRUE(silent.waitForConnected(1000));
    // These 50 milliseconds are real time. The fake clock stands still, so the silent peer must
    // stay connected.
    EXPECT_TRUE(test::staysFalseFor(50, [&] { return silent.state() != QLocalSocket::ConnectedState; }))
        << "nothing blocks on it meanwhile";
    clock.advance(1);
    ASSERT_TRUE(test::waitUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(reopened, 0);

    // A proper launch still gets through after both peers were dropped, and it is the only one
    // that counts as a reopen.
    SingleInstance second(path);
    EXPECT_EQ(second.claim(), SingleInstance::Claim::handedOver) << "still listening";
    ASSERT_TRUE(test::waitUntil([&] { return reopened == 1; }));
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderAndATemporaryOnePlantedTheGuardStillHolds)
{
    // No XDG_RUNTIME_DIR, and another user made "kelvra-<uid>" in the
    // temporary directory first: the socket goes to the cache folder.
    const QString planted = folder.filePath(QStringLiteral("kelvra-%1").arg(::getuid()));
    // The folder belongs to the test's own user, so only its open mode of 0777 sets it apart from
    // a private one.
    ASSERT_TRUE(QDir().mkdir(planted));
    ::chmod(QFile::encodeName(planted).constData(), 0777);
    QTemporaryDir cache;
    test::EnvironmentGuard runtime("XDG_RUNTIME_DIR", "");
    test::EnvironmentGuard tmp("TMPDIR", QFile::encodeName(folder.path()));
    test::EnvironmentGuard cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    test::EnvironmentGuard display("DISPLAY", ":7");
    const std::optional<QString> socket = SingleInstance::defaultSocketPath();
    // The display ":7" loses its colon and becomes the ending "-7", inside a folder of the
    // program's own in the cache.
    EXPECT_EQ(socket, cache.filePath(QStringLiteral("kelvra/kelvra-7")));

    SingleInstance first(socket);
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    // Works the path out afresh, as a separate launch would. Both must arrive at the same
    // fallback, or each would believe itself the first.
    SingleInstance second(SingleInstance::defaultSocketPath());
    EXPECT_EQ(second.claim(), SingleInstance::Claim::handedOver) << "not a second tray instance";
    ASSERT_TRUE(test::waitUntil([&] { return reopened == 1; }));
    EXPECT_TRUE(QDir(planted).isEmpty()) << "nothing made in the planted folder";
}

// The leading colon is dropped, while the screen number stays in the name: ":7.0" gives "7.0".
TEST_F(SingleInstanceTest, TheSocketIsNamedForTheDisplayInTheRuntimeFolder)
{
    test::EnvironmentGuard runtime("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    test::EnvironmentGuard display("DISPLAY", ":7.0");
    EXPECT_EQ(SingleInstance::defaultSocketPath(), folder.filePath(QStringLiteral("kelvra-7.0")));
    // A slash would point into a subfolder, so it becomes an underscore, as does the colon between
    // host and number.
    test::EnvironmentGuard odd("DISPLAY", "host/x:9");
    EXPECT_EQ(SingleInstance::defaultSocketPath(), folder.filePath(QStringLiteral("kelvra-host_x_9")));
}
