/*
 * Exercises the settings store against real files in a temporary folder: what it writes, what it
 * reads back, and what it does with a file it cannot use. The tests change values through one
 * instance, then flush or destroy it, and open another on the same path to see what reached the
 * disk. Problems the store reports gather in one list, so a test can demand exactly one report or
 * none. Unusable files are expected beside the settings under a new name, while links to good
 * files are followed and kept.
 */
#include "platform/UserDefaults/JsonFileUserDefaults.h"

#include "tests/support/EnvironmentGuard.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <sys/stat.h>

using namespace kelvra;

namespace {

// Gives each test its own temporary folder. The list of problems is shared by every instance a
// test opens, so a count of one also says that the later instances had nothing to report.
class JsonFileUserDefaultsTest : public testing::Test {
protected:
    QString path() const { return m_dir.filePath("kelvra/settings.json"); }

    // The store reports through a callback into this fixture. No defaults are registered here, so
    // a freshly opened instance shows only what the file holds.
    std::unique_ptr<JsonFileUserDefaults> open()
    {
        return std::make_unique<JsonFileUserDefaults>(path(), [this](const QString& problem) { problems << problem; });
    }

    void writeFile(const QByteArray& bytes)
    {
        // Creates the folder first, since the store may not have made it yet, and opening for
        // writing replaces whatever the file held before. A failed assertion only leaves this
        // helper, not the test that called it.
        QDir().mkpath(m_dir.filePath("kelvra"));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readFile(const QString& filePath) const
    {
        QFile file(filePath);
        // A file that cannot be opened reads as empty, so a missing file and an empty one look the
        // same here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The files beside settings.json other than itself.
    QStringList asideFiles() const
    {
        // Folders and system entries are included because what is set aside may be a folder, a
        // pipe or a link that leads nowhere, and a listing of plain files would leave those out.
        return QDir(m_dir.filePath("kelvra"))
            .entryList({"settings.json.broken-*"}, QDir::Files | QDir::Dirs | QDir::System);
    }

    QTemporaryDir m_dir;
    QStringList problems;
};

} // namespace

TEST_F(JsonFileUserDefaultsTest, ValuesOfEveryKindComeBackInTheNextSession)
{
    // The last two bytes, 0xff and a zero, are not valid JSON text, so the data only survives if
    // it is encoded on the way into the file.
    const QByteArray colourBytes = QByteArray("{\"r\":255,\"g\":90,\"b\":31,\"a\":255}") + '\xff' + '\0';
    {
        auto defaults = open();
        defaults->registerDefaults({{"history.limit", 20}});
        EXPECT_FALSE(QFile::exists(path())) << "registration and reads write nothing";
        defaults->setObject(7, "hotkey.keyCode");
        // This is 2 to the power of 32, one more than an unsigned 32-bit number can hold, so it
        // shows that integers keep their full width.
        defaults->setObject(qlonglong(4294967296), "big");
        defaults->setObject(0.9, "export.jpegQuality");
        defaults->setObject(true, "capture.showCursor");
        defaults->setObject(QStringLiteral("~/Bilder/Kelvra ü"), "export.saveDirectory");
        defaults->setObject(QStringList{"appKit", "hsb"}, "color.extraFormats");
        defaults->setObject(QStringList{}, "empty");
        defaults->setObject(colourBytes, "style.strokeColor");
        defaults->setObject(1, "gone");
        defaults->removeObject("gone");
    }
    // A registered default belongs to the running session only: the file holds neither it nor the
    // key that was set and then removed.
    EXPECT_FALSE(readFile(path()).contains("history.limit"));
    EXPECT_FALSE(readFile(path()).contains("gone"));

    auto defaults = open();
    EXPECT_EQ(defaults->integerForKey("hotkey.keyCode"), 7);
    EXPECT_EQ(defaults->integerForKey("big"), 4294967296);
    EXPECT_EQ(defaults->doubleForKey("export.jpegQuality"), 0.9);
    EXPECT_TRUE(defaults->boolForKey("capture.showCursor"));
    EXPECT_EQ(defaults->stringForKey("export.saveDirectory"), QStringLiteral("~/Bilder/Kelvra ü"));
    EXPECT_EQ(defaults->stringArrayForKey("color.extraFormats"), (QStringList{"appKit", "hsb"}));
    // An empty list is a stored value and not an absence, which is why the key must exist as well.
    EXPECT_EQ(defaults->stringArrayForKey("empty"), QStringList{});
    EXPECT_TRUE(defaults->exists("empty"));
    EXPECT_EQ(defaults->dataForKey("style.strokeColor"), colourBytes);
    EXPECT_FALSE(defaults->exists("gone"));
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(QDir(m_dir.filePath("kelvra")).entryList(QDir::Files), QStringList{"settings.json"})
        << "no temporary file is left behind";
}

TEST_F(JsonFileUserDefaultsTest, NumbersJsonCannotHoldAreNotStored)
{
    auto defaults = open();
    defaults->registerDefaults({{"export.jpegQuality", 0.9}});
    // JSON has no way to write NaN. Setting it leaves the key without a stored value, so this
    // instance falls back to the registered 0.9, while the next one has nothing registered and
    // reads 0.0.
    defaults->setObject(std::nan(""), "export.jpegQuality");
    EXPECT_EQ(defaults->doubleForKey("export.jpegQuality"), 0.9);
    EXPECT_EQ(open()->doubleForKey("export.jpegQuality"), 0.0);
}

TEST_F(JsonFileUserDefaultsTest, HandWrittenValuesReadThroughTheConversions)
{
    // Each value tests one conversion: text to a number, a number too large for 64 bits held at
    // the maximum, and bytes kept as base64 inside an object with a "data" member. Bytes that
    // cannot be decoded leave the key existing but give no data, and none of this counts as a
    // problem with the file.
    writeFile(R"({"hotkey.keyCode": "12", "history.limit": 1e20, "text.hotkey.keyCode": null,
                 "style.strokeColor": {"data": "not base64!"}, "editor.backdrop": {"data": "e30="}})");
    auto defaults = open();
    EXPECT_EQ(defaults->integerForKey("hotkey.keyCode"), 12);
    EXPECT_EQ(defaults->integerForKey("history.limit"), std::numeric_limits<std::int64_t>::max());
    EXPECT_FALSE(defaults->exists("text.hotkey.keyCode")) << "null stores nothing";
    EXPECT_TRUE(defaults->exists("style.strokeColor"));
    EXPECT_EQ(defaults->dataForKey("style.strokeColor"), std::nullopt);
    EXPECT_EQ(defaults->dataForKey("editor.backdrop"), QByteArray("{}"));
    EXPECT_TRUE(problems.isEmpty());
}

TEST_F(JsonFileUserDefaultsTest, ABrokenFileIsKeptAsideAndDefaultsAreUsed)
{
    // The last entry passes its length because it holds a zero byte, where a plain C string would
    // end after three bytes.
    const std::vector<QByteArray> brokenFiles = {
        "{\"history.limit\": 5",       // cut short
        "[1, 2, 3]",                   // no object
        "",                            // empty
        QByteArray("\xff\xfe{\0}", 5), // not UTF-8 text
    };
    for (const QByteArray& broken : brokenFiles) {
        SCOPED_TRACE(broken.toStdString());
        // Clears what the round before set aside, so that exactly one kept file can be expected
        // each time.
        QDir(m_dir.filePath("kelvra")).removeRecursively();
        problems.clear();
        writeFile(broken);

        auto defaults = open();
        defaults->registerDefaults({{"history.limit", 20}});
        EXPECT_EQ(defaults->integerForKey("history.limit"), 20);
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains(path()));
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(problems[0].contains(aside[0]));
        EXPECT_EQ(readFile(m_dir.filePath("kelvra/" + aside[0])), broken);
        // The broken file was moved and not copied, so nothing stands at the settings path until
        // the next write.
        EXPECT_FALSE(QFile::exists(path()));

        // The next write starts a fresh file and leaves the kept one alone.
        defaults->setObject(3, "history.limit");
        // The instance is still alive when the next one opens the file, so the change has to be on
        // disk by then.
        defaults->flush();
        EXPECT_EQ(open()->integerForKey("history.limit"), 3);
        EXPECT_EQ(readFile(m_dir.filePath("kelvra/" + aside[0])), broken);
        EXPECT_EQ(problems.size(), 1);
    }
}

