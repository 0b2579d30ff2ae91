/*
 * These tests drive a login item that is switched on and off through an autostart desktop entry,
 * with the XDG configuration variables pointed at a temporary folder. The fixture holds the
 * folders, the environment and the item, and its helpers read or plant entry files behind the
 * item's back. A typical test calls setEnabled, then checks both isEnabled and the keys that
 * DesktopEntry::parse finds in the written file. The quoting test needs no folders and checks
 * quoteExecArgument and parseExec against each other.
 */
#include "platform/Login/DesktopEntry.h"
#include "platform/Login/XdgLoginItem.h"
#include "tests/support/EnvironmentGuard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

using namespace kelvra;

namespace {

// A private pair of XDG configuration folders: the user's and one
// system-wide, neither with an autostart entry.
class LoginItemFolders : public ::testing::Test {
protected:
    // The order of these members matters: the paths are built from root, and both variables are
    // set before item is constructed. Destruction runs in reverse, so the guards go before the
    // folder is deleted.
    QTemporaryDir root;
    QString userHome = root.filePath(QStringLiteral("home-config"));
    QString systemDir = root.filePath(QStringLiteral("system-config"));
    test::EnvironmentGuard configHome{"XDG_CONFIG_HOME", userHome.toUtf8()};
    test::EnvironmentGuard configDirs{"XDG_CONFIG_DIRS", systemDir.toUtf8()};
    XdgLoginItem item{QStringLiteral("/opt/kelvra/bin/kelvra")};

    QString entryPath() const { return userHome + QLatin1String("/autostart/kelvra.desktop"); }

