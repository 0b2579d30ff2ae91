/*
 * Checks that a write through AtomicFile either puts the complete new contents under the name or
 * fails with an errno value and a description while the old bytes stay. Each test works in a
 * temporary folder of its own and judges the outcome from outside, by reading files back and
 * listing names. Disk trouble is staged with DiskCalls: a test copies the system's calls, wraps
 * write or fsync, and hands the result to AtomicFile. A write returns an empty result on success,
 * so EXPECT_FALSE around it means that it worked.
 */
#include "support/AtomicFile.h"

#include "tests/support/FileContents.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <vector>
#include <sys/stat.h>

using namespace kelvra;

using test::namesIn;
using test::readFile;
using test::writePlain;

namespace {

// A disk that takes `room` bytes and then answers as a full one does.
DiskCalls diskWithRoomFor(std::size_t room)
{
    DiskCalls calls = DiskCalls::system();
    // Shared, because the lambda's captures are const when it is called and copies of the call
    // must count down the same room.
    auto left = std::make_shared<std::size_t>(room);
    calls.write = [left, system = calls.write](int fd, const void* bytes, size_t size) -> ssize_t {
        if (*left == 0) {
            errno = ENOSPC;
            return -1;
        }
        // A short write comes before the error: with room for 10 bytes and 65536 offered, this
        // call writes 10 and returns 10, and the next one fails with ENOSPC.
        const std::size_t taken = std::min(size, *left);
        *left -= taken;
        return system(fd, bytes, taken);
    };
    return calls;
}

} // namespace

TEST(AtomicFile, ReplacesTheWholeFileKeepingItsPermissionsAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    // Longer than the new bytes, so that overwriting in place without truncating would leave a
    // tail for the comparison to catch.
    writePlain(path, "old contents, longer than the new");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    EXPECT_FALSE(AtomicFile().write(path, "new"));
    EXPECT_EQ(readFile(path), "new");
    struct stat info {};
    // Asked of the name again after the write, so the mode belongs to whatever file now stands
    // there.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(namesIn(dir.path()), QStringList{"settings.json"});
}

TEST(AtomicFile, AFullDiskKeepsTheOldBytesAndSaysWhy)
{
    const QByteArray big(64 * 1024, 'x');
    // No room fails the very first write; 10 and 40000 bytes fail after part of the 65536 has been
    // accepted, when a partly filled temporary file has to be cleaned up.
    for (std::size_t room : {std::size_t(0), std::size_t(10), std::size_t(40'000)}) {
        SCOPED_TRACE(room);
        QTemporaryDir dir;
        const QString path = dir.filePath("index.json");
        writePlain(path, "old");
        const auto failed = AtomicFile(diskWithRoomFor(room)).write(path, big);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->error, ENOSPC);
        EXPECT_TRUE(failed->description.contains("No space left on device")) << failed->description.toStdString();
        EXPECT_TRUE(failed->description.contains(path));
        EXPECT_EQ(readFile(path), "old");
        EXPECT_EQ(namesIn(dir.path()), QStringList{"index.json"}) << "the temporary file is removed";
    }
    // A flush to disk that fails counts as a failed write too.
    QTemporaryDir dir;
    const QString path = dir.filePath("a.png");
    writePlain(path, "old");
    // Every byte is really written here and only the flush reports an error, so the old file
    // survives only if the flush is checked before the new one takes its name.
    DiskCalls failingSync = DiskCalls::system();
    failingSync.fsync = [](int) {
        errno = EIO;
        return -1;
    };
    const auto failed = AtomicFile(failingSync).write(path, "new");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, EIO);
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(namesIn(dir.path()), QStringList{"a.png"});
}

TEST(AtomicFile, ALinkInPlaceOfTheFileIsReplacedNeverWrittenThrough)
{
    QTemporaryDir dir;
    // The link's target lies in a separate folder, so a write that followed the link would show up
    // in the victim's contents.
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim");
    writePlain(victim, "precious");
    const QString path = dir.filePath("index.json");
    ASSERT_TRUE(QFile::link(victim, path));
    EXPECT_FALSE(AtomicFile().write(path, "[]"));
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readFile(path), "[]");
}

