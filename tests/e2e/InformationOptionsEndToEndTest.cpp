// The real kelvra asked for its help and version: each answered on standard
// output with exit status 0 before the program touches a display, a tray
// or a running instance.
#include "tests/e2e/EndToEndSupport.h"

#include "app/App/InformationOptions.h"

#include <QProcess>
#include <QRegularExpression>

using namespace kelvra;
using namespace kelvra::test;

namespace {

struct Answer {
    int exitCode = -1;
    QString out;
    QString err;
};

std::optional<Answer> ask(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(kelvraBinary(), arguments);
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, KelvraProcess::startBound)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return Answer{process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                  QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

// Without a display: a program that opened any window, icon or connection
// to an X server would fail here (Qt aborts when it finds no display).
TEST(InformationOptions, HelpAndVersionExitZeroWithoutADisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    const QRegularExpression version(QStringLiteral("^kelvra [0-9]+\\.[0-9]+(\\.[0-9]+)?\\n$"));
    struct Case {
        QStringList arguments;
        bool help;
    };
    for (const Case& c : {Case{{"--help"}, true}, Case{{"-h"}, true}, Case{{"--settings", "--version"}, false},
                          Case{{"--version", "--help"}, false}}) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const std::optional<Answer> answer = ask(c.arguments, environment);
        ASSERT_TRUE(answer) << "it ended, normally";
        EXPECT_EQ(answer->exitCode, 0) << answer->err.toStdString();
        if (c.help)
            EXPECT_EQ(answer->out, InformationOptions::helpText());
        else
            EXPECT_TRUE(version.match(answer->out).hasMatch()) << answer->out.toStdString();
    }
    // Without them, the same environment is no place for Kelvra: the test
    // above proves something only because of that.
    const std::optional<Answer> plain = ask({}, environment);
    EXPECT_FALSE(plain && plain->exitCode == 0);
}

// Beside a running Kelvra the answer comes from the new process: a
// handover to the running one would print nothing and open its settings.
TEST(InformationOptions, HelpBesideARunningKelvraAsksItNothing)
{
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(kelvra.start());
    const std::optional<Answer> answer = ask({QStringLiteral("--help")}, kelvra.environment());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->exitCode, 0);
    EXPECT_EQ(answer->out, InformationOptions::helpText());
    EXPECT_FALSE(kelvra.showsWindowNamed(QStringLiteral("General"))) << "no settings window";
    EXPECT_TRUE(kelvra.isRunning());
}
