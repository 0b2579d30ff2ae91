/*
 * Opens the user's settings over a truncated JSON file under a temporary XDG_CONFIG_HOME and
 * checks that a message handler, which gathers critical lines in a shared list, receives exactly
 * one.
 */
#include "app/Settings/StandardUserDefaults.h"

#include "tests/support/EnvironmentGuard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kelvra;

namespace {

QStringList s_appErrors;

void collectAppErrors(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg && QByteArray(context.category) == "org.kelvra.Kelvra.app")
        s_appErrors << message;
}

} // namespace

TEST(StandardUserDefaults, ABrokenSettingsFileGivesOneLogLine)
{
    QTemporaryDir config;
    const test::EnvironmentGuard configHome("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QDir().mkpath(config.filePath("kelvra"));
    QFile file(config.filePath("kelvra/settings.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The object is never closed, so the text is not valid JSON although the key and its value are
    // whole.
    file.write("{\"history.limit\": 5,");
    file.close();

    s_appErrors.clear();
    // In place only around the call under test, so the list holds nothing from the setup.
    const QtMessageHandler previousHandler = qInstallMessageHandler(collectAppErrors);
    const auto defaults = makeStandardUserDefaults();
    qInstallMessageHandler(previousHandler);

    EXPECT_EQ(defaults->filePath(), config.filePath("kelvra/settings.json"));
    ASSERT_EQ(s_appErrors.size(), 1);
    EXPECT_TRUE(s_appErrors[0].startsWith("settings file " + config.filePath("kelvra/settings.json")));
    EXPECT_FALSE(defaults->exists("history.limit"));
}
