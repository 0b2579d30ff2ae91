// What a user feels in the editor window: a pan and a wheel-zoom step with
// the repaint the window makes of them, on a 5120 × 2880 capture at scale 2
// with the 300 annotations of the rendering benchmark in a 2560 × 1440
// window at the fitting zoom; the same zoom step with a backdrop, its shadow
// and a window outline; a copy; and the memory of opening a very tall
// capture; a pen move with the palette attached. Timed against one blit of
// a window-sized image, a zoom step without the backdrop, the final image
// with one PNG encode, the capture's own pixel bytes, and the same pen move
// with no palette.
#include "bench/support/BenchRatios.h"
#include "bench/support/BusyDocument.h"
#include "bench/support/WallpaperCapture.h"
#include "bench/support/PeakMemory.h"
#include "bench/support/ShownEditor.h"

#include "app/Editor/CanvasView.h"
#include "app/Editor/EditorState.h"
#include "app/Editor/EditorWindow.h"
#include "app/Editor/EditorWindowController.h"
#include "app/Editor/Palettes/PaletteWindow.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/Scheduler.h"
#include "app/Support/TimingCurve.h"
#include "app/Support/Transition.h"
#include "core/Capture/ShapeMask.h"
#include "core/Rendering/ImageExporter.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <string>

using namespace kelvra;

KELVRA_BENCH_WIDGETS_OFFSCREEN();

namespace {

QSize windowSize() { return bench::smokeMode() ? QSize(640, 360) : QSize(2560, 1440); }
constexpr double scale = 2;

const QImage& capture()
{
    static const QImage image = bench::wallpaperCapture(windowSize() * scale);
    return image;
}

using bench::paintPending;

// An editor shown over a screen of the window's size.
struct Editor {
    enum class Look { plain, backdropAndOutline };