    // Gives an empty array for a missing file as well as for an empty one, so tests that care
    // about existence ask QFile::exists.
    QByteArray entry() const
    {
        QFile file(entryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // ASSERT_TRUE needs a function returning void, and its failure leaves just this helper: the
    // calling test is marked failed but carries on.
    static void writeFile(const QString& path, const QByteArray& text)
    {
        // QFile does not create folders, so the autostart folder has to exist before the file is
        // opened for writing.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST_F(LoginItemFolders, SwitchesOnOffAndOffAgain)
{
    EXPECT_FALSE(item.isEnabled());
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
    const auto keys = DesktopEntry::parse(entry());
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->value("Type"), "Application");
    EXPECT_EQ(keys->value("Name"), "Kelvra");
    EXPECT_EQ(keys->value("Exec"), "/opt/kelvra/bin/kelvra");
    EXPECT_EQ(keys->value("Terminal"), "false");
    EXPECT_EQ(keys->value("X-GNOME-Autostart-enabled"), "true");

    item.setEnabled(false);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(QFile::exists(entryPath()));
    item.setEnabled(false); // a missing entry is already off
    EXPECT_FALSE(item.isEnabled());
}

TEST_F(LoginItemFolders, ExecRoundTripsAnAwkwardPath)
{
    // Puts a space, both kinds of quote, a percent sign, a dollar sign, a backslash and backticks
    // into one path, which must come back as a single argument.
    const QString path = QStringLiteral("/home/a b/it's \"100%\" $HOME\\bin/`kelvra`");
    XdgLoginItem awkward(path);
    awkward.setEnabled(true);
    ASSERT_TRUE(awkward.isEnabled());
    const auto keys = DesktopEntry::parse(entry());
    ASSERT_TRUE(keys);
    EXPECT_EQ(DesktopEntry::parseExec(keys->value("Exec")), std::optional<QStringList>(QStringList{path}));
}

TEST(DesktopEntryExec, QuotesOnlyWhatNeedsIt)
{
    struct Case {
        const char* argument;
        const char* written;
    };
    // Two layers of escaping add up. In /a\b the backslash is doubled inside the quotes, and each
    // of those is doubled again for the entry's string value, giving four. In /$x the dollar gains
    // one backslash, which is then doubled to two. A percent sign is doubled without needing
    // quotes, and an empty argument is written as a pair of quotes so that it does not vanish.
    for (const Case& c : {Case{"/usr/bin/kelvra", "/usr/bin/kelvra"}, Case{"/a b", "\"/a b\""},
                          Case{"/50%", "/50%%"}, Case{"/a\\b", "\"/a\\\\\\\\b\""}, Case{"/$x", "\"/\\\\$x\""},
                          Case{"", "\"\""}}) {
        EXPECT_EQ(DesktopEntry::quoteExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.written))
            << c.argument;
        EXPECT_EQ(DesktopEntry::parseExec(QString::fromUtf8(c.written)),
                  std::optional<QStringList>(QStringList{QString::fromUtf8(c.argument)}))
            << c.written;
    }
    // An unclosed quote and a backslash with nothing after it give no list at all, rather than a
    // partial one.
    EXPECT_FALSE(DesktopEntry::parseExec(QStringLiteral("\"/open")));
    EXPECT_FALSE(DesktopEntry::parseExec(QStringLiteral("/dangling\\")));
}

TEST_F(LoginItemFolders, AnAutostartFolderThatCannotBeMadeThrowsAndReadsOff)
{
    // Tests run as root, whom permission bits do not stop: a file where the
    // folder should be stops everyone.
    writeFile(userHome + QLatin1String("/autostart"), "not a folder");
    try {
        item.setEnabled(true);
        FAIL() << "switching on should throw";
    } catch (const LoginItemError& error) {
        EXPECT_TRUE(error.reason().contains(QLatin1String("autostart"))) << error.reason().toStdString();
    }
    EXPECT_FALSE(item.isEnabled());
}

TEST_F(LoginItemFolders, HiddenDisabledOrMalformedEntriesReadOff)
{
    // The argument of entryText is the hidden flag, so this is the entry of an item that is on.
    // QByteArray::replace changes its object, hence the copies made of it below.
    const QByteArray valid = item.entryText(false);
    for (const QByteArray& text :
         {item.entryText(true), QByteArray(valid).replace("Autostart-enabled=true", "Autostart-enabled=false"),
          QByteArray("garbage\n"), QByteArray("[Other Group]\nExec=x\n"), QByteArray(valid + "no equals sign\n")}) {
        writeFile(entryPath(), text);
        EXPECT_FALSE(item.isEnabled()) << text.toStdString();
    }
    // Switching on replaces a malformed entry.
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
    // Compares whole files, so nothing of the malformed text may survive the switch.
    EXPECT_EQ(entry(), valid);
}

TEST_F(LoginItemFolders, ASystemWideEntryIsHiddenRatherThanRemoved)
{
    // With a system-wide entry present, deleting the user's file would let that entry take effect
    // again. Switching off must therefore leave a user entry with Hidden=true, and switching on
    // must replace that one.
    writeFile(systemDir + QLatin1String("/autostart/kelvra.desktop"), item.entryText(false));
    item.setEnabled(true);
    item.setEnabled(false);
    EXPECT_FALSE(item.isEnabled());
    const auto keys = DesktopEntry::parse(entry());
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->value("Hidden"), "true");
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
}

TEST_F(LoginItemFolders, TheDesktopValidatorAcceptsBothEntries)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // The validator is an optional tool, so its absence skips the test instead of failing it.
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    XdgLoginItem awkward(QStringLiteral("/home/a b/50% \"$x\"\\kelvra"));
    for (const bool hidden : {false, true}) {
        writeFile(entryPath(), awkward.entryText(hidden));
        QProcess process;
        process.start(validator, {entryPath()});
        ASSERT_TRUE(process.waitForFinished(10'000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
        // Exit code 0 is not enough, as the validator may still print remarks. The message of the
        // check above is evaluated just on failure, so on success the output is still unread here.
        EXPECT_TRUE(process.readAllStandardOutput().trimmed().isEmpty());
    }
}

} // namespace
