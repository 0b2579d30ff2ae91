// How long the real kelvra takes from the start of a capture to its overlays
// on screen ("startCapture" to "overlays presented" in its "--timing"
// lines), against grabbing the same screen with `xwd -root` in the same run.
// On the X display, not offscreen. Goal: at most 2 times.
#include "bench/support/BenchRatios.h"
#include "bench/support/ProcessLines.h"

#include "tests/support/KelvraProcess.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>

#include <optional>

KELVRA_BENCH_WIDGETS_ON_X11();

using namespace kelvra;

namespace {

// The milliseconds of the timing line holding `message`.
std::optional<qint64> timingOf(const QByteArray& written, const QString& message)
{
    const QRegularExpression line(QStringLiteral("\\[timing (\\d+)\\] ") + QRegularExpression::escape(message));
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(written));
    return match.hasMatch() ? std::optional<qint64>(match.captured(1).toLongLong()) : std::nullopt;
}

void BM_KelvraOverlaysPresented(benchmark::State& state)
{
    for (auto _ : state) {
        test::KelvraProcess folders(QStringLiteral(KELVRA_BINARY));
        QProcess kelvra;
        kelvra.setProcessEnvironment(folders.environment());
        QByteArray written;
        const double seconds = bench::secondsUntilLine(kelvra, QStringLiteral(KELVRA_BINARY),
                                                       {QStringLiteral("--capture"), QStringLiteral("--timing")},
                                                       "overlays presented", &written);
        kelvra.terminate();
        kelvra.waitForFinished(60'000);
        const std::optional<qint64> start = timingOf(written, QStringLiteral("startCapture"));
        const std::optional<qint64> presented = timingOf(written, QStringLiteral("overlays presented"));
        if (seconds < 0 || !start || !presented) {
            state.SkipWithError("kelvra presented no overlays");
            return;
        }
        // The timing lines count whole milliseconds.
        state.SetIterationTime(std::max<qint64>(*presented - *start, 1) / 1e3);
    }
}
BENCHMARK(BM_KelvraOverlaysPresented)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_XwdRoot(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess xwd;
        xwd.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        xwd.start(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent")});
        if (!xwd.waitForFinished(60'000) || xwd.exitCode() != 0) {
            state.SkipWithError("xwd -root failed");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_XwdRoot)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

KELVRA_TIME_RATIO("kelvra's capture start to overlays presented / xwd -root", "BM_KelvraOverlaysPresented/iterations:3/manual_time",
                  "BM_XwdRoot/iterations:3/manual_time", kelvra::bench::Goal::atMost, 2);

} // namespace