    Editor(const QImage& image, Look look, bool busy)
    {
        settings.setCloseAfterCopy(false);
        bench::EditorOpening opening;
        if (look == Look::backdropAndOutline) {
            // A window capture: the whole picture as its selection, its
            // rounded outline.
            opening.selection = Rect(0, 0, image.width() / scale, image.height() / scale);
            opening.outline = ShapeMask::roundedRect(image.width(), image.height(), 24);
        }
        opening.prepare = [&](EditorWindowController& editor) {
            if (busy)
                editor.state().push(bench::busyDocument());
            if (look == Look::backdropAndOutline)
                editor.state().setBackdrop(BackdropStyle{BackdropFill::ocean, 48, 10, true});
        };
        editor = bench::showEditor(image, scale, windowSize(), settings, pasteboard, std::move(opening));
    }

    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    std::unique_ptr<EditorWindowController> editor;
};

void BM_Pan40Points(benchmark::State& bm)
{
    Editor shown(capture(), Editor::Look::plain, true);
    double step = 40;
    for (auto _ : bm) {
        shown.editor->canvas().controller().onPan(QPointF(step, 0));
        step = -step;
        paintPending();
    }
}
BENCHMARK(BM_Pan40Points)->Unit(benchmark::kMillisecond);

// Zoom steps in and out around the image's centre: as the wheel sends
// them (shown scaled until the wheel rests), or each drawn crisp.
void zoomSteps(benchmark::State& bm, Editor::Look look, bool wheel)
{
    Editor shown(capture(), look, true);
    EditorWindowController& editor = *shown.editor;
    const Point anchor = editor.state().visibleRect().center();
    bool in = true;
    for (auto _ : bm) {
        const double factor = in ? 1.25 : 0.8;
        if (wheel)
            editor.canvas().controller().onMagnify(factor, anchor);
        else
            editor.setZoom(editor.state().viewScale() * factor, anchor);
        in = !in;
        paintPending();
    }
}

void BM_WheelZoomStep(benchmark::State& bm) { zoomSteps(bm, Editor::Look::plain, true); }
BENCHMARK(BM_WheelZoomStep)->Unit(benchmark::kMillisecond);

void BM_WheelZoomStepWithBackdropShadowAndOutline(benchmark::State& bm)
{
    zoomSteps(bm, Editor::Look::backdropAndOutline, true);
}
BENCHMARK(BM_WheelZoomStepWithBackdropShadowAndOutline)->Unit(benchmark::kMillisecond);

void BM_CrispZoomStep(benchmark::State& bm) { zoomSteps(bm, Editor::Look::plain, false); }
BENCHMARK(BM_CrispZoomStep)->Unit(benchmark::kMillisecond);

void BM_Copy(benchmark::State& bm)
{
    Editor shown(capture(), Editor::Look::plain, true);
    for (auto _ : bm)
        shown.editor->copy();
    if (shown.pasteboard->contents().size() != 2)
        bm.SkipWithError("the copy did not put both forms on the pasteboard");
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);

// One pen move at the 4000th point of a stroke among the 300 annotations,
// with the repaint the window makes of it, the palette attached or taken
// away.
void penMoves(benchmark::State& bm, bool palette)
{
    Editor shown(capture(), Editor::Look::plain, true);
    EditorWindowController& editor = *shown.editor;
    if (!palette)
        editor.palette()->detach();
    editor.state().setTool(ToolKind::pen);
    const double toolChosen = Scheduler::main().now();
    paintPending();
    // A wave across the canvas, a point every 2 points, folded back at its
    // right edge.
    const QSize area = editor.canvas().size();
    const auto wave = [&](int i) {
        const double width = area.width() - 40;
        const double x = std::fmod(i * 2.0, 2 * width);
        return PointerEvent{Point{20 + (x < width ? x : 2 * width - x), area.height() / 2.0 + area.height() / 4.0 *
                                                                                                std::sin(i / 40.0)},
                            0, 1, Qt::LeftButton};
    };
    CanvasController& routing = editor.canvas().controller();
    routing.mouseDown(wave(0), {});
    int next = 1;
    for (; next < 4000; ++next)
        routing.mouseDragged(wave(next), {});
    paintPending();
    // Those moves came in one turn of the event loop, in a fraction of the
    // seconds a hand takes to draw them, so the pen's property row would
    // still be springing open on the palette, its frames falling among the
    // moves timed. Drawn by hand it has long settled by the 4000th point:
    // it settles here first.
    bench::runEventLoopUntil(
        toolChosen + TimingCurve::springDuration(PaletteWindow::propertiesResponse, PaletteWindow::propertiesDamping) +
        2 * Transition::frameInterval);
    int moved = 0;
    for (auto _ : bm) {
        // A smoke run only shows that the moves run.
        if (bench::smokeMode() && ++moved > 3)
            continue;
        routing.mouseDragged(wave(next++), {});
        paintPending();
    }
}

// A move costs more as the stroke grows: both sides time the same count of
// moves, so they time the same moves.
constexpr int penMovesTimed = 10000;

void BM_PenMoveWithPalette(benchmark::State& bm) { penMoves(bm, true); }
BENCHMARK(BM_PenMoveWithPalette)->Iterations(penMovesTimed)->Unit(benchmark::kMillisecond);

void BM_PenMoveWithoutPalette(benchmark::State& bm) { penMoves(bm, false); }
BENCHMARK(BM_PenMoveWithoutPalette)->Iterations(penMovesTimed)->Unit(benchmark::kMillisecond);

void BM_FinalImageAndOnePng(benchmark::State& bm)
{
    Editor shown(capture(), Editor::Look::plain, true);
    for (auto _ : bm) {
        const std::optional<QImage> image = shown.editor->state().renderFinal();
        benchmark::DoNotOptimize(ImageExporter::encodePng(*image, scale));
    }
}
BENCHMARK(BM_FinalImageAndOnePng)->Unit(benchmark::kMillisecond);

void BM_BlitWindowImage(benchmark::State& bm)
{
    QImage source(windowSize(), QImage::Format_ARGB32_Premultiplied);
    source.fill(QColor(90, 90, 100));
    QImage target(windowSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : bm) {
        QPainter painter(&target);
        painter.drawImage(0, 0, source);
    }
}
BENCHMARK(BM_BlitWindowImage)->Unit(benchmark::kMillisecond);

// Opening a 2000 × 40000-pixel capture and zooming it: the memory that adds
// over the capture itself, against the capture's pixel bytes.
void BM_TallCaptureMemory(benchmark::State& bm)
{
    const QSize pixels = bench::smokeMode() ? QSize(200, 4000) : QSize(2000, 40000);
    for (auto _ : bm) {
        QImage tall(pixels, QImage::Format_ARGB32_Premultiplied);
        tall.fill(QColor(200, 210, 220));
        const double pixelBytes = double(tall.sizeInBytes());
        if (!bench::resetPeak()) {
            bm.SkipWithError("the peak memory cannot be reset here");
            return;
        }
        const double before = double(bench::residentBytes());
        {
            Editor shown(tall, Editor::Look::plain, false);
            EditorWindowController& editor = *shown.editor;
            for (int step = 0; step < 6; ++step) {
                editor.setZoom(editor.state().viewScale() * 1.25);
                paintPending();
            }
        }
        const double added = double(bench::peakResidentBytes()) - before;
        bench::reportValue("peak memory opening and zooming a 2000 x 40000 capture / its pixel bytes",
                           added / pixelBytes, bench::Goal::atMost, 1.6);
    }
}
BENCHMARK(BM_TallCaptureMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

KELVRA_TIME_RATIO("40-point pan with its repaint / one window blit", "BM_Pan40Points", "BM_BlitWindowImage",
                  bench::Goal::atMost, 1.5);
KELVRA_TIME_RATIO("wheel-zoom step with its repaint / one window blit", "BM_WheelZoomStep", "BM_BlitWindowImage",
                  bench::Goal::atMost, 4);
KELVRA_TIME_RATIO("crisp zoom step with its repaint / one window blit", "BM_CrispZoomStep", "BM_BlitWindowImage",
                  bench::Goal::none, 0);
KELVRA_TIME_RATIO("zoom step with backdrop, shadow and outline / without", "BM_WheelZoomStepWithBackdropShadowAndOutline",
                  "BM_WheelZoomStep", bench::Goal::atMost, 1.5);
KELVRA_TIME_RATIO("pen move with its repaint, palette attached / no palette",
                  "BM_PenMoveWithPalette/iterations:" + std::to_string(penMovesTimed),
                  "BM_PenMoveWithoutPalette/iterations:" + std::to_string(penMovesTimed), bench::Goal::atMost, 1.1);
KELVRA_TIME_RATIO("copy (final image, PNG and TIFF on the pasteboard) / final image and one PNG", "BM_Copy",
                  "BM_FinalImageAndOnePng", bench::Goal::atMost, 1.3);

} // namespace
