// kelvra must read text at full speed however it was started (an autostart
// entry starts it bare), so it gives itself the OpenMP thread limit.
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace {

QList<QByteArray> environmentOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\0');
}

// The environment kelvra runs with once it has started, given the limit
// it was started with (none: unset).
QList<QByteArray> startedEnvironment(const QByteArray& limit, const QByteArray& expected)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("OMP_THREAD_LIMIT"));
    if (!limit.isNull())
        environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QString::fromLatin1(limit));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess kelvra;
    kelvra.setProcessEnvironment(environment);
    kelvra.start(QStringLiteral(KELVRA_BINARY), {});
    EXPECT_TRUE(kelvra.waitForStarted());
    QList<QByteArray> seen;
    EXPECT_TRUE(kelvra::test::waitUntil([&] {
        seen = environmentOf(kelvra.processId());
        return seen.contains(expected);
    }));
    kelvra.terminate();
    EXPECT_TRUE(kelvra.waitForFinished());
    return seen;
}

TEST(OpenMpThreadLimitTest, KelvraStartedWithoutTheLimitRunsWithItSetToOne)
{
    const auto environment = startedEnvironment(QByteArray(), "OMP_THREAD_LIMIT=1");
    EXPECT_TRUE(environment.contains("QT_QPA_PLATFORM=offscreen"));
}

TEST(OpenMpThreadLimitTest, ALimitGivenIsKept)
{
    const auto environment = startedEnvironment("3", "OMP_THREAD_LIMIT=3");
    EXPECT_FALSE(environment.contains("OMP_THREAD_LIMIT=1"));
}

} // namespace
