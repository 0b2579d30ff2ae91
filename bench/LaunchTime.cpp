// How long kelvra takes to come up: from starting the process to its
// "Kelvra launched" line, against the plainest tray program started to its
// first turn of the event loop (this program again, in its child mode). Both
// on the X display, with its tray host. Goal: at most 3 times.
#include "bench/support/BenchRatios.h"
#include "bench/support/ProcessLines.h"

#include "tests/support/KelvraProcess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

KELVRA_BENCH_WIDGETS_ON_X11();

using namespace kelvra;

namespace {

// In the child: a tray icon shown, then "ready" on the first turn of the
// event loop.
double minimalTrayProgram(const std::string&)
{
    QSystemTrayIcon icon(QIcon::fromTheme(QStringLiteral("image-x-generic")));
    icon.show();
    QTimer::singleShot(0, [] {
        std::fprintf(stderr, "ready\n");
        std::fflush(stderr);
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return 0;
}

const bool childRegistered = bench::registerChildMeasurement("minimal tray", minimalTrayProgram);

void BM_KelvraLaunched(benchmark::State& state)
{
    for (auto _ : state) {
        test::KelvraProcess folders(QStringLiteral(KELVRA_BINARY));
        QProcess kelvra;
        kelvra.setProcessEnvironment(folders.environment());
        const double seconds = bench::secondsUntilLine(kelvra, QStringLiteral(KELVRA_BINARY), {}, "Kelvra launched");
        kelvra.terminate();
        kelvra.waitForFinished(60'000);
        if (seconds < 0) {
            state.SkipWithError("kelvra did not launch");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_KelvraLaunched)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MinimalTrayProgram(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess child;
        const double seconds =
            bench::secondsUntilLine(child, QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--child"), QStringLiteral("minimal tray"), QStringLiteral("run")}, "ready");
        child.waitForFinished(60'000);
        if (seconds < 0) {
            state.SkipWithError("the minimal tray program did not start");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_MinimalTrayProgram)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

KELVRA_TIME_RATIO("kelvra launched / a minimal tray program's first turn", "BM_KelvraLaunched/iterations:5/manual_time",
                  "BM_MinimalTrayProgram/iterations:5/manual_time", kelvra::bench::Goal::atMost, 3);

} // namespace
