// The editor's measure tool runs on every pointer move over a 5K capture:
// one hover (edge profile, rays, the state's hover measurement) against the
// edge profile alone, and how many change notifications a pointer that keeps
// its rays causes (none is the goal).
#include "bench/support/BenchRatios.h"

#include "app/Editor/EditorState.h"
#include "app/Editor/Tools/MeasureTool.h"
#include "app/Settings/SettingsStore.h"
#include "core/Measurement/EdgeScanner.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QObject>
#include <QPainter>

#include <memory>

using namespace kelvra;

namespace {

QSize captureSize() { return bench::smokeMode() ? QSize(640, 360) : QSize(5120, 2880); }
constexpr double scale = 2;

// A light window with lines of dark strokes on a gradient wallpaper.
QImage capture()
{
    QImage picture(captureSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient wallpaper(0, 0, picture.width(), picture.height());
    wallpaper.setColorAt(0, QColor(52, 64, 110));
    wallpaper.setColorAt(1, QColor(120, 70, 130));
    painter.fillRect(picture.rect(), wallpaper);
    const QRect window(picture.width() / 10, picture.height() / 10, picture.width() * 3 / 5, picture.height() * 3 / 5);
    painter.fillRect(window, QColor(248, 248, 250));
    for (int y = window.top() + 60; y < window.bottom() - 30; y += 36)
        for (int x = window.left() + 40; x < window.right() - 40; x += 11)
            painter.fillRect(QRect(x, y, 3 + x % 5, 16), QColor(30, 30, 30));
    return picture;
}

struct Editor {
    Editor()
    {
        settings.defaults().registerDefaults(SettingsKeys::defaults());
        state = EditorState::create(capture(), scale, settings, std::nullopt, {}, std::nullopt);
        (void)state->pixelImage();
    }
    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    std::unique_ptr<EditorState> state;
};

// Between two lines of strokes, in image points.
Point pointer() { return {captureSize().width() * 0.3 / scale + 0.5, captureSize().height() * 0.1 / scale + 40.5}; }

void BM_MeasureHover(benchmark::State& bm)
{
    Editor editor;
    MeasureTool tool(*editor.state);
    const Point at = pointer();
    double dx = 0;
    for (auto _ : bm) {
        tool.mouseMoved(PointerEvent{{at.x + dx, at.y}, 0, 1, Qt::NoButton});
        dx = dx > 0 ? 0 : 0.5;
    }
}
BENCHMARK(BM_MeasureHover);

void BM_EdgeProfileAlone(benchmark::State& bm)
{
    Editor editor;
    const PixelImage& image = editor.state->pixelImage();
    const PixelPoint pixel = editor.state->space().clampedPixel(pointer());
    const EdgeScanner scanner(2);
    for (auto _ : bm)
        benchmark::DoNotOptimize(scanner.profile(image, pixel, image.pixelBounds()));
}
BENCHMARK(BM_EdgeProfileAlone);

// Moves within one pixel keep the rays: the state announces nothing.
void BM_NotificationsOfUnchangedRays(benchmark::State& bm)
{
    Editor editor;
    MeasureTool tool(*editor.state);
    int notifications = 0;
    QObject context;
    QObject::connect(editor.state.get(), &EditorState::changed, &context, [&](EditorState::Fields fields) {
        notifications += fields.testFlag(EditorState::Field::hoverMeasurement);
    });
    const Point at = pointer();
    tool.mouseMoved(PointerEvent{at, 0, 1, Qt::NoButton});
    notifications = 0;
    std::int64_t moves = 0;
    for (auto _ : bm) {
        tool.mouseMoved(PointerEvent{{at.x + 0.1 * double(moves % 3), at.y}, 0, 1, Qt::NoButton});
        ++moves;
    }
    bench::reportValue("hover notifications per move that keeps its rays", double(notifications) / double(moves),
                       bench::Goal::atMost, 0);
}
BENCHMARK(BM_NotificationsOfUnchangedRays);

KELVRA_TIME_RATIO("measure hover per move / the edge profile alone", "BM_MeasureHover", "BM_EdgeProfileAlone",
                  bench::Goal::atMost, 1.2);

} // namespace
