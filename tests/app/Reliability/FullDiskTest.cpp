// Every writer of kelvra on a full disk: the old bytes stay, the failure is
// reported with the system's reason, and nothing good is deleted.
//
// Under scripts/lib/on-full-disk (CTest's app.FullDiskOnTmpfs, as root) the
// disk is a real 1 MB tmpfs filled to the last byte; elsewhere the writes go
// through calls that fail as a full disk's do.
#include "app/Editor/Export/FileSaver.h"
#include "app/History/HistoryStore.h"
#include "platform/UserDefaults/JsonFileUserDefaults.h"
#include "support/AtomicFile.h"

#include "tests/support/FileContents.h"
#include "tests/support/LogCatcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>
#include <mutex>

using namespace kelvra;

using test::namesIn;
using test::readFile;
using test::writePlain;

namespace {

QImage picture(QColor colour)
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

class FullDisk : public testing::Test {
protected:
    void SetUp() override
    {
        const QString tmpfs = qEnvironmentVariable("KELVRA_FULL_DISK");
        if (tmpfs.isEmpty()) {
            m_temporary = std::make_unique<QTemporaryDir>();
            m_root = m_temporary->path();
        } else {
            m_root = tmpfs + u'/' + QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
            ASSERT_TRUE(QDir().mkpath(m_root));
        }
    }

    void TearDown() override
    {
        release();
        if (!m_temporary)
            QDir(m_root).removeRecursively();
    }

    bool onTmpfs() const { return !m_temporary; }
    QString path(const QString& name) const { return m_root + u'/' + name; }

    // Takes every free byte of the tmpfs; with an acted-out disk there is
    // nothing to take.
    void fill()
    {
        if (!onTmpfs())
            return;
        QFile filler(m_root + QStringLiteral("/../filler-") + QString::number(qintptr(this)));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        m_filler = filler.fileName();
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {}
        // The last partial page, byte by byte.
        while (filler.write("f", 1) == 1 && filler.flush()) {}
    }

    void release()
    {
        if (!m_filler.isEmpty())
            QFile::remove(m_filler);
        m_filler.clear();
    }

    // The calls files are written through: the system's on the tmpfs, ones
    // that fail with ENOSPC otherwise.
    DiskCalls disk() const
    {
        DiskCalls calls = DiskCalls::system();
        if (!onTmpfs())
            calls.write = [](int, const void*, size_t) -> ssize_t {
                errno = ENOSPC;
                return -1;
            };
        return calls;
    }

private:
    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_root;
    QString m_filler;
};

const char* const noSpace = "No space left on device";

} // namespace

TEST_F(FullDisk, SettingsKeepTheirFileAndTheirValues)
{
    const QString file = path("kelvra/settings.json");
    const QByteArray old = QByteArray("{\n    \"history.limit\": 20,\n    \"note\": \"") + QByteArray(70'000, 'n') +
                           "\"\n}\n";
    writePlain(file, old);
    fill();
    QStringList problems;
    std::mutex mutex;
    JsonFileUserDefaults defaults(
        file,
        [&](const QString& problem) {
            const std::lock_guard lock(mutex);
            problems << problem;
        },
        disk());
    defaults.setObject(5, "history.limit");
    defaults.flush();
    EXPECT_EQ(readFile(file), old) << "not one byte of the old file is lost";
    EXPECT_EQ(namesIn(path("kelvra")), QStringList{"settings.json"});
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(noSpace)) << problems[0].toStdString();
    EXPECT_EQ(defaults.integerForKey("history.limit"), 5) << "the change is kept in memory";
}

TEST_F(FullDisk, ASaveToTheDefaultFolderFailsWithTheReasonAndLeavesNoFile)
{
    writePlain(path("Desktop/kept.png"), "an earlier capture");
    fill();
    const SaveSettings settings{path("Desktop"), ImageFormat::png, defaultJpegQuality};
    try {
        FileSaver::saveToDefaultLocation(picture(Qt::red), 1, settings, encodeForExport, QDateTime::currentDateTime(),
                                         disk());
        ADD_FAILURE() << "a save on a full disk reported success";
    } catch (const FileSaveError& error) {
        EXPECT_TRUE(error.reason().contains(noSpace)) << error.reason().toStdString();
    }
    EXPECT_EQ(namesIn(path("Desktop")), QStringList{"kept.png"});
    EXPECT_EQ(readFile(path("Desktop/kept.png")), "an earlier capture");
}

TEST_F(FullDisk, SaveAsOverAnExistingFileKeepsIt)
{
    class ChosenPath final : public SavePanel {
    public:
        explicit ChosenPath(QString path) : m_path(std::move(path)) {}
        void run(const SavePanelRequest&, QWidget*, Completion done) override { done(m_path); }

    private:
        QString m_path;
    };
    const QString target = path("Pictures/chart.png");
    const QByteArray old = QByteArray("the user's chart ") + QByteArray(20'000, 'c');
    writePlain(target, old);
    fill();
    test::LogCatcher log;
    ChosenPath panel(target);
    std::optional<SaveAsResult> saved;
    FileSaver::saveAs(
        picture(Qt::blue), 1, SaveSettings{path("Pictures"), ImageFormat::png, defaultJpegQuality}, nullptr, panel,
        [&](const SaveAsResult& result) { saved = result; }, encodeForExport, disk());
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->file) << "a failed save is no success";
    EXPECT_TRUE(saved->failure.contains(noSpace)) << "and says why";
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(namesIn(path("Pictures")), QStringList{"chart.png"});
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].message.startsWith("save failed: ")) << lines[0].message.toStdString();
    EXPECT_TRUE(lines[0].message.contains(noSpace)) << lines[0].message.toStdString();
}

TEST_F(FullDisk, AHistoryAtItsLimitRecordsNothingAndDeletesNothing)
{
    const QString folder = path("History");
    qint64 now = 1'700'000'000'000;
    const auto clock = [&] { return QDateTime::fromMSecsSinceEpoch(now++, Qt::UTC); };
    {
        HistoryStore store(2, folder, ImageExporter::encodePng, clock);
        store.add(picture(Qt::red), 2);
        store.add(picture(Qt::green), 2);
    } // waits for both and records them
    const QStringList before = namesIn(folder);
    ASSERT_EQ(before.size(), 3); // two PNGs and the index
    QMap<QString, QByteArray> bytes;
    for (const QString& name : before)
        bytes[name] = readFile(folder + u'/' + name);
    fill();
    test::LogCatcher log;
    {
        HistoryStore store(2, folder, ImageExporter::encodePng, clock, disk());
        store.add(picture(Qt::blue), 2);
    }
    EXPECT_EQ(namesIn(folder), before) << "nothing trimmed, nothing half-written";
    for (const QString& name : before)
        EXPECT_EQ(readFile(folder + u'/' + name), bytes[name]) << name.toStdString();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].message.contains("history write failed")) << lines[0].message.toStdString();
    EXPECT_TRUE(lines[0].message.contains(noSpace)) << lines[0].message.toStdString();
    release();
    EXPECT_EQ(HistoryStore(2, folder).records().size(), 2);
}
