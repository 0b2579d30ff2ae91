// How long a capture takes to show: from the capture shortcut, pressed on
// the keyboard by another program, until the overlay of every display is
// mapped and has painted once. Between the two runs the capture
// coordinator of the program: freezing every display, reading the window
// list and putting up the overlay windows.
//
// The baseline is the plainest read of the same pixels in the same run: one
// bare GetImage of every display. On medians the latency may be at most 30
// times that on one 1920 × 1080 display, and at most 12 times on two
// 5120 × 2880 monitors, where the pictures dominate. The first (cold) run of
// a fresh process, after start-up's warm-up, may take at most 1.5 times the
// median.
//
// Needs an X display with a window manager: scripts/bench runs it on both
// layouts; by hand, for example
//   scripts/lib/on-private-display 5120x2880 --two-monitors 5120x2880 -- bench_OverlayLatency
#include "bench/support/BareGetImage.h"
#include "bench/support/BenchRatios.h"

#include "app/App/AppServices.h"
#include "app/App/CaptureCoordinator.h"
#include "app/App/PlatformServices.h"
#include "app/App/RecordingShellWindows.h"
#include "app/Capture/CaptureOverlayWindow.h"
#include "app/History/HistoryStore.h"
#include "app/Capture/OverlayWarmUp.h"
#include "app/Hotkey/HotkeyManager.h"
#include "app/Settings/SettingsStore.h"
#include "core/Settings/SettingsKeys.h"
#include "core/Settings/HotkeySpec.h"
#include "core/Settings/KeyTable.h"
#include "platform/Hotkey/X11HotkeyBackend.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QCursor>
#include <QEvent>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

KELVRA_BENCH_WIDGETS_ON_X11();
// One full-HD display, and two 5K monitors side by side.
KELVRA_BENCH_DISPLAYS("1920x1080", "5120x2880+5120x2880");

using namespace kelvra;

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The keyboard as another program drives it: XTest on a connection of its
// own, so the X server treats the keys as typed.
class Keyboard {
public:
    Keyboard() : m_connection(xcb_connect(nullptr, nullptr)), m_symbols(xcb_key_symbols_alloc(m_connection)) {}
    ~Keyboard()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Presses the keys in order and lets them go in reverse.
    void type(const std::vector<xcb_keysym_t>& keysyms)
    {
        std::vector<xcb_keycode_t> codes;
        for (xcb_keysym_t keysym : keysyms) {
            xcb_keycode_t* found = xcb_key_symbols_get_keycode(m_symbols, keysym);
            codes.push_back(found ? found[0] : 0);
            std::free(found);
        }
        for (xcb_keycode_t code : codes)
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_key_symbols_t* m_symbols;
};

// Which top-level windows are mapped, as another program sees the root.
class MapWatcher {
public:
    MapWatcher() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { read(); });
    }
    ~MapWatcher()
    {
        m_notifier.reset();
        xcb_disconnect(m_connection);
    }
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    void read()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY)
                m_mapped.insert(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
            else if (type == XCB_UNMAP_NOTIFY)
                m_mapped.erase(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
            std::free(event);
        }
    }
    bool isMapped(xcb_window_t window) const { return m_mapped.count(window) > 0; }

private:
    xcb_connection_t* m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::set<xcb_window_t> m_mapped;
};

// Notes the first paint of every overlay container, wherever it is made.
class PaintWatch final : public QObject {
public:
    std::set<QObject*> painted;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<CaptureOverlayContainer*>(object))
            painted.insert(object);
        return false;
    }
};

// The capture coordinator of the program, over the real services, started by
// the capture shortcut.
class CaptureRig {
public:
    CaptureRig() : m_hotkeys(std::make_unique<X11HotkeyBackend>())
    {
        m_settings.defaults().registerDefaults(SettingsKeys::defaults());
        CaptureServices services = makeCaptureServices(m_services, m_settings);
        services.permission = m_windows.permission;
        m_coordinator = std::make_unique<CaptureCoordinator>(m_settings, m_history, std::move(services));
        m_hotkeys.onTrigger = [this](HotkeyManager::Slot) { m_coordinator->startCapture(CaptureMode::capture); };
        m_registered = !m_hotkeys.registerSpec(HotkeySpec::defaultSpec(), HotkeyManager::Slot::capture);
        qApp->installEventFilter(&m_paints);
    }
    ~CaptureRig()
    {
        qApp->removeEventFilter(&m_paints);
        m_hotkeys.unregister();
    }

    bool registered() const { return m_registered; }

    // What start-up runs once the program has launched; it is done before
    // the first capture.
    void warmUp()
    {
        const ScreenSnapshotService snapshots = m_services.snapshotService();
        OverlayWarmUp::run(&snapshots, m_services.windowList.get());
        settle(500);
    }

    // Runs the event loop for a while.
    static void settle(int ms)
    {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }

    // One capture, from the key press until every overlay shows; then the
    // overlays go again. Returns the milliseconds, or a negative number when
    // the overlays never showed.
    double run(Keyboard& keyboard)
    {
        m_watcher.read();
        m_paints.painted.clear();
        const Clock::time_point pressed = Clock::now();
        // ⇧⌘X is Ctrl+Shift+X here.
        keyboard.type({0xffe3 /* Control_L */, 0xffe1 /* Shift_L */, 0x0078 /* x */});
        const Clock::time_point deadline = pressed + std::chrono::seconds(10);
        while (!shown()) {
            if (Clock::now() > deadline)
                return -1;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        const double elapsed = milliseconds(Clock::now() - pressed);
        dismiss();
        return elapsed;
    }

private:
    static std::vector<CaptureOverlayWindow*> overlayWindows()
    {
        std::vector<CaptureOverlayWindow*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<CaptureOverlayWindow*>(widget); window && window->isVisible())
                windows.push_back(window);
        return windows;
    }

