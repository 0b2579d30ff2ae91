// The kit's caches, each against the work it saves: the overlay fonts
// against making the font on every call, and a cached shadow sprite against
// blurring the shadow again on every redraw (the loupe card redraws on
// every mouse move).
#include "bench/support/BenchRatios.h"

#include "app/Support/OverlayText.h"
#include "app/Support/ShadowCache.h"
#include "core/Rendering/SoftShadow.h"
#include "core/Text/ScaledFont.h"

#include <benchmark/benchmark.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

using namespace kelvra;

namespace {

void BM_OverlayFontCached(benchmark::State& state)
{
    (void)OverlayText::font(11.5, QFont::Medium, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(OverlayText::font(11.5, QFont::Medium, false).size());
}
BENCHMARK(BM_OverlayFontCached);

void BM_ScaledFontPerCall(benchmark::State& state)
{
    const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScaledFont(family, QFont::Medium, 11.5).ascent());
}
BENCHMARK(BM_ScaledFontPerCall);

// The loupe card's shadow: a 120 × 164 card with radius 10, blur 14, on a
// scale-2 display.
const QRectF card(40, 40, 120, 164);
const SoftShadow cardShadow{Vector{0, 4}, 14, QColor::fromRgbF(0, 0, 0, 0.45f)};

QImage target()
{
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    return image;
}

void BM_ShadowCached(benchmark::State& state)
{
    QImage image = target();
    QPainter painter(&image);
    ShadowCache::shared().paintRoundedRectShadow(painter, card, 10, cardShadow);
    for (auto _ : state)
        ShadowCache::shared().paintRoundedRectShadow(painter, card, 10, cardShadow);
}
BENCHMARK(BM_ShadowCached);

void BM_ShadowBlurred(benchmark::State& state)
{
    QImage image = target();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (auto _ : state)
        cardShadow.cast(painter, Rect(card.x(), card.y(), card.width(), card.height()), [](QPainter& shadowPainter) {
            QPainterPath path;
            path.addRoundedRect(card, 10, 10);
            shadowPainter.fillPath(path, Qt::black);
        });
}
BENCHMARK(BM_ShadowBlurred);

} // namespace

KELVRA_TIME_RATIO("OverlayText cached font / a ScaledFont made per call", "BM_OverlayFontCached",
                  "BM_ScaledFontPerCall", bench::Goal::atMost, 0.1);
KELVRA_TIME_RATIO("ShadowCache cached card shadow / blurring it again", "BM_ShadowCached", "BM_ShadowBlurred",
                  bench::Goal::atMost, 0.05);
