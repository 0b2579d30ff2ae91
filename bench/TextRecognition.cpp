// Reading a whole display for the overlay's text mode against the tesseract
// command on the same PNG, in the same environment: first as a user meets
// it, with engines started for the reading (the command starts its own too),
// then with a pool already warm; how many of the drawn words each finds; and
// how much a warm-up before it saves the first reading.
#include "bench/support/BenchRatios.h"
#include "bench/support/DenseTextScreen.h"

#include "app/Text/TextRecognizer.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/Text/TesseractEngine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>
#include <thread>

using namespace kelvra;

namespace {

QSize screenSize() { return bench::smokeMode() ? QSize(480, 270) : QSize(1920, 1080); }

const bench::DenseTextScreen& screen()
{
    static const bench::DenseTextScreen made = bench::DenseTextScreen::make(screenSize());
    return made;
}

// The command reads the same pixels from a file.
QString screenFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("screen.png"));
        screen().image.save(file);
        return file;
    }();
    return path;
}

// English, as the command reads by default.
std::shared_ptr<TextEnginePool> englishPool()
{
    return std::make_shared<TextEnginePool>(TesseractEngine::factory(TesseractSetup::forLanguages({"en-US"})),
                                            TextEnginePool::defaultWorkerCount());
}

void waitUntilWarm(const TextEnginePool& pool)
{
    while (pool.readyEngines() < pool.workerCount()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TextMap readScreen(const TextRecognizer& recognizer)
{
    QEventLoop loop;
    std::optional<TextMap> map;
    recognizer.read(screen().image, 1, {}, &loop, [&](TextMap result) {
        map = std::move(result);
        loop.quit();
    });
    loop.exec();
    return map.value_or(TextMap());
}

QStringList wordsOf(const TextMap& map)
{
    QStringList words;
    for (const TextLine& line : map.lines())
        for (const TextFragment& token : line.tokens)
            words.append(token.text);
    return words;
}

std::optional<double> g_ourRecall;
std::optional<double> g_commandRecall;

void reportRecall()
{
    if (g_ourRecall && g_commandRecall)
        bench::reportValue("word recall of read (goal: at least the command's, the bound)", *g_ourRecall,
                           bench::Goal::atLeast, *g_commandRecall);
}

void ReadDenseScreen(benchmark::State& state)
{
    const auto pool = englishPool();
    RecordingPasteboard noClipboard;
    const TextRecognizer recognizer(pool, noClipboard);
    recognizer.warmUp();
    waitUntilWarm(*pool);
    TextMap map;
    for (auto _ : state)
        map = readScreen(recognizer);
    g_ourRecall = bench::wordRecall(screen().words, wordsOf(map));
    state.counters["words"] = double(screen().words.size());
    state.counters["recall"] = *g_ourRecall;
    state.counters["workers"] = pool->workerCount();
    reportRecall();
}
BENCHMARK(ReadDenseScreen)->UseRealTime()->Unit(benchmark::kMillisecond);

void TesseractCommand(benchmark::State& state)
{
    const QString command = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (command.isEmpty()) {
        state.SkipWithError("no tesseract command (Debian package tesseract-ocr)");
        return;
    }
    const QString file = screenFile();
    QString text;
    for (auto _ : state) {
        QProcess process;
        process.start(command, {file, QStringLiteral("stdout")});
        process.waitForFinished(-1);
        text = QString::fromUtf8(process.readAllStandardOutput());
    }
    g_commandRecall =
        bench::wordRecall(screen().words, text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
    state.counters["recall"] = *g_commandRecall;
    reportRecall();
}
BENCHMARK(TesseractCommand)->UseRealTime()->Unit(benchmark::kMillisecond);

KELVRA_TIME_RATIO("read a dense display, engines warm / the tesseract command", "ReadDenseScreen/real_time",
                  "TesseractCommand/real_time", bench::Goal::atMost, 1.0 / 3);

// The first reading of a new pool, with or without the warm-up before it.
void firstRead(benchmark::State& state, bool warmedUp)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto pool = englishPool();
        RecordingPasteboard noClipboard;
        const TextRecognizer recognizer(pool, noClipboard);
        if (warmedUp) {
            recognizer.warmUp();
            waitUntilWarm(*pool);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(readScreen(recognizer));
        state.PauseTiming();
        pool.reset();
        state.ResumeTiming();
    }
}

void FirstReadAfterWarmUp(benchmark::State& state) { firstRead(state, true); }
void ColdRead(benchmark::State& state) { firstRead(state, false); }
BENCHMARK(FirstReadAfterWarmUp)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ColdRead)->UseRealTime()->Unit(benchmark::kMillisecond);

KELVRA_TIME_RATIO("first read after the warm-up / a cold read", "FirstReadAfterWarmUp/real_time", "ColdRead/real_time",
                  bench::Goal::atMost, 0.7);
// Engines start when a text is first read: the user waits for a cold read.
KELVRA_TIME_RATIO("read a dense display, cold engines / the tesseract command", "ColdRead/real_time",
                  "TesseractCommand/real_time", bench::Goal::atMost, 0.5);

} // namespace
