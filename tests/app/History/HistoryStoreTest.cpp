/*
 * Runs HistoryStore against a real temporary folder and compares what it reports, through
 * records() and entries(), with the PNG files and index.json on disk. The tests move the clock by
 * hand, which makes file names predictable, as a capture is named after its time in milliseconds.
 * Since add returns before the capture is recorded, a test either waits for the record or destroys
 * the store, which finishes the pending work. Opening another store on the same folder then shows
 * what was really saved, and how damaged, foreign or leftover files are treated.
 */
#include "app/History/HistoryStore.h"

#include "tests/support/EnvironmentGuard.h"
#include "tests/support/LogCatcher.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace kelvra;

namespace {

// 1 March 2025 12:00:00 UTC.
constexpr qint64 startMilliseconds = 1'740'830'400'000;

// A single colour makes the pixel at (0, 0) enough to tell which capture a file holds.
QImage solidImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A file that cannot be opened reads as empty bytes, so a missing file and an empty one look the
// same to the caller.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. ASSERT_TRUE needs a function returning void and leaves only
// this helper: the test is marked as failed but goes on with its next line.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Hidden files are not listed, so temporary files whose names start with a dot do not count as
// captures here.
QStringList pngFiles(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

// A history in a temporary folder with a clock the test moves.
class HistoryStoreTest : public testing::Test {
protected:
    std::unique_ptr<HistoryStore> makeStore(int limit, EncodePng encodePng = ImageExporter::encodePng)
    {
        // The clock reads now at each call, so a test can move time under an open store. It holds
        // a pointer to the fixture, which therefore has to outlive the store; the tests keep their
        // stores as locals for that.
        return std::make_unique<HistoryStore>(limit, historyDir(), std::move(encodePng),
                                              [this] { return QDateTime::fromMSecsSinceEpoch(now, Qt::UTC); });
    }
    // Two levels below the temporary root and not created here, so a test that adds a capture
    // without calling mkpath also relies on the store to create the folder.
    QString historyDir() const { return root.filePath(QStringLiteral("Kelvra/History")); }
    QString historyFile(const QString& name) const { return historyDir() + u'/' + name; }

    // Adds one capture and waits until it is recorded.
    void addAndWait(HistoryStore& store, const QImage& image, double scale = 2)
    {
        const qsizetype before = store.records().size();
        // The count alone is not enough to see an addition: at the limit, a store of 20 still has
        // 20 afterwards. The name of the first record changes then, as the newest comes first.
        const QString newest = store.records().isEmpty() ? QString() : store.records().first().file;
        store.add(image, scale);
        ASSERT_TRUE(test::waitUntil([&] {
            return !store.records().isEmpty() &&
                   (store.records().size() > before || store.records().first().file != newest);
        }));
    }

    QTemporaryDir root;
    qint64 now = startMilliseconds;
};

} // namespace

TEST_F(HistoryStoreTest, TrimmingAtTheLimitDeletesExactlyTheOldestFile)
{
    auto store = makeStore(20);
    for (int i = 0; i < 20; ++i) {
        addAndWait(*store, solidImage(8, 8, QColor::fromHsv(i * 15, 200, 200)));
        // One second between captures gives each its own name and date, which the strictly
        // descending order checked at the end depends on.
        now += 1000;
    }
    const QStringList before = pngFiles(historyDir());
    ASSERT_EQ(before.size(), 20);
    const QString oldest = store->records().last().file;
    EXPECT_EQ(oldest, QString::number(startMilliseconds) + ".png");

    addAndWait(*store, solidImage(8, 8, Qt::black));

    QStringList after = pngFiles(historyDir());
    EXPECT_EQ(after.size(), 20);
    EXPECT_FALSE(after.contains(oldest));
    // Without the new capture on one side and the oldest on the other, the same 19 names have to
    // remain, which shows that no other file was touched.
    after.removeOne(store->records().first().file);
    QStringList keptOld = before;
    keptOld.removeOne(oldest);
    EXPECT_EQ(after, keptOld);

    // The index on disk holds the same 20 records, newest first.
    const auto index = HistoryStore::decodeIndex(readFile(store->indexPath()));
    ASSERT_TRUE(index);
    EXPECT_EQ(*index, store->records());
    for (qsizetype i = 1; i < index->size(); ++i)
        EXPECT_GT((*index)[i - 1].date, (*index)[i].date);
}

TEST_F(HistoryStoreTest, ALowerLimitTakesEffectAtTheNextAddition)
{
    auto store = makeStore(5);
    for (int i = 0; i < 5; ++i) {
        addAndWait(*store, solidImage(4, 4, Qt::red));
        now += 10;
    }
    // A limit of 0 is raised to 1. The five records stay until the next addition, which then trims
    // six captures down to one, on disk as well.
    store->setLimit(0);
    EXPECT_EQ(store->limit(), 1);
    EXPECT_EQ(store->records().size(), 5);
    addAndWait(*store, solidImage(4, 4, Qt::blue));
    EXPECT_EQ(store->records().size(), 1);
    EXPECT_EQ(pngFiles(historyDir()), QStringList{store->records().first().file});
}

TEST_F(HistoryStoreTest, CapturesInTheSameMillisecondKeepBothImages)
{
    auto store = makeStore(20);
    // A file nobody lists already holds the next millisecond's name.
    QDir().mkpath(historyDir());
    // The clock stands still, so both captures ask for the same name. The first gets it, the
    // second finds the following millisecond taken by this file and moves on to startMilliseconds
    // + 2.
    const QString stray = QString::number(startMilliseconds + 1) + ".png";
    writeFile(historyFile(stray), "not ours");

    store->add(solidImage(4, 4, Qt::red), 1);
    store->add(solidImage(4, 4, Qt::green), 2);
    ASSERT_TRUE(test::waitUntil([&] { return store->records().size() == 2; }));

    QStringList files;
    for (const HistoryStore::Record& record : store->records())
        files << record.file;
    files.sort();
    EXPECT_EQ(files, (QStringList{QString::number(startMilliseconds) + ".png",
                                  QString::number(startMilliseconds + 2) + ".png"}));
    EXPECT_EQ(readFile(historyFile(stray)), "not ours");
    // Two captures written over each other would leave a single colour in the set, so two colours
    // prove that both images survived.
    QSet<QRgb> colours;
    for (const QString& file : files)
        colours.insert(QImage(historyFile(file)).pixel(0, 0));
    EXPECT_EQ(colours, (QSet<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 0)}));
}

