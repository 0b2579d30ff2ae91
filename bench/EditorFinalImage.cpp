// The editor's model on a 5K capture: the final image copy, save and pin
// export, against composing the same document without the state around it;
// and the colour picker's first reading (which converts the capture once)
// against that conversion alone, its later readings against the first.
#include "bench/support/BenchRatios.h"

#include "app/Editor/EditorState.h"
#include "app/Settings/SettingsStore.h"
#include "core/Rendering/ImageExporter.h"
#include "core/Rendering/MosaicRenderer.h"
#include "core/Settings/SettingsKeys.h"
#include "core/Text/TextLayout.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>

using namespace kelvra;

namespace {

// Draws one synthetic capture and times the editor's model and the bare functions under it on that
// same picture, so that the two sides of each ratio see equal input. The capture and the settings
// store are built on first use and shared by every benchmark here, while annotations and editor
// states are built afresh by the benchmark that needs them. The ratios at the end find their two
// sides by name, so renaming a benchmark means changing its strings there too. Smoke runs swap the
// 5120 × 2880 pixels for 640 × 360.
QSize captureSize() { return bench::smokeMode() ? QSize(640, 360) : QSize(5120, 2880); }
constexpr double scale = 2;

const QImage& capture()
{
    static const QImage image = [] {
        QImage picture(captureSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        QLinearGradient wallpaper(0, 0, picture.width(), picture.height());
        wallpaper.setColorAt(0, QColor(52, 64, 110));
        wallpaper.setColorAt(1, QColor(120, 70, 130));
        painter.fillRect(picture.rect(), wallpaper);
        // Six overlapping panels, dark for even w and light for odd. At full size the last one (w
        // = 5) starts at 3200, 1152 and measures 1706 × 1440, so it still ends inside the picture.
        for (int w = 0; w < 6; ++w)
            painter.fillRect(QRect(picture.width() * w / 8, picture.height() * (w % 3) / 5, picture.width() / 3,
                                   picture.height() / 2),
                             w % 2 ? QColor(248, 248, 250) : QColor(36, 38, 44));
        return picture;
    }();
    return image;
}

SettingsStore& settings()
{
    // Allocated once and never deleted, so the reference handed to editor states stays valid until
    // the process ends.
    static SettingsStore* const store = [] {
        auto* s = new SettingsStore(std::make_unique<MemoryUserDefaults>());
        s->defaults().registerDefaults(SettingsKeys::defaults());
        return s;
    }();
    return *store;
}

// Fifty annotations of the drawn kinds spread over the capture (in points).
AnnotationDocument fiftyAnnotations()
{
    const double w = captureSize().width() / scale;
    const double h = captureSize().height() / scale;
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    AnnotationDocument document;
    for (int i = 0; i < 50; ++i) {
        // Multiplying by 37 modulo 100 gives fifty different columns without random numbers, the
        // same on each run. For i = 3 that is 11, so x = 2560 × 11 / 110 = 256. Dividing by 110
        // keeps x within nine tenths of the width, which leaves room for the rectangles and
        // arrows.
        const double x = w * ((i * 37) % 100) / 110;
        const double y = h * ((i * 53) % 100) / 110;
        const QUuid id = QUuid::createUuid();
        // Fifty turns over five cases give ten annotations of each kind.
        switch (i % 5) {
        case 0:
            document.add(Annotation::rect(RectShape{id, {x, y, w / 12, h / 14}, style, 0}));
            break;
        case 1:
            document.add(Annotation::arrow(LineShape{id, {x, y}, {x + w / 10, y + h / 12}, style}));
            break;
        case 2: {
            QList<Point> points;
            for (int p = 0; p < 40; ++p)
                points.append({x + p * 3, y + 10 * std::sin(p / 3.0)});
            document.add(Annotation::pen(PathShape{id, points, style}));
            break;
        }
        case 3: {
            const QString text = QStringLiteral("Note %1").arg(i);
            document.add(Annotation::text(TextShape{id, {x, y}, text, style, TextLayout::measure(text, 18)}));
            break;
        }
        default:
            document.add(Annotation::counter(CounterShape{id, {x, y}, document.nextCounter, style}));
            break;
        }
    }
    return document;
}

std::unique_ptr<EditorState> openedWithAnnotations()
{
    auto state = EditorState::create(capture(), scale, settings(), std::nullopt, {}, std::nullopt);
    state->push(fiftyAnnotations());
    return state;
}

void BM_RenderFinal(benchmark::State& bm)
{
    const auto state = openedWithAnnotations();
    for (auto _ : bm)
        benchmark::DoNotOptimize(state->renderFinal());
}
BENCHMARK(BM_RenderFinal)->Unit(benchmark::kMillisecond);

void BM_ComposeAlone(benchmark::State& bm)
{
    // The document and both renderers are made before the loop, so only composing is timed.
    const AnnotationDocument document = fiftyAnnotations();
    MosaicRenderer mosaic(capture(), scale);
    const MeasurementRenderer measurement{EditorState::measurementColor, scale, MeasurementUnit::points, 1};
    for (auto _ : bm)
        benchmark::DoNotOptimize(ImageExporter::compose(capture(), scale, document, mosaic.provider(), measurement));
}
BENCHMARK(BM_ComposeAlone)->Unit(benchmark::kMillisecond);

void BM_FirstSampleColor(benchmark::State& bm)
{
    for (auto _ : bm) {
        bm.PauseTiming();
        auto state = EditorState::create(capture(), scale, settings(), std::nullopt, {}, std::nullopt);
        bm.ResumeTiming();
        benchmark::DoNotOptimize(state->sampleColor({100, 100}));
        bm.PauseTiming();
        // Destroyed while the clock is stopped; left to the end of the scope, the state's
        // destruction would be timed. A new state per turn is what makes each reading a first one.
        state.reset();
        bm.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSampleColor)->Unit(benchmark::kMillisecond);

void BM_ConvertToRgba(benchmark::State& bm)
{
    // The capture is ARGB32, so each turn really converts; asking for its own format would only
    // share the pixels.
    for (auto _ : bm)
        benchmark::DoNotOptimize(capture().convertToFormat(QImage::Format_RGBA8888_Premultiplied));
}
BENCHMARK(BM_ConvertToRgba)->Unit(benchmark::kMillisecond);

void BM_LaterSampleColor(benchmark::State& bm)
{
    const auto state = EditorState::create(capture(), scale, settings(), std::nullopt, {}, std::nullopt);
    (void)state->sampleColor({1, 1});
    double x = 0;
    for (auto _ : bm) {
        benchmark::DoNotOptimize(state->sampleColor({x, 100}));
        // Steps 0, 1.5, 3 and so on to 1000.5, then starts again at 0, so no two readings in a row
        // ask for the same point.
        x = x < 1000 ? x + 1.5 : 0;
    }
}
BENCHMARK(BM_LaterSampleColor);

KELVRA_TIME_RATIO("renderFinal of 50 annotations / composing them alone", "BM_RenderFinal", "BM_ComposeAlone",
                  bench::Goal::atMost, 1.1);
KELVRA_TIME_RATIO("first sampleColor / converting the capture to RGBA", "BM_FirstSampleColor", "BM_ConvertToRgba",
                  bench::Goal::atMost, 1.5);
// The first reading is the divisor here: if it takes 20 ms, a later one may take 0.2 ms.
KELVRA_TIME_RATIO("later sampleColor / the first", "BM_LaterSampleColor", "BM_FirstSampleColor", bench::Goal::atMost,
                  0.01);

} // namespace
