// Two kelvra processes saving to the same folder in the same second keep
// every image: a name is taken only where nothing has it.
#include "app/Editor/Export/FileSaver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace kelvra;

namespace {

const char* const childVariable = "KELVRA_CONCURRENT_SAVE_FOLDER";
constexpr int savesPerProcess = 40;

[[noreturn]] void saveAsChild(const QString& folder)
{
    QImage image(32, 24, QImage::Format_ARGB32_Premultiplied);
    const QDateTime sameSecond(QDate(2025, 3, 3), QTime(14, 5, 9), Qt::LocalTime);
    int saved = 0;
    for (int i = 0; i < savesPerProcess; ++i) {
        image.fill(QColor::fromHsv(i * 9, 200, 200));
        try {
            FileSaver::saveToDefaultLocation(image, 1, SaveSettings{folder, ImageFormat::png, defaultJpegQuality},
                                             encodeForExport, sameSecond);
            ++saved;
        } catch (const FileSaveError& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.reason()));
        }
    }
    std::printf("saved %d\n", saved);
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

TEST(ConcurrentSave, TwoProcessesSavingInTheSameSecondKeepEveryImage)
{
    if (qEnvironmentVariableIsSet(childVariable))
        saveAsChild(qEnvironmentVariable(childVariable));

    QTemporaryDir folder;
    QProcess children[2];
    for (QProcess& child : children) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(childVariable, folder.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ConcurrentSave.TwoProcessesSavingInTheSameSecondKeepEveryImage")});
    }
    for (QProcess& child : children) {
        ASSERT_TRUE(child.waitForFinished(120'000));
        const QByteArray output = child.readAllStandardOutput();
        EXPECT_TRUE(output.contains("saved 40\n"))
            << output.toStdString() << child.readAllStandardError().toStdString();
    }
    const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files.size(), 2 * savesPerProcess) << files.join(", ").toStdString();
    for (const QString& file : files)
        EXPECT_FALSE(QImage(folder.filePath(file)).isNull()) << file.toStdString();
}