TEST_F(HistoryStoreTest, ANewCaptureIsListedOnlyOnceItsFileIsWritten)
{
    auto store = makeStore(20);
    store->add(solidImage(1000, 200, Qt::darkCyan), 2);
    // Checked straight after add, with no wait: an entry that appeared already would point to a
    // picture that may not be complete on disk.
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_TRUE(store->records().isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return !store->entries().isEmpty(); }));

    const HistoryEntry entry = store->entries().first();
    EXPECT_EQ(entry.url, QUrl::fromLocalFile(historyFile(QString::number(startMilliseconds) + ".png")));
    EXPECT_EQ(entry.scale, 2);
    EXPECT_EQ(entry.title, HistoryStore::title(QDateTime::fromMSecsSinceEpoch(startMilliseconds, Qt::UTC)));
    ASSERT_TRUE(entry.thumbnail);
    // Drawn at 48 x 32 points whatever the capture's proportions.
    EXPECT_EQ(entry.thumbnail->deviceIndependentSize(), QSizeF(48, 32));
    EXPECT_EQ(QImage(entry.url.toLocalFile()).size(), QSize(1000, 200));
}

TEST_F(HistoryStoreTest, AnImageThatCannotBeEncodedIsNotKept)
{
    // An encoder that returns nothing stands for a failed encoding. Neither a PNG nor an index may
    // result, so the next start finds no trace of the capture.
    auto store = makeStore(20, [](const QImage&, double) { return std::optional<QByteArray>(); });
    store->add(solidImage(4, 4, Qt::red), 2);
    store.reset(); // waits for the background task
    EXPECT_TRUE(pngFiles(historyDir()).isEmpty());
    EXPECT_FALSE(QFile::exists(historyDir() + "/index.json"));
}

