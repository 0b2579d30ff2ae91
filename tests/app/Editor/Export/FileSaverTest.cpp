/*
 * Checks that pictures are written to disk correctly, both by a direct save into a folder and by a
 * save-as that asks a panel for the path. The tests write into temporary directories and then read
 * back names, formats and pixels. A fixed time makes the file names predictable, a recording
 * encoder shows what the saver asked for while still producing real bytes, and a fake panel stands
 * in for the user's answer. Failures are provoked with unusable paths or a failing encoder, and
 * the disk is then searched for leftovers. The last tests cover reading the settings and clearing
 * out stale temporaries.
 */
#include "app/Editor/Export/FileSaver.h"

#include "app/Settings/SettingsStore.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include "tests/support/FakeSavePanel.h"
#include "tests/support/LogCatcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

using namespace kelvra;

namespace {

QImage redImage()
{
    // A new QImage has uninitialised pixels, so the fill is needed before anything reads them.
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened gives the same empty result as an empty file, so a caller that
    // needs to tell them apart must check that the file exists.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesUnder(const QString& dir)
{
    QStringList files;
    // Hidden and system files are included so that a leftover temporary with a leading dot shows
    // up in the list. Directories are walked but not listed.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order, so the list is sorted before it is compared.
    files.sort();
    return files;
}

// An encoder that notes what it was asked for and answers with the real one.
struct RecordingEncoder {
    // The returned function keeps a pointer to this recorder, so the recorder must stay in place
    // and outlive every call to it.
    EncodeImage encoder()
    {
        return [this](const QImage& image, double scale, ImageFormat format, double quality) {
            // The values follow the member order of Call, not the parameter order. Scale and
            // quality are both double, so swapping them would still compile.
            calls.push_back({format, quality, scale});
            return encodeForExport(image, scale, format, quality);
        };
    }
    struct Call {
        ImageFormat format;
        double quality;
        double scale;
    };
    std::vector<Call> calls;
};

using test::FakeSavePanel;

// Single-digit parts show the zero padding: 14:05:09 has to appear as 14.05.09 in the name.
const QDateTime march3 = QDateTime(QDate(2025, 3, 3), QTime(14, 5, 9), Qt::LocalTime);

} // namespace

TEST(FileSaver, DefaultFilenameIsTheDateWithTheFormatsExtension)
{
    EXPECT_EQ(FileSaver::defaultFilename(ImageFormat::png, march3), "Kelvra 2025-03-03 at 14.05.09.png");
    EXPECT_EQ(FileSaver::defaultFilename(ImageFormat::jpeg, march3), "Kelvra 2025-03-03 at 14.05.09.jpg");
    // A 24-hour clock whatever the locale.
    const QDateTime evening(QDate(2025, 12, 31), QTime(23, 59, 59), Qt::LocalTime);
    EXPECT_EQ(FileSaver::defaultFilename(ImageFormat::png, evening), "Kelvra 2025-12-31 at 23.59.59.png");
}

TEST(FileSaver, TheExtensionChoosesTheFormat)
{
    // Case is ignored and only the last extension of the last path part counts, so "a.jpg.png" and
    // "/x.jpg/a.png" are both PNG. An unknown or missing extension falls back to PNG.
    const std::pair<const char*, ImageFormat> cases[] = {
        {"a.jpg", ImageFormat::jpeg},     {"a.JPG", ImageFormat::jpeg},    {"a.jpeg", ImageFormat::jpeg},
        {"a.JpEg", ImageFormat::jpeg},    {"a.png", ImageFormat::png},     {"a.gif", ImageFormat::png},
        {"a", ImageFormat::png},          {"a.jpg.png", ImageFormat::png}, {"/x.jpg/a.png", ImageFormat::png},
        {"a.png.jpg", ImageFormat::jpeg},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(FileSaver::formatForPath(path), format) << path;
}

TEST(FileSaver, SavesToAFolderItCreatesWithItsParents)
{
    QTemporaryDir root;
    // None of the three levels exists yet, so the save has to create them all.
    const QString folder = root.filePath("a/b/c");
    RecordingEncoder encoder;
    const QUrl url =
        FileSaver::saveToDefaultLocation(redImage(), 2, {folder, ImageFormat::png, 0.5}, encoder.encoder(), march3);
    EXPECT_EQ(url, QUrl::fromLocalFile(folder + "/Kelvra 2025-03-03 at 14.05.09.png"));
    EXPECT_EQ(QImageReader(url.toLocalFile()).format(), "png");
    // The search starts at the root, not at the target folder, so a stray file on any level would
    // fail the comparison.
    EXPECT_EQ(filesUnder(root.path()), QStringList{url.toLocalFile()});
    ASSERT_EQ(encoder.calls.size(), 1u);
    EXPECT_EQ(encoder.calls[0].scale, 2);
}

TEST(FileSaver, JpegSettingsWriteAJpegAtTheStoredQuality)
{
    QTemporaryDir root;
    RecordingEncoder encoder;
    const QUrl url = FileSaver::saveToDefaultLocation(redImage(), 1, {root.path(), ImageFormat::jpeg, 0.42},
                                                      encoder.encoder(), march3);
    EXPECT_TRUE(url.toLocalFile().endsWith("14.05.09.jpg"));
    EXPECT_EQ(QImageReader(url.toLocalFile()).format(), "jpeg");
    ASSERT_EQ(encoder.calls.size(), 1u);
    // Format and quality must reach the encoder exactly as stored. The quality is only handed on,
    // never calculated with, so comparing doubles for equality works.
    EXPECT_EQ(encoder.calls[0].format, ImageFormat::jpeg);
    EXPECT_EQ(encoder.calls[0].quality, 0.42);
}

TEST(FileSaver, SavesWithinOneSecondKeepEveryImage)
{
    QTemporaryDir root;
    const SaveSettings settings{root.path(), ImageFormat::png, 0.9};
    QStringList names;
    // The same time is passed for each colour, so all three saves want the same name. The later
    // ones get " 2" and " 3" before the extension.
    for (QColor color : {Qt::red, Qt::green, Qt::blue}) {
        QImage image = redImage();
        image.fill(color);
        names << FileSaver::saveToDefaultLocation(image, 1, settings, encodeForExport, march3).fileName();
    }
    EXPECT_EQ(names, (QStringList{"Kelvra 2025-03-03 at 14.05.09.png", "Kelvra 2025-03-03 at 14.05.09 2.png",
                                  "Kelvra 2025-03-03 at 14.05.09 3.png"}));
    // Names alone would not show an overwritten picture, so the pixels are checked too. PNG is
    // lossless, which allows an exact match.
    EXPECT_EQ(QImage(root.filePath(names[0])).pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(QImage(root.filePath(names[1])).pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(QImage(root.filePath(names[2])).pixel(0, 0), qRgb(0, 0, 255));
}

// Tests run as root, for whom permission bits stop no write; a folder that
// cannot be made (a regular file stands in its place or its parent's) is
// what makes the save fail here.
TEST(FileSaver, AFolderThatCannotBeMadeThrowsAndWritesNothing)
{
    QTemporaryDir root;
    QFile blocker(root.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The blocking file is in turn the folder itself, its parent and its grandparent, so creation
    // fails at different depths.
    for (const QString& folder : {root.filePath("file"), root.filePath("file/sub"), root.filePath("file/a/b")}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_THROW(
            FileSaver::saveToDefaultLocation(redImage(), 1, {folder, ImageFormat::png, 0.9}, encodeForExport, march3),
            FileSaveError);
        // The blocker must survive as the only file, and still be empty, so a failed save neither
        // replaces it nor writes into it.
        EXPECT_EQ(filesUnder(root.path()), QStringList{root.filePath("file")});
        EXPECT_TRUE(readFile(root.filePath("file")).isEmpty());
    }
}

TEST(FileSaver, AnImageThatCannotBeEncodedThrowsAndWritesNothing)
{
    QTemporaryDir root;
    // An empty optional is how an encoder reports that it could not encode.
    const auto failing = [](const QImage&, double, ImageFormat, double) { return std::optional<QByteArray>(); };
    EXPECT_THROW(FileSaver::saveToDefaultLocation(redImage(), 1, {root.path(), ImageFormat::png, 0.9}, failing),
                 FileSaveError);
    // The folder is usable here, so an empty listing shows that no zero-length or temporary file
    // was left behind.
    EXPECT_TRUE(filesUnder(root.path()).isEmpty());
}

// Runs a save-as whose panel answers at once; the completions it received.
std::vector<SaveAsResult> saveAsAnswering(std::optional<QString> answer, const QString& saveDirectory,
                                          FakeSavePanel* panelSeen = nullptr)
{
    FakeSavePanel panel(std::move(answer));
    std::vector<SaveAsResult> completions;
    // The callback captures a local vector by reference, so it must run before this function
    // returns. That holds because the panel answers at once.
    FileSaver::saveAs(redImage(), 2, {saveDirectory, ImageFormat::png, 0.9}, nullptr, panel,
                      [&](const SaveAsResult& result) { completions.push_back(result); });
    // The panel is local, so its recorded requests are copied out before it is destroyed.
    if (panelSeen)
        *panelSeen = panel;
    return completions;
}

TEST(FileSaver, SaveAsWritesWhereTheUserChoseInTheFormatOfTheTypedExtension)
{
    QTemporaryDir root;
    const QString chosen = root.filePath("Shot.JPEG");
    // The answer given here is never used, since the whole object is overwritten by the panel that
    // was really asked.
    FakeSavePanel panel(std::nullopt);
    const auto completions = saveAsAnswering(chosen, root.filePath("defaults"), &panel);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0], (SaveAsResult{QUrl::fromLocalFile(chosen), {}}));
    // The settings ask for PNG, but the typed ".JPEG" wins. The suggested name, checked below,
    // still ends in ".png" because it comes from the settings.
    EXPECT_EQ(QImageReader(chosen).format(), "jpeg");
    ASSERT_EQ(panel.requests.size(), 1u);
    EXPECT_EQ(panel.requests[0].directory, root.filePath("defaults"));
    EXPECT_TRUE(panel.requests[0].fileName.startsWith("Kelvra "));
    EXPECT_TRUE(panel.requests[0].fileName.endsWith(".png"));
}

TEST(FileSaver, SaveAsCancelledCallsBackOnceWithNothingAndWritesNothing)
{
    QTemporaryDir root;
    const test::LogCatcher log;
    // Cancelling is not a failure: the result carries neither a file nor a reason, and nothing is
    // logged.
    EXPECT_EQ(saveAsAnswering(std::nullopt, root.path()), std::vector<SaveAsResult>{SaveAsResult{}});
    EXPECT_TRUE(filesUnder(root.path()).isEmpty());
    EXPECT_TRUE(log.lines().empty());
}

TEST(FileSaver, SaveAsThatCannotWriteLogsAndCallsBackWithTheReason)
{
    QTemporaryDir root;
    const test::LogCatcher log;
    // Unlike the save to the default folder, save-as does not create a missing parent, so this
    // path fails.
    const auto completions = saveAsAnswering(root.filePath("missing/shot.png"), root.path());
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].file);
    EXPECT_TRUE(completions[0].failed());
    EXPECT_TRUE(completions[0].failure.contains(root.filePath("missing"))) << completions[0].failure.toStdString();
    // The same reason is used twice with different prefixes: "Save failed: " in the text and "save
    // failed: " in the log.
    EXPECT_EQ(FileSaver::failureText(completions[0].failure), "Save failed: " + completions[0].failure);
    EXPECT_TRUE(filesUnder(root.path()).isEmpty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front().category, "org.kelvra.Kelvra.editor");
    EXPECT_EQ(log.lines().front().message, "save failed: " + completions[0].failure);
}

TEST(FileSaver, SaveSettingsAreReadFromTheSettingsStore)
{
    SettingsStore store(std::make_unique<MemoryUserDefaults>());
    store.setSaveDirectory("/tmp/shots");
    store.setImageFormat(ImageFormat::jpeg);
    store.setJpegQuality(0.7);
    const SaveSettings settings = SaveSettings::from(store);
    EXPECT_EQ(settings.saveDirectory, "/tmp/shots");
    EXPECT_EQ(settings.imageFormat, ImageFormat::jpeg);
    EXPECT_EQ(settings.jpegQuality, 0.7);
}

TEST(FileSaver, AtStartOnlyItsOwnHiddenTemporariesLeaveTheSaveFolder)
{
    QTemporaryDir dir;
    // The lambda returns nothing because ASSERT_TRUE needs a void function. A failed assertion
    // leaves only the lambda, not the test.
    const auto plant = [&](const QString& name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
    };
    // Both temporaries start with a dot and the program's name and have ".tmp-" after the image
    // extension. The finished picture has neither mark and must stay.
    plant(QStringLiteral(".Kelvra 2026-12-18 at 05.30.00.png.tmp-3k9x0a"));
    plant(QStringLiteral(".Kelvra 2026-12-18 at 05.30.00 2.jpg.tmp-q"));
    plant(QStringLiteral("Kelvra 2026-12-18 at 05.29.00.png"));
    plant(QStringLiteral(".report.odt.tmp-1a")); // another program's, or the user's
    EXPECT_EQ(FileSaver::removeStaleTemporaries(dir.path()), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".report.odt.tmp-1a", "Kelvra 2026-12-18 at 05.29.00.png"}));
    // A folder that does not exist counts as having nothing to remove, not as an error.
    EXPECT_EQ(FileSaver::removeStaleTemporaries(dir.filePath("missing")), 0);
}
