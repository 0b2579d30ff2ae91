// Thumbnail cards keep what they need and no more: after twenty captures
// shown as cards, five cards stay, only the newest keeps its display's
// picture, and the closed ones are freed.
#include "bench/support/BenchRatios.h"
#include "bench/support/PeakMemory.h"

#include "app/Editor/Export/SavePanel.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/Scheduler.h"
#include "app/Thumbnail/ThumbnailCardManager.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace kelvra;

KELVRA_BENCH_WIDGETS_ON_X11();

namespace {

constexpr QSize displayPixels(5120, 2880);
constexpr QSize capturePixels(2560, 1440);

class NoSavePanel final : public SavePanel {
public:
    void run(const SavePanelRequest&, QWidget*, Completion done) override { done(std::nullopt); }
};

// A capture of half a 5K display at scale 2, each with pictures of its own.
CaptureResult capture(int index)
{
    CaptureResult result;
    result.image = QImage(capturePixels, QImage::Format_ARGB32_Premultiplied);
    result.image.fill(QColor::fromHsv(index * 17 % 360, 120, 220));
    result.displayImage = QImage(displayPixels, QImage::Format_ARGB32_Premultiplied);
    result.displayImage.fill(QColor::fromHsv(index * 29 % 360, 80, 200));
    result.scale = 2;
    result.screen = Screen::screens().front();
    result.sourceRect = Rect(100, 100, 1280, 720);
    result.selection = Rect(100, 100, 1280, 720);
    return result;
}

void BM_TwentyCapturesAsCards(benchmark::State& state)
{
    const int count = bench::smokeMode() ? 7 : 20;
    double ratio = 0;
    for (auto _ : state) {
        QTemporaryDir dragBase;
        SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
        settings.setThumbnailTimeout(0);
        RecordingPasteboard pasteboard;
        NoSavePanel savePanel;
        FakeClock clock;
        ThumbnailCardManager manager(CaptureOutputs{settings, pasteboard, savePanel,
                                                    [](const QString&, Lucide, const std::optional<Screen>&, double) {}, {}},
                                     nullptr, DragFolder(dragBase.filePath(QStringLiteral("KelvraDrag"))));
        const auto settle = [&] {
            clock.advance(1);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // The first card makes what every later one shares (the
        // connection's buffers, the backing store pool); it is closed again.
        manager.show(capture(0));
        settle();
        manager.closeAll();
        settle();
        const double before = double(bench::residentBytes());
        for (int i = 1; i <= count; ++i) {
            manager.show(capture(i));
            settle();
        }
        const double kept = 5.0 * capturePixels.width() * capturePixels.height() * 4 +
                            double(displayPixels.width()) * displayPixels.height() * 4;
        ratio = std::max(0.0, double(bench::residentBytes()) - before) / kept;
        if (manager.cards().size() != 5)
            state.SkipWithError("five cards should stay");
    }
    state.counters["growth/kept"] = ratio;
    bench::reportValue("resident growth after 20 captures as cards / five cards' and one display's bytes", ratio,
                       bench::Goal::atMost, 1.5);
}
BENCHMARK(BM_TwentyCapturesAsCards)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