TEST_F(HistoryStoreTest, QuittingRightAfterACaptureStillRecordsIt)
{
    auto store = makeStore(20);
    store->add(solidImage(4, 4, Qt::red), 3);
    // There is no wait before this: destroying the store has to finish the write and the record,
    // and the second store knows only what reached the disk.
    store.reset();
    const auto reopened = makeStore(20);
    ASSERT_EQ(reopened->records().size(), 1);
    EXPECT_EQ(reopened->records().first().scale, 3);
    EXPECT_EQ(reopened->entries().size(), 1);
}

TEST_F(HistoryStoreTest, ScaleIsMatchedByFileNameOnly)
{
    auto store = makeStore(20);
    addAndWait(*store, solidImage(4, 4, Qt::red), 3);
    const QString file = store->records().first().file;
    // Only the last part of the path is compared, so a file of the same name in another folder
    // gets the scale 3 too, and an unknown name gets the fallback.
    EXPECT_EQ(store->scale(QUrl::fromLocalFile(historyFile(file))), 3);
    EXPECT_EQ(store->scale(QUrl::fromLocalFile("/somewhere/else/" + file)), 3);
    EXPECT_EQ(store->scale(QUrl::fromLocalFile("/somewhere/else/other.png")), HistoryStore::fallbackScale);
}

TEST_F(HistoryStoreTest, EntriesSkipMissingFilesButKeepTheirRecords)
{
    auto store = makeStore(20);
    addAndWait(*store, solidImage(4, 4, Qt::red));
    now += 5;
    addAndWait(*store, solidImage(4, 4, Qt::blue));
    // The last record is the older, red capture. entries() looks for the files when it is called,
    // so the loss shows at once there, while records() still counts two.
    ASSERT_TRUE(QFile::remove(historyFile(store->records().last().file)));
    EXPECT_EQ(store->entries().size(), 1);
    EXPECT_EQ(store->records().size(), 2);
}

TEST_F(HistoryStoreTest, ThumbnailsAreDecodedOncePerVersionOfAFile)
{
    {
        // Written by a store of its own that is gone before the next one opens, so the thumbnail
        // checked below comes from reading the file and not from the capture in memory.
        auto writer = makeStore(20);
        addAndWait(*writer, solidImage(300, 200, Qt::red));
    }
    auto store = makeStore(20);
    ASSERT_EQ(store->entries().size(), 1);
    ASSERT_TRUE(store->entries().first().thumbnail);
    const QString path = historyFile(store->records().first().file);

    // Same size and time, other bytes: the menu shows the kept thumbnail
    // without reading the file again.
    const QDateTime modified = QFileInfo(path).lastModified();
    const qint64 size = QFileInfo(path).size();
    writeFile(path, QByteArray(size, 'x'));
    {
        // The time is put back only after the write is finished and the file closed, as writing
        // sets a new one. Size and time then match the kept thumbnail although the bytes are no
        // picture.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(store->entries().first().thumbnail);

    // A changed file is read again (and now is no image).
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified.addSecs(60), QFileDevice::FileModificationTime));
    }
    // Only the time differs now, by 60 seconds, and that is enough for a new read. The entry
    // stays, without a thumbnail.
    const QList<HistoryEntry> entries = store->entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_FALSE(entries.first().thumbnail);
}

