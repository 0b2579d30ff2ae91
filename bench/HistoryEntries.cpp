// The status menu lists the history each time it opens. Listing must cost
// next to nothing once the thumbnails are made: far less than decoding the
// captures' PNGs again.
#include "bench/support/BenchRatios.h"
#include "app/History/HistoryStore.h"

#include <benchmark/benchmark.h>

#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

using namespace kelvra;

namespace {

// A history folder holding 20 screen-sized captures (small ones in smoke runs).
struct Folder {
    Folder()
    {
        const QSize size = bench::smokeMode() ? QSize(64, 40) : QSize(2880, 1800);
        for (int i = 0; i < 20; ++i) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor::fromHsv(i * 17, 120, 230));
            QPainter painter(&image);
            for (int y = 0; y < size.height(); y += 24)
                painter.fillRect(QRect(40, y, size.width() / 2 + i * 7, 12), QColor(30, 30, 30));
            painter.end();
            const QString name = QString::number(1'740'830'400'000 + i * 1000) + QStringLiteral(".png");
            image.save(root.filePath(name));
            files << root.filePath(name);
        }
    }
    QTemporaryDir root;
    QStringList files;
};

Folder& folder()
{
    static Folder shared;
    return shared;
}

void BM_ListHistory(benchmark::State& state)
{
    HistoryStore store(20, folder().root.path(), [](const QImage&, double) { return std::optional<QByteArray>(); });
    store.entries(); // the first opening makes the thumbnails
    for (auto _ : state)
        benchmark::DoNotOptimize(store.entries());
}
BENCHMARK(BM_ListHistory)->Unit(benchmark::kMillisecond);

void BM_DecodeEveryCapture(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& file : folder().files)
            benchmark::DoNotOptimize(QImageReader(file).read());
    }
}
BENCHMARK(BM_DecodeEveryCapture)->Unit(benchmark::kMillisecond);

KELVRA_TIME_RATIO("listing the history / decoding its PNGs", "BM_ListHistory", "BM_DecodeEveryCapture",
                  kelvra::bench::Goal::atMost, 0.02);

} // namespace
