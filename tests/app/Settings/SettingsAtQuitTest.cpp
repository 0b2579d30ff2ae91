// Settings changed just before kelvra is told to end (SIGTERM) are in the
// file afterwards: the signal becomes a quit through the event loop, and
// quitting writes what is pending.
#include "app/Settings/SettingsStore.h"
#include "app/Support/UnixSignalWatcher.h"
#include "platform/UserDefaults/JsonFileUserDefaults.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace kelvra;

namespace {

const char* const childVariable = "KELVRA_QUIT_TEST_SETTINGS";
constexpr int lastWidth = 300;

// The child: wired as main.cpp wires kelvra, it changes the style many times,
// says so, and waits in the event loop. It leaves through _Exit once the loop
// has ended, so no destructor writes for it: only the quit can have.
[[noreturn]] void runAsChild(const QString& settingsPath)
{
    UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, qApp, [] { QCoreApplication::quit(); });
    auto* settings = new SettingsStore(std::make_unique<JsonFileUserDefaults>(settingsPath));
    for (int width = 1; width <= lastWidth; ++width) {
        settings->setStrokeColor(RGBA8{std::uint8_t(width), 0, 0, 255});
        settings->set(width, QStringLiteral("style.strokeWidth"));
    }
    std::puts("changed");
    std::fflush(stdout);
    const int status = QCoreApplication::exec();
    std::_Exit(status);
}

} // namespace

TEST(SettingsAtQuit, AChangeJustBeforeSigtermIsInTheFileAfterTheProgramEnds)
{
    if (qEnvironmentVariableIsSet(childVariable))
        runAsChild(qEnvironmentVariable(childVariable));

    QTemporaryDir dir;
    const QString path = dir.filePath("kelvra/settings.json");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childVariable, path);
    child.setProcessEnvironment(environment);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=SettingsAtQuit.AChangeJustBeforeSigtermIsInTheFileAfterTheProgramEnds")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    while (!output.contains("changed\n") && child.waitForReadyRead(test::generousWait))
        output += child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("changed\n")) << output.toStdString();
    ::kill(pid_t(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished(test::generousWait));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "ended through the event loop, not by the signal";
    EXPECT_EQ(child.exitCode(), 0);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(stored.value("style.strokeWidth").toInt(), lastWidth);
}