TEST_F(HistoryStoreTest, AnUnreadableIndexKeepsEveryPngAndRebuildsTheRecords)
{
    // In turn: no text, JSON cut off in the middle, an object in place of the array, a record
    // lacking a key, a file name that is a number, and a number too large for a double.
    const QByteArray brokenIndexes[] = {
        "",
        "[{\"file\":\"1.png\",\"sca",
        "{\"file\":\"1.png\",\"scale\":2,\"date\":1}",
        // One object without "scale" spoils the whole index.
        "[{\"file\":\"1740830400000.png\",\"scale\":2,\"date\":762609600},{\"file\":\"x.png\",\"date\":1}]",
        "[{\"file\":7,\"scale\":2,\"date\":1}]",
        "[1e999]",
    };
    for (const QByteArray& broken : brokenIndexes) {
        SCOPED_TRACE(broken.toStdString());
        QDir(historyDir()).removeRecursively();
        QDir().mkpath(historyDir());
        // Deliberately out of order, so that the newest-first list has to come from sorting by
        // time.
        const QStringList captures{"1740830400000.png", "1740830500000.png", "1740830450000.png"};
        for (const QString& name : captures)
            solidImage(4, 4, Qt::red).save(historyFile(name));
        writeFile(historyFile("notes.png"), "a file the history did not write");
        writeFile(historyFile("index.json"), broken);

        // 1000 seconds after the start, while the newest capture above is at 100 seconds, so the
        // capture added below is the latest and its name is free.
        now = startMilliseconds + 1'000'000;
        auto store = makeStore(20);
        QStringList listed;
        for (const HistoryStore::Record& record : store->records()) {
            listed << record.file;
            EXPECT_EQ(record.scale, HistoryStore::fallbackScale);
            // With the index unreadable, the date is recovered from the name: the digits before
            // .png are the milliseconds.
            EXPECT_EQ(record.date.toMSecsSinceEpoch(), record.file.chopped(4).toLongLong());
        }
        EXPECT_EQ(listed, (QStringList{"1740830500000.png", "1740830450000.png", "1740830400000.png"}));

        addAndWait(*store, solidImage(4, 4, Qt::blue));
        // Three old captures, the new one and notes.png make five files. The index lists four,
        // since a name that is not a time is neither adopted nor deleted.
        EXPECT_EQ(pngFiles(historyDir()).size(), 5);
        const auto rewritten = HistoryStore::decodeIndex(readFile(store->indexPath()));
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(rewritten->size(), 4);
    }
}

// An index written by an older version, dates in seconds since 2001: read
// whole at start, and written back at once with ISO 8601 times.
TEST_F(HistoryStoreTest, AnIndexOfTheOlderFormIsReadAndRewrittenWithIsoTimes)
{
    QDir().mkpath(historyDir());
    for (const char* name : {"1740830400000.png", "1740830500000.png"})
        solidImage(4, 4, Qt::red).save(historyFile(name));
    // 2001 began 978307200 seconds after 1970, so 762523200 here is 1740830400 there, 12:00:00 on
    // 1 March 2025; the other record is 100 seconds later, 12:01:40.
    writeFile(historyFile("index.json"), "[{\"file\":\"1740830500000.png\",\"scale\":1.5,\"date\":762523300},"
                                         "{\"file\":\"1740830400000.png\",\"scale\":3,\"date\":762523200}]");
    auto store = makeStore(20);
    ASSERT_EQ(store->records().size(), 2);
    EXPECT_EQ(store->records()[0].scale, 1.5);
    EXPECT_EQ(store->records()[1].date, QDateTime::fromMSecsSinceEpoch(1'740'830'400'000, Qt::UTC));
    EXPECT_EQ(readFile(store->indexPath()),
              "[{\"date\":\"2025-03-01T12:01:40.000Z\",\"file\":\"1740830500000.png\",\"scale\":1.5},"
              "{\"date\":\"2025-03-01T12:00:00.000Z\",\"file\":\"1740830400000.png\",\"scale\":3}]");
}

