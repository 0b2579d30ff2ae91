// The undo history keeps whole documents, so every edit must share what it
// did not change. Pushing one changed stroke must cost the same whether the
// strokes hold 1000 points or 10, and 200 steps must stay within a small
// multiple of one document's memory.
#include "core/Annotations/AnnotationDocument.h"
#include "core/Annotations/UndoStack.h"
#include "bench/support/BenchRatios.h"
#include "tests/support/HeapInUse.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

using namespace kelvra;

namespace {

constexpr int strokeCount = 200;
constexpr int historySteps = 200;

Annotation wavyStroke(int index, int pointCount)
{
    QList<Point> points;
    points.reserve(pointCount);
    for (int i = 0; i < pointCount; ++i)
        points.append({double(i), double(index * 10 + (i % 7))});
    return Annotation::pen(PathShape{QUuid::createUuid(), points, AnnotationStyle::defaultStyle()});
}

AnnotationDocument strokes(int pointCount)
{
    AnnotationDocument document;
    for (int i = 0; i < strokeCount; ++i)
        document.add(wavyStroke(i, pointCount));
    return document;
}

// One edit as the editor makes it: the new document is built from the
// current one with one annotation replaced, then pushed.
void pushReplaced(UndoStack<AnnotationDocument>& stack, const Annotation& changed)
{
    AnnotationDocument next = stack.current();
    next.replace(changed);
    stack.push(std::move(next));
}

void BM_PushChangedStroke(benchmark::State& state)
{
    const int pointCount = int(state.range(0));
    UndoStack<AnnotationDocument> stack(strokes(pointCount));
    const Annotation middle = stack.current().annotations.at(strokeCount / 2);
    // Two different edits of the same stroke, so every push records a step;
    // they are made beforehand, as the editor makes the stroke before it
    // pushes.
    const Annotation edits[2] = {middle.moved(Vector{1, 0}), middle.moved(Vector{2, 0})};
    // Start from a full history, so each push also drops the oldest step.
    for (int i = 0; i < historySteps; ++i)
        pushReplaced(stack, edits[i % 2]);
    int i = 0;
    for (auto _ : state) {
        pushReplaced(stack, edits[i++ % 2]);
        benchmark::DoNotOptimize(stack.current().annotations.constData());
    }
}
BENCHMARK(BM_PushChangedStroke)->Arg(1000)->Arg(10);

KELVRA_TIME_RATIO("push of one changed stroke, 1000 vs 10 points a stroke", "BM_PushChangedStroke/1000",
                  "BM_PushChangedStroke/10", kelvra::bench::Goal::atMost, 2.0);

// 200 edits, each moving the next stroke, held by the history: the peak heap
// of the stack against one document's heap.
void BM_HistoryMemory(benchmark::State& state)
{
    const int pointCount = int(state.range(0));
    double ratio = 0;
    for (auto _ : state) {
        const std::size_t empty = test::heapBytesInUse();
        UndoStack<AnnotationDocument> stack(strokes(pointCount));
        const std::size_t document = test::heapBytesInUse() - empty;
        std::size_t peak = document;
        for (int step = 0; step < historySteps; ++step) {
            const Annotation& stroke = stack.current().annotations.at(step % strokeCount);
            pushReplaced(stack, stroke.moved(Vector{1, 1}));
            peak = std::max(peak, test::heapBytesInUse() - empty);
        }
        ratio = double(peak) / double(document);
    }
    state.counters["peak/document"] = ratio;
    static bool reported = false;
    if (!reported) {
        reported = true;
        kelvra::bench::reportValue("peak heap of 200 undo steps / one document (1000-point strokes)", ratio,
                                   kelvra::bench::Goal::atMost, 3.0);
    }
}
BENCHMARK(BM_HistoryMemory)->Arg(1000)->Iterations(1);

} // namespace
