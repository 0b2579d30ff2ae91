// What the overlay repaints as the pointer moves, against what it would
// cost to repaint more: a hole moving from one window to another against
// repainting the whole 2560 × 1600 display, and one mouse move (hover,
// refresh and the paint of what changed) against copying the same pixels of
// the frozen picture alone. The windows paint into their buffers as on
// screen; the X server's copy to the screen is left out of both sides.
#include "bench/support/BenchRatios.h"
#include "bench/support/SyntheticDisplay.h"

#include "app/Capture/CaptureOverlayView.h"
#include "app/Capture/CaptureOverlayWindow.h"
#include "app/Capture/DimView.h"
#include "app/Settings/SettingsStore.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <memory>
#include <vector>

KELVRA_BENCH_WIDGETS_OFFSCREEN();

using namespace kelvra;

namespace {

constexpr int displayWidth = 2560;
constexpr int displayHeight = 1600;

// The frozen 2560 × 1600 display.
DisplaySnapshot snapshot() { return bench::syntheticDisplay(displayWidth, displayHeight, 1, 40); }

// Two windows of a desktop side by side, a browser and a mail client, and
// two smaller ones (a terminal, a chat) for a second hole move.
const Rect firstWindow(180, 140, 1000, 700);
const Rect secondWindow(1380, 460, 960, 660);
const Rect smallFirst(240, 200, 720, 460);
const Rect smallSecond(1500, 620, 640, 420);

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

// A window at a place of the display (overlay points), as the window list
// gives it: in window-list points, which start at the primary screen's
// bottom left (the offscreen platform's own screen here, not the picture's).
WindowInfo windowAt(std::int64_t id, const QString& owner, const QString& title, const Rect& place,
                    const DisplaySnapshot& shot)
{
    const Point origin = CoordinateSpaces::cgOrigin(shot.screen);
    return WindowInfo{id, 1, owner, title, place.offsetBy(origin.x, origin.y), 0, 1};
}

// The overlay of the display, shown in a window of its own size.
struct Scene {
    Scene()
        : shot(snapshot()),
          view(new CaptureOverlayView(shot,
                                      {windowAt(1, "Browser", "News", firstWindow, shot),
                                       windowAt(2, "Mail", "Inbox", secondWindow, shot)},
                                      settings, std::make_shared<CaptureSession>(CaptureMode::capture))),
          container(shot, view)
    {
        container.setGeometry(0, 0, displayWidth, displayHeight);
        container.show();
        // Exposed (the offscreen platform does it from the event loop).
        QCoreApplication::processEvents();
        view->dim().setAlpha(1, 0);
        paintNow();
        container.installEventFilter(&painted);
    }

    // Paints what is waiting to be painted, delivering every posted event as
    // the event loop does: delivering one kind alone leaves each delivered
    // event's place in Qt's queue, which then grows by one a move and is
    // scanned on every post.
    static void paintNow() { QCoreApplication::sendPostedEvents(); }

    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    DisplaySnapshot shot;
    CaptureOverlayView* view;
    CaptureOverlayContainer container;
    PaintedRegions painted;
};

double pixelsIn(const std::vector<QRegion>& regions)
{
    double pixels = 0;
    for (const QRegion& region : regions)
        for (const QRect& r : region)
            pixels += double(r.width()) * r.height();
    return regions.empty() ? 0 : pixels / double(regions.size());
}

// Small steps across the browser window: the hole stays; the crosshair,
// the loupe and the badge's neighbourhood move.
Point pointerAt(int step)
{
    const double offset = (step % 40) * 7;
    return Point{400 + offset, 500 + offset / 2};
}

// What forty such moves paint, each as a region, for the baseline to copy
// the same pixels.
const std::vector<QRegion>& moveRegions()
{
    static const std::vector<QRegion> regions = [] {
        Scene scene;
        scene.view->updateHover(pointerAt(0));
        Scene::paintNow();
        scene.painted.regions.clear();
        for (int step = 1; step <= 40; ++step) {
            scene.view->updateHover(pointerAt(step));
            Scene::paintNow();
        }
        return scene.painted.regions;
    }();
    return regions;
}

void BM_MouseMove(benchmark::State& state)
{
    Scene scene;
    scene.view->updateHover(pointerAt(0));
    Scene::paintNow();
    int step = 0;
    for (auto _ : state) {
        scene.view->updateHover(pointerAt(++step));
        Scene::paintNow();
    }
    state.counters["pixels painted per move"] = benchmark::Counter(pixelsIn(moveRegions()));
}

void BM_BlitSameArea(benchmark::State& state)
{
    const std::vector<QRegion>& regions = moveRegions();
    const DisplaySnapshot shot = snapshot();
    QImage target(displayWidth, displayHeight, QImage::Format_RGB32);
    const QImage picture(shot.image.constBits(), shot.image.width(), shot.image.height(), shot.image.bytesPerLine(),
                         QImage::Format_RGB32);
    std::size_t next = 0;
    for (auto _ : state) {
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : regions[next++ % regions.size()]) {
            painter.setClipRect(r);
            painter.drawImage(r.topLeft(), picture, r);
        }
    }
}

void BM_HoleMoveRepaint(benchmark::State& state)
{
    Scene scene;
    DimView& dim = scene.view->dim();
    const CornerRadii radii{10, 10, 10, 10};
    const Rect first = state.range(0) == 0 ? firstWindow : smallFirst;
    const Rect second = state.range(0) == 0 ? secondWindow : smallSecond;
    dim.setHole(first, radii, true, false);
    Scene::paintNow();
    scene.painted.regions.clear();
    bool onSecond = false;
    for (auto _ : state) {
        onSecond = !onSecond;
        dim.setHole(onSecond ? second : first, radii, true, false);
        Scene::paintNow();
    }
    state.counters["share of the display"] =
        benchmark::Counter(pixelsIn(scene.painted.regions) / (displayWidth * displayHeight));
}

void BM_FullRepaint(benchmark::State& state)
{
    Scene scene;
    scene.view->dim().setHole(firstWindow, CornerRadii{10, 10, 10, 10}, true, false);
    Scene::paintNow();
    for (auto _ : state) {
        scene.container.update();
        Scene::paintNow();
    }
}

} // namespace

BENCHMARK(BM_MouseMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitSameArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoleMoveRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

KELVRA_TIME_RATIO("a mouse move (hover, refresh, paint) / copying the same pixels of the picture", "BM_MouseMove",
                  "BM_BlitSameArea", bench::Goal::atMost, 3);
KELVRA_TIME_RATIO("a hole moved between two large windows / the whole 2560x1600 display repainted",
                  "BM_HoleMoveRepaint/0", "BM_FullRepaint", bench::Goal::atMost, 0.25);
KELVRA_TIME_RATIO("a hole moved between two smaller windows / the whole 2560x1600 display repainted",
                  "BM_HoleMoveRepaint/1", "BM_FullRepaint", bench::Goal::atMost, 0.25);