TEST_F(HistoryStoreTest, IndexEntriesNamingAnythingButAPlainFileInTheFolderTouchNothing)
{
    QDir().mkpath(historyDir());
    const QString outside = root.filePath("outside.png");
    solidImage(4, 4, Qt::red).save(outside);
    QDir().mkpath(historyDir() + "/sub");
    const QString inner = historyDir() + "/sub/inner.png";
    solidImage(4, 4, Qt::red).save(inner);
    ASSERT_TRUE(QFile::link(outside, historyFile("link.png")));
    solidImage(4, 4, Qt::red).save(historyFile("zero.png"));
    solidImage(4, 4, Qt::red).save(historyFile("good.png"));
    const QByteArray outsideBytes = readFile(outside);

    const QByteArray index = "["
                             "{\"file\":\"../../outside.png\",\"scale\":2,\"date\":1},"
                             "{\"file\":\"" +
                             outside.toUtf8() +
                             "\",\"scale\":2,\"date\":2},"
                             "{\"file\":\"sub/inner.png\",\"scale\":2,\"date\":3},"
                             "{\"file\":\"link.png\",\"scale\":2,\"date\":4},"
                             "{\"file\":\"..\",\"scale\":2,\"date\":5},"
                             "{\"file\":\"\",\"scale\":2,\"date\":6},"
                             "{\"file\":\"zero.png\",\"scale\":0,\"date\":7},"
                             "{\"file\":\"zero.png\",\"scale\":-2,\"date\":8},"
                             "{\"file\":\"good.png\",\"scale\":1.5,\"date\":9},"
                             "{\"file\":\"good.png\",\"scale\":3,\"date\":10}"
                             "]";
    // Of these ten records only good.png is accepted. The others name a path, a link, a folder or
    // nothing, or have a scale that is not above zero. Where a file is listed twice the first
    // record counts, so its scale is 1.5, although the second has the later date.
    writeFile(historyFile("index.json"), index);

    auto store = makeStore(1);
    ASSERT_EQ(store->records().size(), 1);
    EXPECT_EQ(store->records().first().file, "good.png");
    EXPECT_EQ(store->records().first().scale, 1.5);
    EXPECT_EQ(store->entries().size(), 1);
    EXPECT_EQ(store->scale(QUrl::fromLocalFile(outside)), HistoryStore::fallbackScale);

    // Trimming to a limit of 1 deletes only what the history may delete.
    addAndWait(*store, solidImage(4, 4, Qt::blue));
    now += 1;
    addAndWait(*store, solidImage(4, 4, Qt::green));
    EXPECT_EQ(readFile(outside), outsideBytes);
    EXPECT_TRUE(QFile::exists(inner));
    EXPECT_TRUE(QFileInfo(historyFile("link.png")).isSymLink());
    // A rejected record gives the store no claim to its file, so zero.png survives the trimming,
    // while good.png, properly listed, is deleted when the first new capture pushes it out.
    EXPECT_TRUE(QFile::exists(historyFile("zero.png")));
    EXPECT_FALSE(QFile::exists(historyFile("good.png")));
    EXPECT_EQ(store->records().size(), 1);
}