TEST_F(JsonFileUserDefaultsTest, AnUnreadablePathIsKeptAsideToo)
{
    // A folder where the file should be: it cannot be read, even by root.
    ASSERT_TRUE(QDir().mkpath(path()));
    // A file within the folder shows later that the folder was moved whole and not emptied or
    // replaced.
    QFile inside(path() + "/inside");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();

    auto defaults = open();
    EXPECT_EQ(problems.size(), 1);
    ASSERT_EQ(asideFiles().size(), 1);
    EXPECT_TRUE(QFile::exists(m_dir.filePath("kelvra/" + asideFiles()[0] + "/inside")));
    defaults->setObject(1, "a");
    defaults->flush();
    EXPECT_EQ(open()->integerForKey("a"), 1);
}

TEST_F(JsonFileUserDefaultsTest, TwoSetAsidesInOneSecondKeepBothFiles)
{
    // Neither text is JSON, so each opening sets its file aside. The two follow at once, so a name
    // made from the time alone could repeat and the second file would replace the first.
    writeFile("first");
    open();
    writeFile("second");
    open();
    const QStringList aside = asideFiles();
    ASSERT_EQ(aside.size(), 2);
    QList<QByteArray> contents;
    for (const QString& name : aside)
        contents << readFile(m_dir.filePath("kelvra/" + name));
    EXPECT_TRUE(contents.contains("first"));
    EXPECT_TRUE(contents.contains("second"));
}

