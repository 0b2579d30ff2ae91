// What the overlay repaints as the pointer moves, against what it would
// cost to repaint more: a hole moving from one window to another against
// repainting the whole 2560 × 1600 display, and one mouse move (hover,
// refresh and the paint of what changed) against copying the same pixels of
// the frozen picture alone.
#include "bench/support/BenchRatios.h"

#include "app/Capture/CaptureOverlayView.h"
#include "app/Capture/CaptureOverlayWindow.h"
#include "app/Capture/DimView.h"
#include "app/Settings/SettingsStore.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <QCoreApplication>

#include <memory>
#include <vector>

KELVRA_BENCH_WIDGETS_ON_X11();

using namespace kelvra;

namespace {

constexpr int displayWidth = 2560;
constexpr int displayHeight = 1600;

// A display with some structure, so nothing compresses to a fill.
DisplaySnapshot snapshot()
{
    QImage image(displayWidth, displayHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int y = 0; y < displayHeight; y += 40)
        for (int x = 0; x < displayWidth; x += 40)
            painter.fillRect(x, y, 40, 40, QColor::fromHsv((x + y) % 360, 90, 200));
    painter.end();
    DisplaySnapshot shot;
    shot.screen.frame = Rect(0, 0, displayWidth, displayHeight);
    shot.screen.visibleFrame = shot.screen.frame;
    shot.image = image;
    shot.scale = 1;
    return shot;
}

// Two windows of a desktop: a browser and a chat beside it.
const Rect firstWindow(180, 140, 1100, 780);
const Rect secondWindow(1400, 420, 900, 640);

struct Scene {
    Scene()
        : shot(snapshot()),
          view(new CaptureOverlayView(shot,
                                      {WindowInfo{1, 1, "Browser", "News", firstWindow, 0, 1},
                                       WindowInfo{2, 1, "Chat", "Team", secondWindow, 0, 1}},
                                      settings, std::make_shared<CaptureSession>(CaptureMode::capture))),
          container(shot, view), target(displayWidth, displayHeight, QImage::Format_RGB32)
    {
        container.ensurePolished();
        view->dim().setAlpha(1, 0);
    }

    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    DisplaySnapshot shot;
    CaptureOverlayView* view;
    CaptureOverlayContainer container;
    QImage target;
};

void BM_HoleMoveRepaint(benchmark::State& state)
{
    Scene scene;
    DimView& dim = scene.view->dim();
    const CornerRadii radii{10, 10, 10, 10};
    dim.setHole(firstWindow, radii, true, false);
    bool second = false;
    double pixels = 0;
    for (auto _ : state) {
        const Rect from = second ? secondWindow : firstWindow;
        const Rect to = second ? firstWindow : secondWindow;
        second = !second;
        dim.setHole(to, radii, true, false);
        const QRegion region = dim.changedRegion(DimView::HoleShape{from, radii}, DimView::HoleShape{to, radii});
        scene.container.render(&scene.target, QPoint(), region);
        for (const QRect& r : region)
            pixels += double(r.width()) * r.height();
    }
    state.counters["share of the display"] =
        benchmark::Counter(pixels / double(state.iterations()) / (displayWidth * displayHeight));
}

void BM_FullRepaint(benchmark::State& state)
{
    Scene scene;
    scene.view->dim().setHole(firstWindow, CornerRadii{10, 10, 10, 10}, true, false);
    for (auto _ : state)
        scene.container.render(&scene.target);
}

// The regions one mouse move painted, for the baseline to copy the same.
std::vector<QRegion> g_moveRegions;

// Records what each paint of the display's picture covers.
class PaintedRegions final : public QObject {
public:
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

void BM_MouseMove(benchmark::State& state)
{
    Scene scene;
    PaintedRegions painted;
    scene.container.installEventFilter(&painted);
    scene.container.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    scene.container.show();
    QCoreApplication::processEvents();
    // Small steps across the browser window: the hole stays, the crosshair,
    // the loupe and the badge's neighbourhood move.
    int step = 0;
    for (auto _ : state) {
        const double offset = (step++ % 40) * 7;
        scene.view->updateHover(Point{400 + offset, 500 + offset / 2});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    g_moveRegions = std::move(painted.regions);
    double pixels = 0;
    for (const QRegion& region : g_moveRegions)
        for (const QRect& r : region)
            pixels += double(r.width()) * r.height();
    state.counters["pixels painted per move"] =
        benchmark::Counter(g_moveRegions.empty() ? 0 : pixels / double(g_moveRegions.size()));
}

void BM_BlitSameArea(benchmark::State& state)
{
    const DisplaySnapshot shot = snapshot();
    QImage target(displayWidth, displayHeight, QImage::Format_RGB32);
    const QImage picture(shot.image.constBits(), shot.image.width(), shot.image.height(), shot.image.bytesPerLine(),
                         QImage::Format_RGB32);
    std::size_t next = 0;
    for (auto _ : state) {
        if (g_moveRegions.empty())
            break;
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : g_moveRegions[next++ % g_moveRegions.size()])
            painter.drawImage(r.topLeft(), picture, r);
    }
}

} // namespace

BENCHMARK(BM_MouseMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitSameArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoleMoveRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

KELVRA_TIME_RATIO("a mouse move (hover, refresh, paint) / copying the same pixels of the picture", "BM_MouseMove",
                  "BM_BlitSameArea", bench::Goal::atMost, 3);
KELVRA_TIME_RATIO("a hole moved between two windows / the whole 2560x1600 display repainted", "BM_HoleMoveRepaint",
                  "BM_FullRepaint", bench::Goal::atMost, 0.25);
