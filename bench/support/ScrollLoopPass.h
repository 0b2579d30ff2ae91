#pragma once

// One pass of the scrolling capture's loop over a 2000 x 1600 region of the
// first display (400 x 300 in smoke runs), for the benchmarks of the loop
// and of its frame and panel.
#include "app/Scroll/ScreenFrameSource.h"
#include "app/Scroll/ScreenScrollCapture.h"
#include "app/Scroll/ScrollCaptureLoop.h"
#include "app/Scroll/ScrollStitching.h"
#include "bench/support/BenchRatios.h"
#include "platform/Capture/X11ScreenCapturer.h"
#include "platform/Screen/X11DisplayLayoutSource.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <variant>

namespace kelvra::bench {

inline Rect region() { return bench::smokeMode() ? Rect(0, 0, 400, 300) : Rect(0, 0, 2000, 1600); }

// The screen, its first display and the region's frame source.
struct ScreenRegion {
    std::shared_ptr<X11ScreenCapturer> capturer =
        std::make_shared<X11ScreenCapturer>(std::make_shared<X11DisplayLayoutSource>());
    std::shared_ptr<ScreenFrameSource> source;

    ScreenRegion()
    {
        auto listed = capturer->shareableDisplays();
        if (const auto* displays = std::get_if<std::vector<Display>>(&listed); displays && !displays->empty())
            source = ScreenFrameSource::make(capturer, displays->front().displayID, region(),
                                             displays->front().pointPixelScale);
    }
};

// A frame source with nothing to give: the capture whose frame and panel
// are shown runs its own loop idly beside the passes measured.
class NoFrames final : public ScrollFrameSource {
public:
    std::optional<QImage> frame() override { return std::nullopt; }
};

// One loop pass (a grab on the screen-reading threads, the conversion and a
// stitching step on the stitching worker, the report back), with the capture's frame and panel shown over the
// region when `shown`, and the panel's status changing with every pass.
inline void measureLoopPass(benchmark::State& state, bool shown)
{
    const ScreenRegion screen;
    if (!screen.source) {
        state.SkipWithError("the region cannot be read");
        return;
    }
    auto stitching = std::make_shared<ScrollStitching>();
    // The first frame starts the stitcher; the passes measured add to it.
    const std::optional<QImage> first = screen.source->frame();
    if (!first || !stitching->add(*first, 1)) {
        state.SkipWithError("no first frame");
        return;
    }
    std::unique_ptr<ScreenScrollCapture> capture;
    if (shown) {
        const std::vector<Screen> screens = Screen::screens();
        if (screens.empty()) {
            state.SkipWithError("no screen");
            return;
        }
        const Screen& first = screens.front();
        capture = std::make_unique<ScreenScrollCapture>(
            region(),
            DisplaySnapshot{first.displayID.value_or(0), first, QImage(), first.backingScaleFactor, PixelPoint{},
                            std::nullopt},
            [](std::uint32_t, const Rect&, double) { return std::make_shared<NoFrames>(); });
        capture->start();
        capture->model().setPhase(ScrollCaptureModel::Phase::growing);
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
    }
    std::int64_t height = 0;
    for (auto _ : state) {
        QEventLoop loop;
        bool reported = false;
        ScrollCaptureLoop pass(screen.source, stitching, 1, ScrollCaptureLoop::Pacing{0, 1});
        if (capture)
            pass.onReport = [&](const ScrollStitching::Progress&) { capture->model().setHeight(++height); };
        pass.onEnough = [&] {
            reported = true;
            loop.quit();
        };
        pass.start();
        if (!reported)
            loop.exec();
    }
}



} // namespace kelvra::bench
