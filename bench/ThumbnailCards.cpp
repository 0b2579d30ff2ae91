// Thumbnail cards keep what they need and no more: after twenty captures
// shown as cards, five cards stay, only the newest keeps its display's
// picture, and the closed ones are freed. A card holding a 5K capture paints
// about as fast as its small picture alone, since it is scaled once.
#include "bench/support/BenchRatios.h"
#include "bench/support/PeakMemory.h"

#include "app/Editor/Export/SavePanel.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/Scheduler.h"
#include "app/Thumbnail/ThumbnailCardManager.h"
#include "app/Thumbnail/ThumbnailView.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>

using namespace kelvra;

// Two timed benchmarks render the same kind of card, once through the whole view and once as only
// its scaled picture, and their times are compared as a ratio. A third shows a run of captures
// through one manager and compares the growth in resident memory with the bytes that should
// remain. All three build their own Cards fixture and synthetic captures, and let the event loop
// run after showing a card before they measure.
KELVRA_BENCH_WIDGETS_ON_X11();

namespace {

constexpr QSize displayPixels(5120, 2880);
constexpr QSize capturePixels(2560, 1440);

// Answers at once with no choice, so a save request can't leave a benchmark waiting on a dialog.
class NoSavePanel final : public SavePanel {
public:
    void run(const SavePanelRequest&, QWidget*, Completion done) override { done(std::nullopt); }
};

// A capture of half a 5K display at scale 2, each with pictures of its own.
CaptureResult capture(int index)
{
    // Both images are allocated and filled per call, so captures share no pixels and their pages
    // count as resident. The rectangles are in points: 1280 × 720 at scale 2 gives the 2560 × 1440
    // pixels of the image.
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

struct Cards {
    QTemporaryDir dragBase;
    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    RecordingPasteboard pasteboard;
    NoSavePanel savePanel;
    // Declared last because it is built from the members above; it is also destroyed first, while
    // they still exist.
    ThumbnailCardManager manager{CaptureOutputs{settings, pasteboard, savePanel,
                                                [](const QString&, Lucide, const std::optional<Screen>&, double) {}, {}},
                                 nullptr, DragFolder(dragBase.filePath(QStringLiteral("KelvraDrag")))};
};

// A card of a 5120 × 2880 capture at scale 2.
ThumbnailView& fiveKCard(Cards& cards)
{
    CaptureResult result = capture(0);
    result.image = QImage(displayPixels, QImage::Format_ARGB32_Premultiplied);
    result.image.fill(QColor(40, 120, 200));
    cards.manager.show(result);
    QCoreApplication::processEvents();
    return cards.manager.cards().back()->view();
}

void BM_PaintFiveKCard(benchmark::State& state)
{
    Cards cards;
    ThumbnailView& view = fiveKCard(cards);
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    // This first render does the one-time work outside the timed loop. The target starts
    // transparent, so an opaque centre pixel proves that something was painted.
    view.render(&target);
    if (target.pixelColor(target.width() / 2, target.height() / 2).alpha() != 255)
        state.SkipWithError("the card painted nothing");
    for (auto _ : state) {
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintFiveKCard)->Unit(benchmark::kMicrosecond);

void BM_DrawCardPictureAlone(benchmark::State& state)
{
    Cards cards;
    ThumbnailView& view = fiveKCard(cards);
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(QRectF(view.pictureRect()), view.picture());
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_DrawCardPictureAlone)->Unit(benchmark::kMicrosecond);

KELVRA_TIME_RATIO("painting a card of a 5K capture / drawing its scaled picture alone", "BM_PaintFiveKCard",
                  "BM_DrawCardPictureAlone", kelvra::bench::Goal::atMost, 1.5);

void BM_TwentyCapturesAsCards(benchmark::State& state)
{
    // Even the short run exceeds five, so older cards have to close.
    const int count = bench::smokeMode() ? 7 : 20;
    double ratio = 0;
    for (auto _ : state) {
        Cards cards;
        cards.settings.setThumbnailTimeout(0);
        ThumbnailCardManager& manager = cards.manager;
        FakeClock clock;
        const auto settle = [&] {
            clock.advance(1);
            QCoreApplication::processEvents();
            // processEvents alone does not carry out deleteLater here, so closed cards would still
            // hold their images when memory is read.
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
        // Five captures of 14,745,600 bytes plus one display picture of 58,982,400 make
        // 132,710,400 bytes. Keeping all five display pictures would give a ratio of about 2.8,
        // well over the bound of 1.5.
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
// A fixed single iteration keeps the library from calling the function repeatedly to find a count,
// which would report the value more than once.
BENCHMARK(BM_TwentyCapturesAsCards)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
