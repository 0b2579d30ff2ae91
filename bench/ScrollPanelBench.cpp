// The scrolling capture's frame and panel on the real display: one pass of
// the capture loop over the region with the frame and the panel shown and
// the panel's status changed by the pass, against the same pass without
// them. Showing them may cost next to nothing.
//
// It needs an X display; without one it says so and measures nothing.
#include "bench/support/BareGetImage.h"
#include "bench/support/ScrollLoopPass.h"

#include <cstdio>

using namespace kelvra;

namespace {

KELVRA_BENCH_DISPLAYS("2560x1600");
KELVRA_BENCH_WIDGETS_ON_X11();

void loopPass(benchmark::State& state) { bench::measureLoopPass(state, false); }
void loopPassWithFrameAndPanel(benchmark::State& state) { bench::measureLoopPass(state, true); }

const bool registered = [] {
    if (!bench::displayReachable()) {
        std::fprintf(stderr, "bench_ScrollPanelBench: skipped, no X display\n");
        return false;
    }
    benchmark::RegisterBenchmark("BM_LoopPass", loopPass)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoopPassWithFrameAndPanel", loopPassWithFrameAndPanel)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    bench::declareTimeRatio("one loop pass with the frame and the panel shown and the status updated / without them",
                            "BM_LoopPassWithFrameAndPanel/real_time", "BM_LoopPass/real_time", bench::Goal::atMost,
                            1.1);
    return true;
}();

} // namespace
