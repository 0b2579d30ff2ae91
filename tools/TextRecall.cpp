// Reads every screen of a folder the way the overlay's text mode copies a
// whole display (Ctrl+A) and with the tesseract command, and compares both
// with the screen's true text, word by word.
//
//   TextRecall FOLDER
//
// FOLDER holds NAME.png and NAME.txt (the true text) per screen, at one
// pixel per point. Writes NAME.kelvra.txt and NAME.command.txt beside them
// and prints per screen the words of the true text, the recall of each
// reading and kelvra's bag-of-words F1. Words are what lies between spaces,
// each counted as often as it appears. Exits 1 when on a screen kelvra's
// recall is below the command's or its F1 below 0.95, 2 when it cannot read.

#include "app/Text/TextRecognizer.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/Text/OpenMpThreadLimit.h"
#include "platform/Text/TesseractEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace kelvra;

namespace {

constexpr double leastF1 = 0.95;

QHash<QString, int> wordsOf(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QHash<QString, int> words;
    for (const QString& word : text.split(space, Qt::SkipEmptyParts))
        ++words[word];
    return words;
}

int total(const QHash<QString, int>& words)
{
    int sum = 0;
    for (const int count : words)
        sum += count;
    return sum;
}

int common(const QHash<QString, int>& truth, const QHash<QString, int>& read)
{
    int sum = 0;
    for (auto word = truth.cbegin(); word != truth.cend(); ++word)
        sum += std::min(word.value(), read.value(word.key()));
    return sum;
}

struct Score {
    double recall = 0;
    double precision = 0;
    double f1() const { return recall + precision > 0 ? 2 * recall * precision / (recall + precision) : 0; }
};

Score score(const QString& truthText, const QString& readText)
{
    const QHash<QString, int> truth = wordsOf(truthText), read = wordsOf(readText);
    const double found = common(truth, read);
    return Score{total(truth) > 0 ? found / total(truth) : 1, total(read) > 0 ? found / total(read) : 0};
}

QString readWithKelvra(const TextRecognizer& recognizer, const QImage& image)
{
    QEventLoop loop;
    std::optional<TextMap> map;
    recognizer.read(image, 1, {}, &loop, [&](TextMap result) {
        map = std::move(result);
        loop.quit();
    });
    loop.exec();
    return map ? map->text(map->allTokens(), false) : QString();
}

std::optional<QString> readWithCommand(const QString& command, const QString& picture)
{
    QProcess process;
    process.start(command, {picture, QStringLiteral("stdout"), QStringLiteral("--psm"), QStringLiteral("3")});
    if (!process.waitForFinished(600'000) || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool save(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    restartWithOpenMpThreadLimit(argv);
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: TextRecall FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString command = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (command.isEmpty()) {
        std::fprintf(stderr, "no tesseract command (Debian package tesseract-ocr)\n");
        return 2;
    }
    // English, as the command reads by default.
    RecordingPasteboard noClipboard;
    const TextRecognizer recognizer(
        std::make_shared<TextEnginePool>(TesseractEngine::factory(TesseractSetup::forLanguages({"en-US"})),
                                         TextEnginePool::defaultWorkerCount()),
        noClipboard);

    bool missed = false;
    std::printf("%-20s %6s %14s %15s %10s\n", "screen", "words", "kelvra recall", "command recall", "kelvra F1");
    for (const QString& name : folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        const QString base = name.chopped(4);
        QFile truthFile(folder.filePath(base + QStringLiteral(".txt")));
        const QImage image(folder.filePath(name));
        if (image.isNull() || !truthFile.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: no picture or no true text\n", qPrintable(base));
            return 2;
        }
        const QString truth = QString::fromUtf8(truthFile.readAll());
        const QString kelvra = readWithKelvra(recognizer, image);
        const std::optional<QString> byCommand = readWithCommand(command, folder.filePath(name));
        if (!byCommand) {
            std::fprintf(stderr, "%s: the tesseract command failed\n", qPrintable(base));
            return 2;
        }
        if (!save(folder.filePath(base + QStringLiteral(".kelvra.txt")), kelvra) ||
            !save(folder.filePath(base + QStringLiteral(".command.txt")), *byCommand)) {
            std::fprintf(stderr, "%s: cannot write the readings\n", qPrintable(base));
            return 2;
        }
        const Score ours = score(truth, kelvra), theirs = score(truth, *byCommand);
        const bool miss = ours.recall < theirs.recall || ours.f1() < leastF1;
        missed = missed || miss;
        std::printf("%-20s %6d %14.3f %15.3f %10.3f%s\n", qPrintable(base), total(wordsOf(truth)), ours.recall,
                    theirs.recall, ours.f1(), miss ? "  MISS" : "");
        std::fflush(stdout);
    }
    return missed ? 1 : 0;
}
