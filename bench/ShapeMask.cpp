// Window outlines are built for every window the pointer visits, on masks as
// large as a 5K display. solidInterior must stay within a small multiple of
// copying the mask, and the corner estimate of an image must not grow with
// the image (it reads only the four corners).
#include "bench/support/BenchRatios.h"

#include "core/Capture/ShapeMask.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

using kelvra::ShapeMask;

std::int64_t side(std::int64_t wanted)
{
    return kelvra::bench::smokeMode() ? std::min<std::int64_t>(wanted, 64) : wanted;
}

// A window's outline at display size: rounded corners, an anti-aliased edge
// and a translucent area inside that the interior fill must make solid.
const ShapeMask& windowMask()
{
    static const ShapeMask mask = [] {
        const std::int64_t width = side(5120);
        const std::int64_t height = side(2880);
        QImage image(int(width), int(height), QImage::Format_Grayscale8);
        image.fill(0);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0, 0, double(width), double(height)), 24, 24);
        painter.fillPath(outline, QColor(250, 250, 250));
        painter.fillRect(QRectF(width / 4.0, height / 4.0, width / 2.0, height / 2.0), QColor(40, 40, 40));
        painter.end();
        QByteArray alpha(width * height, Qt::Uninitialized);
        for (int row = 0; row < int(height); ++row)
            std::memcpy(alpha.data() + row * width, image.constScanLine(row), std::size_t(width));
        return ShapeMask(width, height, alpha);
    }();
    return mask;
}

QImage roundedWindowImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width, height), 20, 20);
    painter.fillPath(outline, QColor(30, 120, 200));
    return image;
}

void BM_SolidInterior(benchmark::State& state)
{
    const ShapeMask& mask = windowMask();
    for (auto _ : state)
        benchmark::DoNotOptimize(mask.solidInterior(3));
}
BENCHMARK(BM_SolidInterior)->Arg(5120)->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State& state)
{
    const ShapeMask& mask = windowMask();
    for (auto _ : state) {
        QByteArray copy(mask.alpha().constData(), mask.alpha().size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PlainCopy)->Arg(5120)->Unit(benchmark::kMillisecond);

void BM_CornerRadiiOfImage(benchmark::State& state)
{
    const int width = int(side(state.range(0)));
    const int height = int(side(state.range(1)));
    const QImage image = roundedWindowImage(width, height);
    for (auto _ : state)
        benchmark::DoNotOptimize(ShapeMask::cornerRadii(image));
}
BENCHMARK(BM_CornerRadiiOfImage)->Args({5120, 2880})->Args({200, 200})->Unit(benchmark::kMicrosecond);

KELVRA_TIME_RATIO("solidInterior on a 5K mask / plain copy of the mask", "BM_SolidInterior/5120", "BM_PlainCopy/5120",
                  kelvra::bench::Goal::atMost, 10.0);
KELVRA_TIME_RATIO("cornerRadii of a 5K image / of a 200x200 image", "BM_CornerRadiiOfImage/5120/2880",
                  "BM_CornerRadiiOfImage/200/200", kelvra::bench::Goal::atMost, 2.0);

} // namespace