    bool shown()
    {
        m_watcher.read();
        const std::vector<CaptureOverlayWindow*> windows = overlayWindows();
        if (windows.empty() || qsizetype(windows.size()) != QGuiApplication::screens().size())
            return false;
        for (CaptureOverlayWindow* window : windows)
            if (!m_paints.painted.count(window->container()) ||
                !m_watcher.isMapped(xcb_window_t(window->winId())))
                return false;
        return true;
    }

    void dismiss()
    {
        std::vector<xcb_window_t> windows;
        for (CaptureOverlayWindow* window : overlayWindows())
            windows.push_back(xcb_window_t(window->winId()));
        // Escape, as the overlay hears it.
        if (const std::vector<CaptureOverlayWindow*> open = overlayWindows(); !open.empty() && open.front()->onCancel)
            open.front()->onCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline &&
               std::any_of(windows.begin(), windows.end(), [this](xcb_window_t w) { return m_watcher.isMapped(w); })) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            m_watcher.read();
        }
    }

    PlatformServices m_services = PlatformServices::x11();
    SettingsStore m_settings{std::make_unique<MemoryUserDefaults>()};
    QTemporaryDir m_historyFolder;
    HistoryStore m_history{20, m_historyFolder.path()};
    RecordingShellWindows m_windows;
    std::unique_ptr<CaptureCoordinator> m_coordinator;
    HotkeyManager m_hotkeys;
    bool m_registered = false;
    MapWatcher m_watcher;
    PaintWatch m_paints;
};

// One capture in a fresh process after start-up's warm-up: the cold run.
double coldCapture(const std::string&)
{
    CaptureRig rig;
    if (!rig.registered())
        return -1;
    Keyboard keyboard;
    rig.warmUp();
    // A user has typed before the first capture: the X server's first fake
    // key press from a client is slow, and no part of a capture.
    keyboard.type({0xffe1 /* Shift_L */});
    CaptureRig::settle(200);
    return rig.run(keyboard) / 1000;
}

const bool coldRegistered = bench::registerChildMeasurement("cold capture", coldCapture);

// The median of a few cold runs, one fresh process at a time (two would
// fight over the shortcut); none when one failed.
std::optional<double> coldRunMilliseconds()
{
    std::vector<double> runs;
    for (int child = 0; child < (bench::smokeMode() ? 1 : 3); ++child) {
        const auto seconds = bench::measureInChildren("cold capture", {"run"});
        if (seconds.empty() || !seconds.front() || *seconds.front() < 0)
            return std::nullopt;
        runs.push_back(*seconds.front() * 1000);
    }
    return median(runs);
}

bool g_coldMeasured = false;

void BM_OverlayLatency(benchmark::State& state)
{
    // The cold runs first, while this process holds no shortcut.
    std::optional<double> cold;
    if (!g_coldMeasured) {
        g_coldMeasured = true;
        cold = coldRunMilliseconds();
        if (!cold) {
            state.SkipWithError("the cold run failed");
            return;
        }
    }
    CaptureRig rig;
    if (!rig.registered()) {
        state.SkipWithError("the capture shortcut could not be registered");
        return;
    }
    Keyboard keyboard;
    rig.warmUp();
    keyboard.type({0xffe1 /* Shift_L */});
    CaptureRig::settle(200);

    std::vector<double> runs;
    for (auto _ : state) {
        if (bench::smokeMode() && !runs.empty()) {
            state.SetIterationTime(runs.back() / 1000);
            continue;
        }
        const double ms = rig.run(keyboard);
        if (ms < 0) {
            state.SkipWithError("the overlays never showed");
            return;
        }
        runs.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    const double latency = median(runs);
    const auto [fastest, slowest] = std::minmax_element(runs.begin(), runs.end());

    bench::BareGetImage bare;
    std::vector<double> reads;
    for (int i = 0; i < 15; ++i) {
        const Clock::time_point start = Clock::now();
        bare.readAll();
        reads.push_back(milliseconds(Clock::now() - start));
    }
    const double baseline = median(reads);
    bool large = bare.monitors().size() >= 2;
    for (const Monitor& monitor : bare.monitors())
        large = large && monitor.pixels.width >= 5120;
    std::printf("overlay latency over %zu displays: median %.1f ms, spread %.1f-%.1f ms; bare GetImage median %.2f ms",
                bare.monitors().size(), latency, *fastest, *slowest, baseline);
    if (cold)
        std::printf("; cold run %.1f ms", *cold);
    std::printf("\n");
    bench::reportValue(large ? "overlay latency / bare GetImage (medians, two 5K monitors)"
                             : "overlay latency / bare GetImage (medians)",
                       latency / baseline, bench::Goal::atMost, large ? 12 : 30);
    if (cold)
        bench::reportValue("cold run / median", *cold / latency, bench::Goal::atMost, 1.5);
}

const bool registered = [] {
    if (!bench::displayReachable()) {
        std::fprintf(stderr, "bench_OverlayLatency: skipped, no X display\n");
        return false;
    }
    benchmark::RegisterBenchmark("BM_OverlayLatency", BM_OverlayLatency)
        ->Iterations(11)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareGetImage", bench::bareGetImageBenchmark)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
