// The status menu builds its history submenu each time it opens. With the
// history's cached thumbnails that must stay close to a menu of plain text
// rows: no picture is decoded or scaled while the menu opens.
#include "bench/support/BenchRatios.h"
#include "app/App/StatusItemController.h"

#include <benchmark/benchmark.h>

using namespace kelvra;

namespace {

KELVRA_BENCH_WIDGETS_ON_X11();

QList<HistoryEntry> entries(bool withThumbnails)
{
    QList<HistoryEntry> list;
    for (int i = 0; i < 20; ++i) {
        HistoryEntry entry;
        entry.url = QUrl::fromLocalFile(QStringLiteral("/tmp/Kelvra/History/%1.png").arg(1'740'830'400'000 + i));
        entry.title = QStringLiteral("3/1/25, 12:%1:00").arg(i, 2, 10, QLatin1Char('0'));
        if (withThumbnails) {
            // As the history keeps them: 48 × 32 points at two pixels per point.
            QImage thumbnail(96, 64, QImage::Format_ARGB32_Premultiplied);
            thumbnail.fill(QColor::fromHsv(i * 17, 120, 230));
            thumbnail.setDevicePixelRatio(2);
            entry.thumbnail = thumbnail;
        }
        list << entry;
    }
    return list;
}

void buildHistoryMenu(benchmark::State& state, bool withThumbnails)
{
    StatusItemController status(QStringLiteral("⇧⌘X"));
    const QList<HistoryEntry> history = entries(withThumbnails);
    status.historyProvider = [&] { return history; };
    for (auto _ : state) {
        status.menuNeedsUpdate(&status.historyMenu());
        // Laid out, as opening it does.
        benchmark::DoNotOptimize(status.historyMenu().sizeHint());
    }
}

void BM_HistoryMenuWithThumbnails(benchmark::State& state) { buildHistoryMenu(state, true); }
BENCHMARK(BM_HistoryMenuWithThumbnails)->Unit(benchmark::kMicrosecond);

void BM_HistoryMenuTextOnly(benchmark::State& state) { buildHistoryMenu(state, false); }
BENCHMARK(BM_HistoryMenuTextOnly)->Unit(benchmark::kMicrosecond);

KELVRA_TIME_RATIO("history submenu: 20 rows with thumbnails / 20 text rows", "BM_HistoryMenuWithThumbnails",
                  "BM_HistoryMenuTextOnly", kelvra::bench::Goal::atMost, 3);

} // namespace
