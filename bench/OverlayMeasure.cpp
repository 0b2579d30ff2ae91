// Measure mode on a 5K display: one pointer move (the rays found, the hover
// replaced and what it invalidated painted) against repainting the whole
// overlay; on a desktop of windows, and on a plain picture, where both rays
// run across the whole display.
#include "app/Capture/CaptureOverlayView.h"
#include "app/Capture/CaptureOverlayWindow.h"
#include "app/Settings/SettingsStore.h"
#include "bench/support/BenchRatios.h"
#include "bench/support/SyntheticDisplay.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPainter>

#include <memory>

KELVRA_BENCH_WIDGETS_OFFSCREEN();

using namespace kelvra;

namespace {

constexpr int pixelWidth = 5120;
constexpr int pixelHeight = 2880;

// A desktop at scale 2: light windows on a dark backdrop, each with rows of
// grey text bars, so that rays stop where they would on a real screen.
DisplaySnapshot desktop()
{
    DisplaySnapshot shot = bench::syntheticDisplay(pixelWidth, pixelHeight, 2, 256);
    shot.image.fill(QColor(40, 44, 52));
    QPainter painter(&shot.image);
    for (int column = 0; column < 3; ++column) {
        const QRect window(200 + column * 1640, 240, 1480, 2400);
        painter.fillRect(window, QColor(246, 246, 248));
        for (int y = window.top() + 120; y < window.bottom() - 60; y += 72)
            painter.fillRect(window.left() + 100, y, 600 + (y * 37) % 700, 28, QColor(110, 110, 118));
    }
    return shot;
}

// One colour everywhere: nothing stops a ray.
DisplaySnapshot plain()
{
    DisplaySnapshot shot = bench::syntheticDisplay(pixelWidth, pixelHeight, 2, 256);
    shot.image.fill(QColor(40, 44, 52));
    return shot;
}

// The overlay of a 5120 × 2880 display at scale 2, in measure mode, shown
// in a window of its own size.
struct Scene {
    explicit Scene(DisplaySnapshot picture)
        : shot(std::move(picture)),
          view(new CaptureOverlayView(shot, {}, settings, std::make_shared<CaptureSession>(CaptureMode::measure))),
          container(shot, view)
    {
        container.setGeometry(0, 0, pixelWidth / 2, pixelHeight / 2);
        container.show();
        QCoreApplication::processEvents();
        view->pixelImage();
        view->updateHover(pointerAt(0));
        paintNow();
    }

    // Paints what is waiting to be painted, delivering every posted event as
    // the event loop does: delivering one kind alone leaves each delivered
    // event's place in Qt's queue, which then grows by one a move and is
    // scanned on every post.
    static void paintNow() { QCoreApplication::sendPostedEvents(); }

    // Steps across several squares of the picture, so the rays change.
    static Point pointerAt(int step)
    {
        const double offset = (step % 60) * 9;
        return Point{700 + offset, 600 + offset / 3};
    }

    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    DisplaySnapshot shot;
    CaptureOverlayView* view;
    CaptureOverlayContainer container;
};

void measureMoves(benchmark::State& state, DisplaySnapshot picture)
{
    Scene scene(std::move(picture));
    int step = 0;
    for (auto _ : state) {
        scene.view->updateHover(Scene::pointerAt(++step));
        Scene::paintNow();
    }
}

void BM_MeasureMove(benchmark::State& state) { measureMoves(state, desktop()); }
void BM_MeasureMoveWithoutEdges(benchmark::State& state) { measureMoves(state, plain()); }

void BM_FullRepaint(benchmark::State& state)
{
    Scene scene(desktop());
    for (auto _ : state) {
        scene.container.update();
        Scene::paintNow();
    }
}

} // namespace

BENCHMARK(BM_MeasureMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureMoveWithoutEdges)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

KELVRA_TIME_RATIO("a pointer move in measure mode on a 5120x2880 display / the whole overlay repainted",
                  "BM_MeasureMove", "BM_FullRepaint", bench::Goal::atMost, 0.25);
// The worst case, for the record: no edge anywhere stops the rays.
KELVRA_TIME_RATIO("the same move with rays across the whole display / the whole overlay repainted",
                  "BM_MeasureMoveWithoutEdges", "BM_FullRepaint", bench::Goal::none, 0);