TEST(AtomicFile, CreatingNewNeverTakesANameThatIsTaken)
{
    QTemporaryDir dir;
    const QString taken = dir.filePath("taken.png");
    writePlain(taken, "first");
    // A link to nothing still occupies its name, though a check that follows links, as
    // QFile::exists does, would call it free.
    const QString dangling = dir.filePath("dangling.png");
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dangling));
    for (const QString& path : {taken, dangling}) {
        const auto failed = AtomicFile().write(path, "second", AtomicFile::Mode::createNew);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->error, EEXIST);
    }
    EXPECT_EQ(readFile(taken), "first");
    // Creating through the dangling link would have made its target appear.
    EXPECT_FALSE(QFile::exists(dir.filePath("nowhere")));
    EXPECT_FALSE(AtomicFile().write(dir.filePath("free.png"), "third", AtomicFile::Mode::createNew));
    EXPECT_EQ(readFile(dir.filePath("free.png")), "third");
    EXPECT_EQ(namesIn(dir.path()), (QStringList{"dangling.png", "free.png", "taken.png"}));
}

TEST(AtomicFile, AMissingFolderIsAFailureWithItsReason)
{
    QTemporaryDir dir;
    const auto failed = AtomicFile().write(dir.filePath("no/such/folder/file"), "x");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, ENOENT);
    EXPECT_TRUE(failed->description.contains("No such file or directory"));
    // The shorthand function returns just the description, so both calls must fail with the same
    // text for the same path.
    EXPECT_EQ(writeFileAtomically(dir.filePath("no/file"), "x").value_or(QString()),
              AtomicFile().write(dir.filePath("no/file"), "x")->description);
}

TEST(AtomicFile, AKillWhileWritingLeavesNoHiddenFileBehind)
{
    // What a kill at any moment before the file is whole would leave: the
    // folder as seen from every write and the flush to disk.
    for (const AtomicFile::Mode mode : {AtomicFile::Mode::createNew, AtomicFile::Mode::replace}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("Kelvra 2026-12-18 at 05.30.00.png");
        if (mode == AtomicFile::Mode::replace)
            writePlain(path, "old");
        // Empty for createNew, just the old file's name for replace.
        const QStringList before = namesIn(dir.path());
        std::vector<QStringList> seen;
        DiskCalls calls = DiskCalls::system();
        // Taking at most 1000 bytes a call splits the write into steps, each with a look at the
        // folder first. The real call is captured before the assignment replaces it; reaching it
        // through calls.write would make the lambda call itself.
        calls.write = [&, system = calls.write](int fd, const void* bytes, size_t size) -> ssize_t {
            seen.push_back(namesIn(dir.path()));
            return system(fd, bytes, std::min<size_t>(size, 1000));
        };
        calls.fsync = [&, system = calls.fsync](int fd) {
            seen.push_back(namesIn(dir.path()));
            return system(fd);
        };
        EXPECT_FALSE(AtomicFile(calls).write(path, QByteArray(5000, 'x'), mode));
        // 5000 bytes at 1000 a call make five writes, and the single flush makes six.
        ASSERT_EQ(seen.size(), 6u);
        for (const QStringList& names : seen)
            EXPECT_EQ(names, before) << "nothing named before the file is whole";
        EXPECT_EQ(namesIn(dir.path()), QStringList{"Kelvra 2026-12-18 at 05.30.00.png"});
        EXPECT_EQ(readFile(path), QByteArray(5000, 'x'));
    }
}

TEST(AtomicFile, StaleTemporariesAreItsOwnHiddenFilesNeverLinks)
{
    QTemporaryDir dir;
    writePlain(dir.filePath(".1766035800000.png.tmp-3k9x0a"), "half a picture");
    writePlain(dir.filePath(".index.json.tmp-z"), "[");
    writePlain(dir.filePath(".notes.txt"), "the user's");
    writePlain(dir.filePath("a.png.tmp-1"), "not hidden: not ours");
    writePlain(dir.filePath(".b.tmp-NOTOURS"), "not our letters");
    // The link's name fits the pattern, so only its being a link can keep it out of the result.
    ASSERT_TRUE(QFile::link(dir.filePath(".notes.txt"), dir.filePath(".c.png.tmp-1")));
    std::vector<std::pair<QString, QString>> found;
    for (const StaleTemporary& stale : staleTemporaries(dir.path()))
        found.emplace_back(QFileInfo(stale.path).fileName(), stale.intendedName);
    // Sorted so that the comparison does not depend on the order in which the folder is listed.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::pair<QString, QString>>{{".1766035800000.png.tmp-3k9x0a", "1766035800000.png"},
                                                               {".index.json.tmp-z", "index.json"}}));
}
