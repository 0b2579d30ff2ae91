// The kit's drawing, each against the work it saves or the least it could
// do: the overlay fonts against making the font on every call, a cached
// shadow sprite against blurring the shadow again on every redraw, a
// cached icon against parsing and rendering it, and the loupe card (redrawn
// on every mouse move) against drawing its pixels alone.
#include "bench/support/BenchRatios.h"

#include "app/Capture/MagnifierDrawing.h"
#include "app/Support/Lucide.h"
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

void BM_IconCached(benchmark::State& state)
{
    QImage image = target();
    QPainter painter(&image);
    const LucideImage& icon = Lucide(Lucide::crop).image();
    for (auto _ : state)
        icon.paint(painter, QRectF(10, 10, 15, 15), Qt::white);
}
BENCHMARK(BM_IconCached);

void BM_IconFirstRender(benchmark::State& state)
{
    QImage image = target();
    QPainter painter(&image);
    const QString body = Lucide(Lucide::crop).body();
    for (auto _ : state) {
        const LucideImage icon(body);
        icon.paint(painter, QRectF(10, 10, 15, 15), Qt::white);
    }
}
BENCHMARK(BM_IconFirstRender);

// The overlay's loupe on a scale-2 display: colour and position lines, a
// swatch, the pixels of a screenshot-like source.
MagnifierDrawing::Content loupeContent()
{
    QImage source(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    return {source, {200, 150}, QColor(200, 150, 44), QStringLiteral("#C8962C"), QStringLiteral("200, 150")};
}

void BM_LoupeCard(benchmark::State& state)
{
    const MagnifierDrawing::Content content = loupeContent();
    QImage image = target();
    QPainter painter(&image);
    for (auto _ : state)
        MagnifierDrawing::draw(content, painter, QPointF(20, 20));
}
BENCHMARK(BM_LoupeCard);

void BM_LoupePixelsAlone(benchmark::State& state)
{
    const MagnifierDrawing::Content content = loupeContent();
    QImage image = target();
    QPainter painter(&image);
    for (auto _ : state) {
        const QImage crop = content.source.copy(193, 143, 15, 15);
        painter.drawImage(QRectF(20, 20, 120, 120), crop);
    }
}
BENCHMARK(BM_LoupePixelsAlone);

} // namespace

KELVRA_TIME_RATIO("Lucide cached icon / its first render", "BM_IconCached", "BM_IconFirstRender", bench::Goal::atMost,
                  1.0 / 50);
KELVRA_TIME_RATIO("MagnifierDrawing loupe card / its pixel window alone", "BM_LoupeCard", "BM_LoupePixelsAlone",
                  bench::Goal::atMost, 3);
KELVRA_TIME_RATIO("OverlayText cached font / a ScaledFont made per call", "BM_OverlayFontCached",
                  "BM_ScaledFontPerCall", bench::Goal::atMost, 0.1);
KELVRA_TIME_RATIO("ShadowCache cached card shadow / blurring it again", "BM_ShadowCached", "BM_ShadowBlurred",
                  bench::Goal::atMost, 0.05);