TEST(HistoryStoreIndex, IsCompactJsonWithIsoDatesAndReadsTheOlderSeconds)
{
    // The second date is the very start of 2001, so it reads as 0 in the older form. The first is
    // 762523200.5 there, whose fraction has to survive as 500 milliseconds.
    const QList<HistoryStore::Record> records{
        {"1740830400500.png", 2, QDateTime::fromMSecsSinceEpoch(1'740'830'400'500, Qt::UTC)},
        {"978307200000.png", 1, QDateTime::fromMSecsSinceEpoch(978'307'200'000, Qt::UTC)},
    };
    const QByteArray json = HistoryStore::encodeIndex(records);
    EXPECT_EQ(json, "[{\"date\":\"2025-03-01T12:00:00.500Z\",\"file\":\"1740830400500.png\",\"scale\":2},"
                    "{\"date\":\"2001-01-01T00:00:00.000Z\",\"file\":\"978307200000.png\",\"scale\":1}]");
    // Starts out as the opposite of the expected answer, so the test fails if decodeIndex leaves
    // it alone.
    bool olderForm = true;
    EXPECT_EQ(HistoryStore::decodeIndex(json, &olderForm), records);
    EXPECT_FALSE(olderForm);
    // The older form: seconds since 2001.
    EXPECT_EQ(HistoryStore::decodeIndex("[{\"date\":762523200.5,\"file\":\"1740830400500.png\",\"scale\":2},"
                                        "{\"date\":0,\"file\":\"978307200000.png\",\"scale\":1}]",
                                        &olderForm),
              records);
    EXPECT_TRUE(olderForm);
    // An offset other than UTC names the same instant; a text that is no
    // time makes the index unreadable, as any other bad record does.
    EXPECT_EQ(HistoryStore::decodeIndex("[{\"date\":\"2025-03-01T13:00:00.500+01:00\",\"file\":\"a.png\",\"scale\":2}]"),
              (QList<HistoryStore::Record>{{"a.png", 2, records[0].date}}));
    EXPECT_EQ(HistoryStore::decodeIndex("[{\"date\":\"yesterday\",\"file\":\"a.png\",\"scale\":2}]"), std::nullopt);
    // Keys in any order; other keys are ignored.
    EXPECT_EQ(HistoryStore::decodeIndex("[{\"scale\":2,\"extra\":true,\"date\":0,\"file\":\"a.png\"}]"),
              (QList<HistoryStore::Record>{{"a.png", 2, QDateTime::fromMSecsSinceEpoch(978'307'200'000, Qt::UTC)}}));
    // Dates far out of range do not overflow.
    const auto far = HistoryStore::decodeIndex("[{\"file\":\"a.png\",\"scale\":2,\"date\":1e300}]");
    // Only the record's survival is checked, not which date such a number ends up as.
    ASSERT_TRUE(far);
    EXPECT_EQ(far->size(), 1);
}

TEST_F(HistoryStoreTest, AnIndexThatCannotBeWrittenIsLoggedAndTheRecordsKept)
{
    QDir().mkpath(historyDir() + "/index.json"); // a folder where the file should be
    auto store = makeStore(20);
    // Created after the store is opened, so that only what the addition logs is counted below.
    const test::LogCatcher log;
    addAndWait(*store, solidImage(4, 4, Qt::red));
    EXPECT_EQ(store->records().size(), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front().type, QtCriticalMsg);
    EXPECT_EQ(log.lines().front().category, "org.kelvra.Kelvra.app");
    EXPECT_TRUE(log.lines().front().message.startsWith("history write failed: "))
        << log.lines().front().message.toStdString();
}

TEST(HistoryStoreFolder, IsKelvraHistoryInTheDataHome)
{
    // Has to be in place before defaultDirectory is called, as the expected path is this value
    // followed by /Kelvra/History.
    const test::EnvironmentGuard dataHome("XDG_DATA_HOME", "/tmp/kelvra-data-home");
    EXPECT_EQ(HistoryStore::defaultDirectory(), "/tmp/kelvra-data-home/Kelvra/History");
}

TEST_F(HistoryStoreTest, AnIndexThatIsALinkOrAPipeIsIgnoredAndNothingOutsideIsWritten)
{
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim.json");
    writeFile(victim, "precious");
    // Each case puts something other than a regular file where the index belongs. Reading
    // /dev/zero never reaches an end, and opening a pipe for reading normally blocks until a
    // writer comes, so both have to be recognised before they are read.
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> cases = {
        {"link to a file outside", [&](const QString& index) { QFile::link(victim, index); }},
        {"link to /dev/zero", [&](const QString& index) { QFile::link("/dev/zero", index); }},
        {"pipe", [&](const QString& index) { ::mkfifo(QFile::encodeName(index).constData(), 0600); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        QDir(historyDir()).removeRecursively();
        QDir().mkpath(historyDir());
        make(historyFile("index.json"));
        // Set up before the store opens, since the refusal to read the index is logged during
        // opening.
        test::LogCatcher log;
        {
            const test::Watchdog watchdog(std::string("opening a history whose index is a ") + name);
            // The block ends the store before the checks, so its background writes are done when
            // the folder is examined.
            auto store = makeStore(20);
            addAndWait(*store, solidImage(4, 4, Qt::red));
        }
        const auto lines = log.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines[0].message.contains("is not read")) << lines[0].message.toStdString();
        EXPECT_FALSE(QFileInfo(historyFile("index.json")).isSymLink()) << "the link itself is replaced";
        // The index written in place of the link or pipe is an ordinary file, from which a new
        // store gets its one record.
        EXPECT_EQ(makeStore(20)->records().size(), 1);
        now += 1000;
    }
    EXPECT_EQ(readFile(victim), "precious");
}

TEST_F(HistoryStoreTest, PicturesTheIndexDoesNotListAreAdoptedNewestFirstAndTrimmedToTheLimit)
{
    {
        auto store = makeStore(20);
        addAndWait(*store, solidImage(4, 4, Qt::red));
    }
    // Captures whose index write never happened (a kill -9 after the PNG).
    for (qint64 offset : {5000, 2000, 9000})
        writeFile(historyFile(QString::number(startMilliseconds + offset) + ".png"),
                  *ImageExporter::encodePng(solidImage(4, 4, Qt::blue), 2));
    // Four pictures meet a limit of 3: offsets 9000, 5000 and 2000 stay, and the one at 0 goes
    // although it was the only one listed. Here the trimming happens on opening, without an
    // addition, and deletes the file too.
    auto store = makeStore(3);
    QStringList files;
    for (const HistoryStore::Record& record : store->records())
        files << record.file;
    EXPECT_EQ(files, (QStringList{QString::number(startMilliseconds + 9000) + ".png",
                                  QString::number(startMilliseconds + 5000) + ".png",
                                  QString::number(startMilliseconds + 2000) + ".png"}))
        << "newest first, the oldest trimmed by the limit";
    EXPECT_EQ(pngFiles(historyDir()).size(), 3);
    EXPECT_EQ(makeStore(3)->records().size(), 3) << "the index now lists them";
}

// An index of records whose files are gone, or dated in the future (a wrong
// clock, a restored backup), alongside real captures: a new capture is
// always kept, and no real capture goes while a record without a file is
// there to go instead.
TEST_F(HistoryStoreTest, RecordsOfMissingOrFutureDatedFilesNeverPushOutARealCapture)
{
    const qint64 day = 24 * 3600 * 1000;
    // With a limit of 5 the new capture takes one place and four remain. In the first case two
    // real captures fill two of them and two of the five missing ones the rest; in the last, four
    // real captures take all four and no record without a file is kept.
    const struct {
        const char* what;
        int missingPast, missingFuture, realFuture, realPast;
        // What is left after one new capture, besides it: how many real
        // captures of before, and how many records without a file.
        int realKept, missingKept;
    } cases[] = {
        {"records of missing files fill the limit", 5, 0, 0, 2, 2, 2},
        {"future-dated records of missing files fill the limit", 0, 7, 0, 0, 0, 4},
        {"future-dated captures fill the limit", 0, 0, 5, 0, 4, 0},
        {"all of them", 2, 2, 2, 2, 4, 0},
    };
    constexpr int limit = 5;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        ASSERT_TRUE(QDir(historyDir()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(historyDir()));
        QList<HistoryStore::Record> records;
        QSet<QString> real;
        // Adds a record to the index to be written and, on request, a picture of that name. The
        // set of real names later tells the two sorts of survivors apart.
        const auto record = [&](qint64 milliseconds, bool withFile) {
            const QString file = QString::number(milliseconds) + QStringLiteral(".png");
            records.append(HistoryStore::Record{file, 2, QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC)});
            if (withFile) {
                writeFile(historyFile(file), *ImageExporter::encodePng(solidImage(4, 4, Qt::blue), 2));
                real.insert(file);
            }
        };
        // The groups are appended from the latest date to the earliest, as the index is ordered.
        // The real captures of the past are the oldest of all, so trimming by date alone would
        // remove them first.
        for (int i = 0; i < each.missingFuture; ++i)
            record(now + 300 * day - i * 1000, false);
        for (int i = 0; i < each.realFuture; ++i)
            record(now + 200 * day - i * 1000, true);
        for (int i = 0; i < each.missingPast; ++i)
            record(now - 10 * day - i * 1000, false);
        for (int i = 0; i < each.realPast; ++i)
            record(now - 20 * day - i * 1000, true);
        writeFile(historyFile(QStringLiteral("index.json")), HistoryStore::encodeIndex(records));

        auto store = makeStore(limit);
        now += 1000;
        addAndWait(*store, solidImage(4, 4, Qt::red));
        const QString newest = QString::number(now) + QStringLiteral(".png");
        ASSERT_FALSE(store->records().isEmpty());
        EXPECT_EQ(store->records().first().file, newest) << "the new capture comes first";
        EXPECT_TRUE(QFileInfo::exists(historyFile(newest)));
        const QList<HistoryEntry> entries = store->entries();
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_EQ(entries.first().url.fileName(), newest);
        int realKept = 0, missingKept = 0;
        // The first record is the new capture, already checked, so the count starts after it.
        for (const HistoryStore::Record& kept : store->records().mid(1)) {
            realKept += real.contains(kept.file);
            missingKept += !real.contains(kept.file);
        }
        EXPECT_EQ(realKept, each.realKept);
        EXPECT_EQ(missingKept, each.missingKept);
        EXPECT_EQ(pngFiles(historyDir()).size(), 1 + each.realKept) << "only trimmed captures' files are deleted";

        // A second capture at a limit of 1 keeps it alone.
        store->setLimit(1);
        now += 1000;
        addAndWait(*store, solidImage(4, 4, Qt::green));
        ASSERT_EQ(store->records().size(), 1);
        EXPECT_EQ(store->records().first().file, QString::number(now) + QStringLiteral(".png"));
        EXPECT_EQ(pngFiles(historyDir()), QStringList{store->records().first().file});
    }
}

TEST_F(HistoryStoreTest, WhatACrashLeftHiddenIsKeptWhenWholeAndRemovedOtherwise)
{
    // Where a file system cannot write a file without a name, a kill between
    // writing and naming leaves ".NAME.tmp-XXXX" files in the folder.
    QDir().mkpath(historyDir());
    const QByteArray png = *ImageExporter::encodePng(solidImage(4, 4, Qt::blue), 2);
    const QString whole = QString::number(startMilliseconds + 1000) + ".png";
    const QString taken = QString::number(startMilliseconds + 2000) + ".png";
    writeFile(historyFile("." + whole + ".tmp-a1"), png);
    // A PNG ends with a 12-byte closing chunk, so without its last 12 bytes this one is
    // recognisably incomplete.
    writeFile(historyFile("." + QString::number(startMilliseconds + 3000) + ".png.tmp-b2"), png.left(png.size() - 12));
    writeFile(historyFile(taken), png);
    // Red, while the file already bearing the name is blue: if the leftover were moved over it,
    // the bytes compared below would differ.
    writeFile(historyFile("." + taken + ".tmp-c3"), *ImageExporter::encodePng(solidImage(4, 4, Qt::red), 2));
    writeFile(historyFile(".index.json.tmp-d4"), "[");
    writeFile(root.filePath("outside.png"), png);
    // Named like a leftover but a link to a picture outside the folder, so following it would
    // adopt or alter a foreign file.
    ASSERT_TRUE(QFile::link(root.filePath("outside.png"), historyFile(".9.png.tmp-e5")));

    auto store = makeStore(20);
    QStringList files;
    for (const HistoryStore::Record& record : store->records())
        files << record.file;
    EXPECT_EQ(files, (QStringList{taken, whole})) << "the whole picture is adopted; the cut one is not";
    EXPECT_EQ(readFile(historyFile(taken)), png) << "a name taken meanwhile keeps its file";
    // The Hidden filter is needed to see names that start with a dot; without it a leftover
    // temporary file would go unnoticed.
    QStringList names = QDir(historyDir()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    names.removeAll(QStringLiteral("index.json"));
    EXPECT_EQ(names, (QStringList{".9.png.tmp-e5", whole, taken}))
        << "every hidden temporary is gone but a link, which is never followed nor removed";
    EXPECT_EQ(readFile(root.filePath("outside.png")), png);
}
