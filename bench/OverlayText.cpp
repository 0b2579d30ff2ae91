// Text mode's click-to-copy on a dense 1920 × 1080 display: the overlay
// reads the 960 × 640-point region around a click on a paragraph in the
// middle with a warm pool and copies the paragraph, against the tesseract
// command reading the same region saved as a PNG, in the same environment.
#include "bench/support/BenchRatios.h"
#include "bench/support/DenseTextScreen.h"

#include "app/App/OverlayWindows.h"
#include "app/Capture/CaptureOverlayView.h"
#include "app/Capture/CaptureOverlayWindow.h"
#include "app/Settings/SettingsStore.h"
#include "app/Text/TextRecognizer.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/Text/TesseractEngine.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <limits>
#include <memory>
#include <optional>
#include <thread>

// A Scene shows the dense picture under an overlay in text mode, wired to a recognizer whose
// engines are all ready, and picks a click point on a line which that recognizer found.
// ClickToCopy asks the view to copy at this point and runs the event loop until the view stops
// reading. TesseractCommand cuts the same region from the same picture and starts one process per
// iteration. Both go through screen() and clickRegion(), so a change to either function moves both
// sides of the ratio together.
KELVRA_BENCH_WIDGETS_OFFSCREEN();

using namespace kelvra;

namespace {

QSize screenSize() { return bench::smokeMode() ? QSize(480, 270) : QSize(1920, 1080); }

const bench::DenseTextScreen& screen()
{
    // Made on the first call and kept, so both benchmarks read one picture and the returned
    // reference stays valid.
    static const bench::DenseTextScreen made = bench::DenseTextScreen::make(screenSize());
    return made;
}

// The region a click in the middle reads, cut to the display.
Rect clickRegion()
{
    // At 1920 × 1080 the region starts at (480, 220) and fits whole. At the smoke run's 480 × 270
    // it would start at (-240, -185), so the intersection leaves the entire display.
    const QSize size = screenSize();
    return Rect(size.width() / 2.0 - 480, size.height() / 2.0 - 320, 960, 640)
        .intersection(Rect(0, 0, size.width(), size.height()));
}

void waitUntilWarm(const TextEnginePool& pool)
{
    // Returns only when each worker has its engine, so that no engine is still loading during a
    // timed read.
    while (pool.readyEngines() < pool.workerCount()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void runUntil(const std::function<bool()>& done)
{
    // Sleeps until an event arrives and tests the condition again only after that, so whatever
    // makes it true must come through this thread's event loop.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The overlay of the dense display in text mode, reading with a warm pool.
struct Scene {
    Scene()
        : pool(std::make_shared<TextEnginePool>(TesseractEngine::factory(TesseractSetup::forLanguages({"en-US"})),
                                                TextEnginePool::defaultWorkerCount())),
          recognizer(std::make_shared<TextRecognizer>(pool, pasteboard)), shot(snapshot()),
          view(new CaptureOverlayView(shot, {}, settings, std::make_shared<CaptureSession>(CaptureMode::text))),
          container(shot, view)
    {
        container.setGeometry(0, 0, screenSize().width(), screenSize().height());
        container.show();
        QCoreApplication::processEvents();
        // waitUntilWarm only watches the pool, so the warm-up has to be asked for before it.
        recognizer->warmUp();
        waitUntilWarm(*pool);
        connectTextMode(*view, *recognizer);
        view->textCopier = [this](const RecognizedContent& content, const Screen&) { copied = content; };
        // Comes last because it reads through the recognizer, which needs the pool warm.
        click = paragraphNearTheMiddle();
    }

    static DisplaySnapshot snapshot()
    {
        DisplaySnapshot shot;
        shot.image = screen().image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // At scale 1 a point is a pixel, so the click region can cut the image without conversion.
        shot.scale = 1;
        shot.screen.frame = Rect(0, 0, shot.image.width(), shot.image.height());
        shot.screen.visibleFrame = shot.screen.frame;
        return shot;
    }

    // The middle of the line nearest the display's middle, found by a first
    // read of the click's region (which also warms the path).
    Point paragraphNearTheMiddle()
    {
        const Rect region = clickRegion();
        // Empty until the result arrives, which makes it the signal to stop waiting. The callback
        // writes to this local, so the function must not return earlier.
        std::optional<TextMap> map;
        QObject receiver;
        recognizer->read(shot.image.copy(region.toQRectF().toRect()), 1, {}, &receiver,
                         [&](TextMap result) { map = std::move(result); });
        runUntil([&] { return map.has_value(); });
        const Point middle{screenSize().width() / 2.0, screenSize().height() / 2.0};
        Point best = middle;
        double nearest = std::numeric_limits<double>::max();
        for (const TextLine& line : map->lines()) {
            // Line boxes are relative to the cut-out region, so its origin is added: at full size
            // a centre of (480, 320) becomes (960, 540) on the display. If no line was found, the
            // middle itself is the click.
            const Point centre{line.box.midX() + region.minX(), line.box.midY() + region.minY()};
            const double distance = std::hypot(centre.x - middle.x, centre.y - middle.y);
            if (distance < nearest) {
                nearest = distance;
                best = centre;
            }
        }
        return best;
    }

    // Members are built in this order whatever the initializer list says: the pasteboard and pool
    // must precede the recognizer, and the settings and shot must precede the view.
    RecordingPasteboard pasteboard;
    std::shared_ptr<TextEnginePool> pool;
    std::shared_ptr<TextRecognizer> recognizer;
    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    DisplaySnapshot shot;
    CaptureOverlayView* view;
    CaptureOverlayContainer container;
    Point click;
    std::optional<RecognizedContent> copied;
};

void ClickToCopy(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        // Cleared each time, so the count after the loop belongs to the last copy, and is 0 if
        // that one copied nothing.
        scene.copied.reset();
        scene.view->copyTextAt(scene.click, clickRegion(), true);
        runUntil([&] { return !scene.view->isReadingText(); });
    }
    state.counters["copied characters"] = scene.copied ? double(scene.copied->string().size()) : 0;
}
BENCHMARK(ClickToCopy)->UseRealTime()->Unit(benchmark::kMillisecond);

void TesseractCommand(benchmark::State& state)
{
    const QString command = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (command.isEmpty()) {
        state.SkipWithError("no tesseract command (Debian package tesseract-ocr)");
        return;
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("region.png"));
    // Saved once, outside the loop: writing the PNG is not timed, while reading it is part of each
    // command run.
    screen().image.copy(clickRegion().toQRectF().toRect()).save(file);
    for (auto _ : state) {
        QProcess process;
        process.start(command, {file, QStringLiteral("stdout")});
        // -1 waits without limit; Qt's default would give up after 30 seconds.
        process.waitForFinished(-1);
    }
}
BENCHMARK(TesseractCommand)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

// The /real_time ending is what Google Benchmark adds to names under UseRealTime, so it must stay
// in step with the registrations. A command run of 900 ms would allow the click 300 ms.
KELVRA_TIME_RATIO("click-to-copy of a paragraph, warm pool / the tesseract command on the same region",
                  "ClickToCopy/real_time", "TesseractCommand/real_time", bench::Goal::atMost, 1.0 / 3);
