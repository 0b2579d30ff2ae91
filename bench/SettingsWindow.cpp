// The settings window follows the store: after writes, the shown pane sets its
// values again once, on the event loop's next turn, and no pane rebuilds its
// widgets. So store writes with the window open cost little more than the
// writes themselves: a drag of the JPEG quality slider and a burst of writes
// from elsewhere, each followed by its turn of the event loop, are measured
// against the same writes with no window.
#include "bench/support/BenchRatios.h"

#include "app/Settings/ExportPane.h"
#include "app/Settings/SettingsDetail.h"
#include "app/Settings/SettingsStore.h"
#include "app/Settings/SettingsWindowController.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/Capture/FakeScreenCaptureAccess.h"
#include "platform/Keys/FakeKeyboardMap.h"
#include "platform/Login/RecordingLoginItem.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSlider>

#include <memory>

using namespace kelvra;

KELVRA_BENCH_WIDGETS_ON_X11();

namespace {

std::unique_ptr<SettingsStore> makeStore()
{
    auto store = std::make_unique<SettingsStore>(std::make_unique<MemoryUserDefaults>());
    store->defaults().registerDefaults(SettingsKeys::defaults());
    store->setImageFormat(ImageFormat::jpeg);
    return store;
}

WindowServices fakeServices()
{
    return WindowServices{std::make_shared<FakeScreenCaptureAccess>(),
                          std::make_shared<Permissions>(Permissions::Relaunch{}),
                          std::make_shared<LaunchAtLogin>(std::make_shared<RecordingLoginItem>()),
                          std::make_shared<FakeKeyboardMap>(std::map<std::uint32_t, std::uint32_t>{})};
}

// The window shown on a tab, its first paint done.
std::unique_ptr<SettingsWindowController> shownWindow(SettingsStore& settings, SettingsTab tab)
{
    auto controller = std::make_unique<SettingsWindowController>(settings, nullptr, fakeServices());
    controller->nav().setTab(tab);
    controller->showWindow();
    QApplication::processEvents();
    return controller;
}

constexpr int dragSteps = 200;
constexpr int burstWrites = 1000;

void BM_QualityWritesWithoutWindow(benchmark::State& state)
{
    const auto settings = makeStore();
    for (auto _ : state) {
        for (int step = 0; step < dragSteps; ++step)
            settings->setJpegQuality(0.3 + 0.7 * step / dragSteps);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_QualityWritesWithoutWindow);

void BM_QualitySliderDragWithWindow(benchmark::State& state)
{
    const auto settings = makeStore();
    const auto window = shownWindow(*settings, SettingsTab::export_);
    QSlider* slider = static_cast<ExportPane*>(window->detail()->pane(SettingsTab::export_))->qualitySlider();
    for (auto _ : state) {
        for (int step = 0; step < dragSteps; ++step)
            slider->setValue(300 + 700 * step / dragSteps);
        // The pane's refresh, put off to this turn of the event loop.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_QualitySliderDragWithWindow);

void writeBurst(SettingsStore& settings)
{
    for (int i = 0; i < burstWrites; ++i)
        settings.setHistoryLimit(1 + i % 100);
}

void BM_StoreWritesWithoutWindow(benchmark::State& state)
{
    const auto settings = makeStore();
    for (auto _ : state) {
        writeBurst(*settings);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StoreWritesWithoutWindow);

void BM_StoreWritesWithGeneralPaneShown(benchmark::State& state)
{
    const auto settings = makeStore();
    const auto window = shownWindow(*settings, SettingsTab::general);
    for (auto _ : state) {
        writeBurst(*settings);
        // The pane's one refresh for the burst, and the repaint it asks for.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StoreWritesWithGeneralPaneShown);

KELVRA_TIME_RATIO("quality drag: slider with the window shown / direct store writes", "BM_QualitySliderDragWithWindow",
                  "BM_QualityWritesWithoutWindow", kelvra::bench::Goal::atMost, 2);
KELVRA_TIME_RATIO("1000 store writes: General pane shown / no window", "BM_StoreWritesWithGeneralPaneShown",
                  "BM_StoreWritesWithoutWindow", kelvra::bench::Goal::atMost, 3);

} // namespace
