// Saving a capture writes it through the one file helper: encode, write a
// temporary file beside the target, flush it to disk, rename. The disk part
// should cost at most as much again as the encoding a user waits for anyway.
#include "bench/support/BenchRatios.h"

#include "core/Rendering/ImageExporter.h"
#include "support/AtomicFile.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

using namespace kelvra;

namespace {

// A 5K display's worth of desktop: gradients, panels and lines of "text".
const QImage& capture()
{
    static const QImage image = [] {
        const int width = bench::smokeMode() ? 320 : 5120;
        const int height = bench::smokeMode() ? 180 : 2880;
        QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        QLinearGradient sky(0, 0, width, height);
        sky.setColorAt(0, QColor(40, 90, 160));
        sky.setColorAt(1, QColor(200, 120, 80));
        painter.fillRect(picture.rect(), sky);
        painter.fillRect(QRect(width / 10, height / 10, width * 6 / 10, height * 7 / 10), QColor(250, 250, 252));
        painter.setPen(QColor(30, 30, 30));
        for (int y = height / 10 + 40; y < height * 8 / 10; y += 36)
            for (int x = width / 10 + 30; x < width * 7 / 10 - 200; x += 230)
                painter.drawLine(x, y, x + 40 + (x * 7 + y) % 170, y);
        return picture;
    }();
    return image;
}

void BM_EncodeCapture(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageExporter::encodePng(capture(), 2));
}
BENCHMARK(BM_EncodeCapture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveCaptureThroughTheFileHelper(benchmark::State& state)
{
    QTemporaryDir folder;
    const AtomicFile file;
    const QString path = folder.filePath("Kelvra capture.png");
    for (auto _ : state) {
        const auto png = ImageExporter::encodePng(capture(), 2);
        if (!png || file.write(path, *png)) {
            state.SkipWithError("the capture could not be saved");
            break;
        }
    }
}
BENCHMARK(BM_SaveCaptureThroughTheFileHelper)->Unit(benchmark::kMillisecond)->UseRealTime();

KELVRA_TIME_RATIO("5K capture: encode + temporary file + fsync + rename / encode",
                  "BM_SaveCaptureThroughTheFileHelper/real_time", "BM_EncodeCapture/real_time",
                  kelvra::bench::Goal::atMost, 2.0);

} // namespace