TEST_F(JsonFileUserDefaultsTest, AFailedWriteIsReportedOnceAndTriedAgainWithTheNextChange)
{
    // The settings folder cannot be made: a file stands where it should be.
    QFile blocker(m_dir.filePath("kelvra"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto defaults = open();
    defaults->setObject(4, "history.limit");
    // The value is readable at once, whether or not it can be written.
    EXPECT_EQ(defaults->integerForKey("history.limit"), 4);
    // Each flush forces an attempt, so two writes have failed by the time the reports are counted.
    defaults->flush();
    defaults->setObject(true, "capture.showCursor");
    defaults->flush();
    ASSERT_EQ(problems.size(), 1) << "a run of failures is reported once: " << problems.join('|').toStdString();
    EXPECT_TRUE(problems[0].contains("could not be written"));

    // With the blocking file gone the folder can be made, but it takes another change to start the
    // next attempt. That write carries all the values, including the two from the failed ones.
    ASSERT_TRUE(QFile::remove(m_dir.filePath("kelvra")));
    defaults->setObject(false, "capture.playSound");
    defaults->flush();
    const auto reread = open();
    EXPECT_EQ(reread->integerForKey("history.limit"), 4) << "what the failed writes held is not lost";
    EXPECT_TRUE(reread->boolForKey("capture.showCursor"));
    // The stored value is false, so this asks whether the key exists, which tells it apart from a
    // setting that was lost.
    EXPECT_TRUE(reread->exists("capture.playSound"));
    EXPECT_EQ(problems.size(), 1);
}

TEST_F(JsonFileUserDefaultsTest, QuickChangesAreWrittenTogetherAndTheFileEndsWithTheLast)
{
    auto defaults = open();
    constexpr int styleWrites = 500;
    // These are 500 rounds of three changes, 1500 in all, and the limit below allows fewer than 50
    // writes. Writing once per change, or even once per round, would go far beyond it.
    for (int i = 1; i <= styleWrites; ++i) {
        // One style write: three keys, as the editor's palette stores them.
        defaults->setObject(QByteArray::number(i), "style.strokeColor");
        defaults->setObject(double(i) / 10, "style.strokeWidth");
        defaults->setObject(i, "style.fontSize");
    }
    defaults->flush();
    EXPECT_GE(defaults->writeCount(), 1);
    EXPECT_LT(defaults->writeCount(), styleWrites / 10) << "changes made during a write join the next one";
    const int written = defaults->writeCount();
    // These repeat the values of the last round, 500 and 50.0, so there is no difference to write
    // and the count must stand still.
    defaults->setObject(QByteArray::number(styleWrites), "style.strokeColor");
    defaults->setObject(double(styleWrites) / 10, "style.strokeWidth");
    defaults->flush();
    EXPECT_EQ(defaults->writeCount(), written) << "the same values again leave the file as it is";
    const auto reread = open();
    EXPECT_EQ(reread->dataForKey("style.strokeColor"), QByteArray::number(styleWrites));
    EXPECT_EQ(reread->doubleForKey("style.strokeWidth"), 50.0);
    EXPECT_EQ(reread->integerForKey("style.fontSize"), styleWrites);
    EXPECT_TRUE(problems.isEmpty());
}

TEST_F(JsonFileUserDefaultsTest, DefaultsDestroyedRightAfterAChangeHaveWrittenIt)
{
    for (int round = 1; round <= 20; ++round) {
        // The instance is a temporary, destroyed at the end of this statement without a flush, so
        // its destructor has to finish the write before the next line opens the file. Twenty
        // rounds give a race between the two more chances to show.
        open()->setObject(round, "history.limit");
        ASSERT_EQ(open()->integerForKey("history.limit"), round);
    }
}

TEST_F(JsonFileUserDefaultsTest, ANumberBeyondRangeLosesOnlyItsOwnSetting)
{
    // A double ends near 1.8e308, so 1e400 and -2e999 do not fit, unlike the 1e20 above, which
    // does and is only limited when read as an integer. Both are counted in one report, and the
    // file stays where it is.
    writeFile(R"({"history.limit": 1e400, "hotkey.keyCode": 12, "export.jpegQuality": -2e999})");
    auto defaults = open();
    EXPECT_FALSE(defaults->exists("history.limit"));
    EXPECT_FALSE(defaults->exists("export.jpegQuality"));
    EXPECT_EQ(defaults->integerForKey("hotkey.keyCode"), 12) << "the other settings are kept";
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("2 number(s) beyond the range")) << problems[0].toStdString();
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(JsonFileUserDefaultsTest, BadLinksPipesAndHugeFilesAreSetAsideUnreadAndNothingOutsideIsWritten)
{
    QTemporaryDir outside;
    // This file holds valid settings inside the folder that one of the links names, so its 7 would
    // betray a store that reads or writes there.
    const QString victim = outside.filePath("victim.json");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"history.limit": 7})");
    }
    const QString dangling = outside.filePath("created-through-the-link.json");
    const QString notJson = outside.filePath("notes.txt");
    {
        QFile file(notJson);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not settings");
    }
    // Each case is made by a function because the folder is cleared at the start of every round,
    // just before the entry is put in place.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    // The pipe has no writer and /dev/zero has no end, so a store that simply opened and read them
    // would hang. The large file holds 1100 * 1024 = 1126400 bytes of text, over 1 MB, and is
    // otherwise well-formed JSON, so only its size can be the reason to refuse it.
    const std::vector<Case> cases = {
        {"dangling link", [&] { QFile::link(dangling, path()); }, "which does not exist"},
        {"link to /dev/zero", [&] { QFile::link("/dev/zero", path()); }, "which is not a regular file"},
        {"link to a folder", [&] { QFile::link(outside.path(), path()); }, "which is not a regular file"},
        {"link to a file that is no JSON", [&] { QFile::link(notJson, path()); }, "is not valid JSON"},
        {"pipe", [&] { ::mkfifo(QFile::encodeName(path()).constData(), 0600); }, "it is a pipe"},
        {"over 1 MB", [&] { writeFile(QByteArray("{\"a\": \"") + QByteArray(1100 * 1024, 'x') + "\"}"); }, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes a link itself and not what it points to, so the files outside last through all
        // the rounds.
        QDir(m_dir.filePath("kelvra")).removeRecursively();
        QDir().mkpath(m_dir.filePath("kelvra"));
        problems.clear();
        c.make();
        {
            // Declared before the settings, so it is destroyed after them and covers their
            // destructor as well as the reading and writing.
            const test::Watchdog watchdog(std::string("reading settings from a ") + c.name);
            auto defaults = open();
            EXPECT_FALSE(defaults->exists("history.limit"));
            defaults->setObject(3, "history.limit");
            defaults->flush();
        }
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains(c.reason)) << problems[0].toStdString();
        EXPECT_EQ(asideFiles().size(), 1);
        // The file test follows links, so the second check is needed to show that the write put a
        // regular file in the link's place.
        EXPECT_TRUE(QFileInfo(path()).isFile() && !QFileInfo(path()).isSymLink());
        EXPECT_EQ(open()->integerForKey("history.limit"), 3);
    }
    EXPECT_EQ(readFile(victim), R"({"history.limit": 7})");
    EXPECT_EQ(readFile(notJson), "not settings") << "what a link named is left as it was";
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(QFile::exists(dangling));
}

