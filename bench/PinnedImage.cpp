// A pinned 5K capture: painting it zoomed costs little more than drawing the
// picture it keeps scaled for its size, and pins that were closed give their
// memory back.
#include "bench/support/BenchRatios.h"
#include "bench/support/PeakMemory.h"

#include "app/Editor/Export/SavePanel.h"
#include "app/Pin/PinContentView.h"
#include "app/Pin/PinPanelManager.h"
#include "app/Pin/PinPanel.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/Scheduler.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPainter>


using namespace kelvra;

// Two benchmarks time a zoomed pin's content against a plain draw of the scaled picture it keeps,
// each into an image of the pin's size. The third measures memory instead of time: it pins and
// closes large pictures in a row and compares the process's resident bytes before and after. All
// of them go through a Pins, whose manager works on memory-only settings and a recording
// pasteboard.
KELVRA_BENCH_WIDGETS_ON_X11();

namespace {

// A 5120 × 2880 capture at scale 2: 2560 × 1440 points.
QImage fiveK()
{
    QImage image(5120, 2880, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 5120, 2880);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 180, 90));
    painter.fillRect(image.rect(), gradient);
    // Bars 20 pixels high every 48 rows, their hue stepping by 23 degrees and wrapping: the bar at
    // y = 768 is number 16, so 368 becomes hue 8.
    for (int y = 0; y < 2880; y += 48)
        painter.fillRect(200, y, 3000, 20, QColor::fromHsv((y / 48 * 23) % 360, 120, 230));
    return image;
}

class NoSavePanel final : public SavePanel {
public:
    // Answers at once with no result, so no dialog can hold up a run.
    void run(const SavePanelRequest&, QWidget*, Completion done) override { done(std::nullopt); }
};

struct Pins {
    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    RecordingPasteboard pasteboard;
    NoSavePanel savePanel;
    // Declared last because its outputs are built from the members above; it is also destroyed
    // before them.
    PinPanelManager manager{CaptureOutputs{settings, pasteboard, savePanel,
                                      [](const QString&, Lucide, const std::optional<Screen>&, double) {}, {}}};
};

// Zoomed to 0.75, the pin is 1920 × 1080 points on a 1920 × 1080 display.
PinPanel& zoomedPin(Pins& pins, const QImage& image)
{
    PinPanel& pin = *pins.manager.pin(image, 2, Rect(0, 0, 2560, 1440));
    pin.setZoom(0.75);
    // Lets pending events run before the callers size their targets from the pin.
    QCoreApplication::processEvents();
    return pin;
}

void BM_PaintZoomedPin(benchmark::State& state)
{
    Pins pins;
    PinPanel& pin = zoomedPin(pins, fiveK());
    QImage target(pin.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    // An untimed first paint keeps one-time work out of the loop and supplies the pixel tested
    // next. The target starts transparent, so full alpha at its centre can only come from this
    // paint.
    pin.content().render(&target);
    if (target.pixelColor(960, 540).alpha() != 255)
        state.SkipWithError("the pin painted nothing");
    for (auto _ : state) {
        pin.content().render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintZoomedPin)->Unit(benchmark::kMillisecond);

void BM_DrawPinPictureAlone(benchmark::State& state)
{
    Pins pins;
    PinPanel& pin = zoomedPin(pins, fiveK());
    const QImage& picture = pin.content().pictureForSize();
    QImage target(pin.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(QPoint(0, 0), picture);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_DrawPinPictureAlone)->Unit(benchmark::kMillisecond);

// If the plain draw takes 4 ms, the pin may take 6 ms.
KELVRA_TIME_RATIO("painting a zoomed 5K pin / drawing its scaled picture alone", "BM_PaintZoomedPin",
                  "BM_DrawPinPictureAlone", kelvra::bench::Goal::atMost, 1.5);

// Pins one picture and closes it, letting the fade pass on the fake clock.
void pinAndClose(Pins& pins, FakeClock& clock, const QImage& image)
{
    PinPanel* pin = pins.manager.pin(image, 2, Rect(0, 0, 2560, 1440));
    QCoreApplication::processEvents();
    pins.manager.close(*pin);
    // Moves the fake clock over the whole fade, so closing a pin needs no real waiting.
    clock.advance(PinPanelManager::fadeSeconds);
    QCoreApplication::processEvents();
    // processEvents leaves deferred deletions queued when called outside an event loop, so they
    // are delivered explicitly; otherwise objects released with deleteLater would still count as
    // resident.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_ClosedPinsAreFreed(benchmark::State& state)
{
    const int count = bench::smokeMode() ? 3 : 50;
    double ratio = 0;
    for (auto _ : state) {
        Pins pins;
        FakeClock clock;
        // The first pin makes what every later one shares (the connection's
        // buffers, fonts, the window's backing store pool).
        pinAndClose(pins, clock, fiveK());
        const double before = double(bench::residentBytes());
        for (int i = 0; i < count; ++i)
            pinAndClose(pins, clock, fiveK());
        // One image is 58,982,400 bytes, so growth of 88,473,600 gives 1.5. Keeping every picture
        // of 50 pins would give about 50, far above the limit of 2; a shrinking process counts as
        // 0.
        ratio = std::max(0.0, double(bench::residentBytes()) - before) / (5120.0 * 2880 * 4);
    }
    state.counters["growth/image"] = ratio;
    bench::reportValue("resident growth after 50 closed 5K pins / one image's bytes", ratio, bench::Goal::atMost, 2.0);
}
// One iteration already goes through the whole series of pins, and the result is the growth, not
// the time.
BENCHMARK(BM_ClosedPinsAreFreed)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
