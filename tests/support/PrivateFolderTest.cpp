/*
 * Checks which folders are accepted as private and where the runtime folder falls back to. The
 * tests build real folders, links and files under temporary directories, then compare the returned
 * path and the permission bits on disk. The search order shows across the last two tests:
 * XDG_RUNTIME_DIR, then a folder under TMPDIR, then one under XDG_CACHE_HOME, then nothing. The
 * environment guards must outlive the calls that depend on them.
 */
#include "support/PrivateFolder.h"

#include "tests/support/EnvironmentGuard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvra;

namespace {

// lstat looks at a link itself, not its target. The mask drops the file type and keeps the
// permission and special bits.
mode_t modeOf(const QString& path)
{
    // Zeroed, so a path that can't be read gives mode 0 and fails the comparisons.
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

} // namespace

TEST(PrivateFolder, MadeClosedToOthersAndOnlyTakenWhenItIsOurs)
{
    QTemporaryDir root;
    const QString made = root.filePath(QStringLiteral("made"));
    EXPECT_EQ(PrivateFolder::ensure(made), made);
    EXPECT_EQ(modeOf(made), mode_t(0700));
    EXPECT_EQ(PrivateFolder::ensure(made), made) << "an existing private folder is taken as it is";

    const QString open = root.filePath(QStringLiteral("open"));
    // mkdir's result depends on the umask, so the mode is set explicitly afterwards.
    ASSERT_TRUE(QDir().mkdir(open));
    ::chmod(QFile::encodeName(open).constData(), 0755);
    EXPECT_FALSE(PrivateFolder::ensure(open)) << "readable by others";
    EXPECT_EQ(modeOf(open), mode_t(0755)) << "and left as it is";

    const QString link = root.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(made, link));
    // The target was accepted above, so only the link can be the reason for refusal.
    EXPECT_FALSE(PrivateFolder::ensure(link)) << "a link, even to a private folder";

    const QString file = root.filePath(QStringLiteral("file"));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(PrivateFolder::ensure(file));
    // A missing parent is not created here, unlike the cache fallback, where "deeper" doesn't
    // exist beforehand.
    EXPECT_FALSE(PrivateFolder::ensure(root.filePath(QStringLiteral("missing/deeper"))));
}

TEST(PrivateFolder, TheRuntimeFolderIsXdgsOrAPrivateOneInTheTemporaryDirectory)
{
    {
        test::EnvironmentGuard runtime("XDG_RUNTIME_DIR", "/run/user/4242");
        EXPECT_EQ(PrivateFolder::runtime(), QStringLiteral("/run/user/4242"));
    }
    QTemporaryDir temporary;
    test::EnvironmentGuard runtime("XDG_RUNTIME_DIR", "");
    test::EnvironmentGuard tmp("TMPDIR", QFile::encodeName(temporary.path()));
    const auto folder = PrivateFolder::runtime();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->startsWith(temporary.path() + QStringLiteral("/kelvra-")));
    EXPECT_EQ(modeOf(*folder), mode_t(0700));
}

TEST(PrivateFolder, AFolderPlantedInTheTemporaryDirectoryGivesWayToTheCacheFolder)
{
    // Another user made "kelvra-<uid>" first: it is not ours to use.
    QTemporaryDir temporary;
    const QString planted = temporary.filePath(QStringLiteral("kelvra-%1").arg(::getuid()));
    ASSERT_TRUE(QDir().mkdir(planted));
    ::chmod(QFile::encodeName(planted).constData(), 0777);
    // Root can give the folder to another user. Otherwise it still belongs to the test's user, and
    // the 0777 mode alone must get it refused.
    if (::getuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
    }
    QTemporaryDir cache;
    test::EnvironmentGuard runtime("XDG_RUNTIME_DIR", "");
    test::EnvironmentGuard tmp("TMPDIR", QFile::encodeName(temporary.path()));
    test::EnvironmentGuard cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache.filePath(QStringLiteral("deeper"))));
    EXPECT_EQ(PrivateFolder::runtime(), cache.filePath(QStringLiteral("deeper/kelvra")));
    EXPECT_EQ(modeOf(cache.filePath(QStringLiteral("deeper/kelvra"))), mode_t(0700));
    EXPECT_EQ(modeOf(planted), mode_t(0777)) << "the planted folder is left as it is";

    // A cache folder that is not ours either: no private place at all.
    ::chmod(QFile::encodeName(cache.filePath(QStringLiteral("deeper/kelvra"))).constData(), 0755);
    // Both fallbacks are now refused, the planted folder at 0777 and the cache one at 0755.
    EXPECT_FALSE(PrivateFolder::runtime());
}