// settings.json as a dotfile manager leaves it: a link (here through a
// second one) to a file kept elsewhere. The file is read through the link
// and written to, replaced whole in its own folder; the links stay.
TEST_F(JsonFileUserDefaultsTest, ALinkedFileIsReadThroughTheLinkAndReplacedAtomicallyWhereItIs)
{
    QTemporaryDir dotfiles;
    const QString target = dotfiles.filePath("kelvra/settings.json");
    QDir().mkpath(dotfiles.filePath("kelvra"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"history.limit": 7, "someday.setting": "kept"})");
    }
    const QString middle = dotfiles.filePath("current.json");
    // A relative link is resolved from the folder it lies in, so this one leads to the target only
    // if the store does not take it from the current folder or from its own settings folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("kelvra/settings.json"), middle)); // relative, as stow makes them
    QDir().mkpath(m_dir.filePath("kelvra"));
    ASSERT_TRUE(QFile::link(middle, path()));
    // Follows links to the file at their end, and gives 0 when there is none. A new inode for the
    // same path means that another file has taken its place.
    const auto inode = [](const QString& file) {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t before = inode(target);
    {
        auto defaults = open();
        EXPECT_EQ(defaults->integerForKey("history.limit"), 7);
        // The temporary folder may itself be reached through a link, so the expected path is
        // resolved too.
        EXPECT_EQ(defaults->targetPath(), QFileInfo(target).canonicalFilePath());
        defaults->setObject(3, "history.limit");
        defaults->flush();
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(asideFiles().isEmpty());
    EXPECT_TRUE(QFileInfo(path()).isSymLink() && QFileInfo(middle).isSymLink()) << "the links stay";
    EXPECT_NE(inode(target), before) << "replaced by a rename, not rewritten in place";
    const QJsonObject written = QJsonDocument::fromJson(readFile(target)).object();
    EXPECT_EQ(written.value("history.limit"), 3);
    // A key that the store was never asked about must survive the rewrite of the whole file.
    EXPECT_EQ(written.value("someday.setting"), "kept");
    // Hidden files are counted as well, since a temporary file may have a name that starts with a
    // dot.
    EXPECT_TRUE(QDir(dotfiles.filePath("kelvra")).entryList(QDir::Files | QDir::Hidden).size() == 1)
        << "no temporary file left";
    EXPECT_EQ(open()->integerForKey("history.limit"), 3);
}

TEST(JsonFileUserDefaults, TheStandardFileLivesInTheConfigFolder)
{
    // The path is worked out from the variable as it stands at the call, and only the text is
    // compared, so the folder need not exist.
    const test::EnvironmentGuard config("XDG_CONFIG_HOME", "/tmp/kelvra-config-test");
    EXPECT_EQ(JsonFileUserDefaults::standardFilePath(), "/tmp/kelvra-config-test/kelvra/settings.json");
}
