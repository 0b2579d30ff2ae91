// What a user feels on the editor's canvas: one pointer move of a tool plus
// the repaint it causes, on a 5120 × 2880 capture at scale 2 in a
// 2560 × 1440 window, with the 300 annotations of the rendering benchmark.
// Timed against the same move on an empty document early in a stroke, and
// against one blit of a window-sized image; so is a pan.
#include "bench/support/BenchRatios.h"
#include "bench/support/BusyDocument.h"
#include "bench/support/WallpaperCapture.h"

#include "app/Editor/CanvasView.h"
#include "app/Editor/EditorState.h"
#include "app/Settings/SettingsStore.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

using namespace kelvra;

KELVRA_BENCH_WIDGETS_ON_X11();

namespace {

QSize windowSize() { return bench::smokeMode() ? QSize(640, 360) : QSize(2560, 1440); }
constexpr double scale = 2;

const QImage& capture()
{
    static const QImage image = bench::wallpaperCapture(windowSize() * scale);
    return image;
}

// An editor on the capture, its canvas filling the window at zoom 1.
struct Editor {
    explicit Editor(bool busy)
    {
        settings.defaults().registerDefaults(SettingsKeys::defaults());
        state = EditorState::create(capture(), scale, settings, std::nullopt, {}, std::nullopt);
        if (busy)
            state->push(bench::busyDocument());
        canvas = std::make_unique<CanvasView>(*state, pasteboard);
        canvas->resize(windowSize());
        frame.fill(Qt::black);
        QPainter painter(&frame);
        canvas->render(painter, frame.rect());
        canvas->takePendingUpdate();
    }
    // What the canvas asked to repaint since the last time, as paintEvent
    // would.
    void repaint()
    {
        QPainter painter(&frame);
        for (const QRect& area : canvas->takePendingUpdate())
            canvas->render(painter, area);
    }
    // A stroke of `points` points, still being drawn.
    void startStroke(ToolKind kind, int points)
    {
        state->setTool(kind);
        CanvasController& routing = canvas->controller();
        routing.mouseDown(PointerEvent{strokePoint(0), 0, 1, Qt::LeftButton}, {});
        for (int i = 1; i < points; ++i)
            routing.mouseDragged(PointerEvent{strokePoint(i), 0, 1, Qt::LeftButton}, {});
        next = points;
    }
    // A wave across the window, a point every 2 points, folded back at the
    // right edge.
    Point strokePoint(int i) const
    {
        const double width = windowSize().width() - 40;
        const double x = std::fmod(i * 2.0, 2 * width);
        return {20 + (x < width ? x : 2 * width - x), windowSize().height() / 2.0 + 200 * std::sin(i / 40.0)};
    }

    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    std::unique_ptr<EditorState> state;
    RecordingPasteboard pasteboard;
    std::unique_ptr<CanvasView> canvas;
    QImage frame{windowSize(), QImage::Format_ARGB32_Premultiplied};
    int next = 0;
};

void strokeMove(benchmark::State& bm, bool busy, ToolKind kind, int points)
{
    Editor editor(busy);
    editor.startStroke(kind, points);
    for (auto _ : bm) {
        editor.canvas->controller().mouseDragged(PointerEvent{editor.strokePoint(editor.next++), 0, 1, Qt::LeftButton},
                                                 {});
        editor.repaint();
    }
}

void BM_PenMoveAt4000Busy(benchmark::State& bm) { strokeMove(bm, true, ToolKind::pen, 4000); }
BENCHMARK(BM_PenMoveAt4000Busy)->Unit(benchmark::kMillisecond);

void BM_PenMoveAt10Empty(benchmark::State& bm) { strokeMove(bm, false, ToolKind::pen, 10); }
BENCHMARK(BM_PenMoveAt10Empty)->Unit(benchmark::kMillisecond);

void BM_HighlighterMoveAt4000Busy(benchmark::State& bm) { strokeMove(bm, true, ToolKind::highlighter, 4000); }
BENCHMARK(BM_HighlighterMoveAt4000Busy)->Unit(benchmark::kMillisecond);

void BM_HighlighterMoveAt10Empty(benchmark::State& bm) { strokeMove(bm, false, ToolKind::highlighter, 10); }
BENCHMARK(BM_HighlighterMoveAt10Empty)->Unit(benchmark::kMillisecond);

// The 150th annotation dragged by the select tool, a point a move.
void BM_SelectMoveOf150th(benchmark::State& bm)
{
    Editor editor(true);
    const Annotation target = editor.state->document().annotations[150];
    editor.state->setSelection(target.id());
    const Rect frame = target.selectionFrame().value_or(target.bounds());
    Point at{frame.minX(), frame.midY()};
    CanvasController& routing = editor.canvas->controller();
    routing.mouseDown(PointerEvent{at, 0, 1, Qt::LeftButton}, {});
    double step = 1;
    for (auto _ : bm) {
        at.x += step;
        step = -step;
        routing.mouseDragged(PointerEvent{at, 0, 1, Qt::LeftButton}, {});
        editor.repaint();
    }
}
BENCHMARK(BM_SelectMoveOf150th)->Unit(benchmark::kMillisecond);

// The busy document panned by 40 points and back, the whole canvas
// repainted each time.
void BM_PanBy40(benchmark::State& bm)
{
    Editor editor(true);
    double step = 40;
    for (auto _ : bm) {
        editor.canvas->setBoundsOrigin(editor.canvas->boundsOrigin() + QPointF(step, step / 2));
        step = -step;
        QPainter painter(&editor.frame);
        editor.canvas->render(painter, editor.frame.rect());
    }
}
BENCHMARK(BM_PanBy40)->Unit(benchmark::kMillisecond);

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

KELVRA_TIME_RATIO("pen move at the 4000th point among 300 annotations / at the 10th with none", "BM_PenMoveAt4000Busy",
                  "BM_PenMoveAt10Empty", bench::Goal::atMost, 1.5);
KELVRA_TIME_RATIO("pen move at the 4000th point among 300 annotations / one window blit", "BM_PenMoveAt4000Busy",
                  "BM_BlitWindowImage", bench::Goal::atMost, 0.5);
KELVRA_TIME_RATIO("highlighter move at the 4000th point among 300 annotations / at the 10th with none",
                  "BM_HighlighterMoveAt4000Busy", "BM_HighlighterMoveAt10Empty", bench::Goal::atMost, 1.5);
KELVRA_TIME_RATIO("highlighter move at the 4000th point among 300 annotations / one window blit",
                  "BM_HighlighterMoveAt4000Busy", "BM_BlitWindowImage", bench::Goal::atMost, 0.5);
KELVRA_TIME_RATIO("a 40-point pan of the busy document with its repaint / one window blit", "BM_PanBy40",
                  "BM_BlitWindowImage", bench::Goal::atMost, 1.5);
KELVRA_TIME_RATIO("select-tool move of the 150th annotation / one window blit", "BM_SelectMoveOf150th",
                  "BM_BlitWindowImage", bench::Goal::atMost, 1.0);

} // namespace
