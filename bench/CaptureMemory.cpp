// The memory one capture adds: a whole-display copy capture over two 5K
// displays, from freezing them to the picture on the clipboard and in the
// history. What it may add at its peak, measured after one small capture
// has warmed everything up, is at most 2.5 times the raw pixel bytes of the
// two snapshots: the pictures are shared along the way, not copied.
#include "bench/support/BenchRatios.h"
#include "bench/support/PeakMemory.h"

#include "tests/app/App/CoordinatorFixture.h"
#include "tests/support/WaitUntil.h"

#include <benchmark/benchmark.h>

#include <QPainter>

using namespace kelvra;

namespace {

// A display picture with some detail, so the encoders have work to do.
QImage displayPicture(QSize size, int seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(230, 232, 236));
    QPainter painter(&image);
    for (int y = 40; y < size.height(); y += 36)
        painter.fillRect(QRect(80 + (y * seed) % 300, y, size.width() / 2, 14), QColor(40, 40, 48));
    for (int x = 0; x < size.width(); x += 640)
        painter.fillRect(QRect(x, 0, 320, 24), QColor::fromHsv((x / 640 * 40 + seed * 90) % 360, 160, 220));
    // Ended before the picture is handed on: a copy of an image being
    // painted is a deep one.
    painter.end();
    return image;
}

// Two displays of this many pixels side by side at two pixels per point,
// frozen when the capture asks.
void scriptDisplays(test::CaptureFakes& fakes, QSize pixels)
{
    const double width = pixels.width() / 2.0, height = pixels.height() / 2.0;
    fakes.screens = {test::fakeScreen(1, Rect(0, 0, width, height), 2),
                     test::fakeScreen(2, Rect(width, 0, width, height), 2)};
}

struct Rig : test::CoordinatorFixture {
    Rig()
    {
        settings->setAfterCapture(AfterCaptureAction::copyToClipboard);
        CaptureServices s = services();
        s.snapshots = [this](bool, QObject* receiver, ScreenSnapshotService::Completion completion) {
            QMetaObject::invokeMethod(
                receiver,
                [this, completion] {
                    std::vector<DisplaySnapshot> snapshots;
                    int seed = 1;
                    for (const Screen& screen : screens)
                        snapshots.push_back(DisplaySnapshot{
                            *screen.displayID, screen,
                            displayPicture(QSize(int(screen.frame.width() * 2), int(screen.frame.height() * 2)),
                                           seed++),
                            2, PixelPoint{}, std::nullopt});
                    completion(std::move(snapshots));
                },
                Qt::QueuedConnection);
        };
        coordinator = std::make_unique<CaptureCoordinator>(*settings, *history, std::move(s));
    }

    // One capture of the whole first display, copied; returns once the
    // history has it.
    void captureWholeDisplay()
    {
        const qsizetype kept = history->records().size();
        coordinator->startCapture(CaptureMode::capture);
        test::waitUntil([&] { return overlays.live != nullptr; });
        const DisplaySnapshot& first = overlays.live->request.snapshots.front();
        CaptureResult result;
        // As a capture of a whole display is: the snapshot's own pixels.
        result.image = first.image;
        result.displayImage = first.image;
        result.scale = first.scale;
        result.screen = first.screen;
        result.selection = Rect(0, 0, first.screen.frame.width(), first.screen.frame.height());
        result.sourceRect = first.screen.frame;
        overlays.live->userCaptures(result);
        test::waitUntil([&] { return history->records().size() == kept + 1; }, 60'000);
        turn();
    }
};

void BM_CopyCaptureMemory(benchmark::State& state)
{
    const QSize display = bench::smokeMode() ? QSize(640, 360) : QSize(5120, 2880);
    for (auto _ : state) {
        Rig rig;
        scriptDisplays(rig, QSize(64, 64));
        rig.captureWholeDisplay(); // the warm-up
        scriptDisplays(rig, display);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!bench::resetPeak()) {
            state.SkipWithError("the peak of resident memory cannot be reset here");
            return;
        }
        const std::int64_t before = bench::residentBytes();
        rig.captureWholeDisplay();
        const std::int64_t added = bench::peakResidentBytes() - before;
        const double pixelBytes = 2.0 * display.width() * display.height() * 4;
        bench::reportValue("peak memory of a 5K copy capture over two displays / their pixel bytes",
                           double(added) / pixelBytes, bench::Goal::atMost, 2.5);
    }
}
BENCHMARK(BM_CopyCaptureMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
