// The editor's palette stores its style (colour, stroke width, font size) at
// drag rate while a slider moves. Writing the settings file happens on a
// writer thread of its own, so a style write through the file costs the main
// thread about what the same write to memory-only defaults costs.
#include "bench/support/BenchRatios.h"

#include "app/Settings/SettingsStore.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/UserDefaults/JsonFileUserDefaults.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

using namespace kelvra;

namespace {

// One style write, as the palette makes it: three keys.
void writeStyle(SettingsStore& settings, int step)
{
    settings.setStrokeColor(RGBA8{std::uint8_t(step), 90, 31, 255});
    settings.set(1.0 + step % 20, SettingsKeys::strokeWidth);
    settings.set(10.0 + step % 30, SettingsKeys::fontSize);
}

void runStyleWrites(benchmark::State& state, SettingsStore& settings)
{
    settings.defaults().registerDefaults(SettingsKeys::defaults());
    int step = 0;
    for (auto _ : state)
        writeStyle(settings, ++step);
    state.SetItemsProcessed(state.iterations());
}

void BM_StyleWriteToMemory(benchmark::State& state)
{
    SettingsStore settings(std::make_unique<MemoryUserDefaults>());
    runStyleWrites(state, settings);
}
BENCHMARK(BM_StyleWriteToMemory);

void BM_StyleWriteToJsonFile(benchmark::State& state)
{
    QTemporaryDir folder;
    auto file = std::make_unique<JsonFileUserDefaults>(folder.filePath("kelvra/settings.json"));
    JsonFileUserDefaults* defaults = file.get();
    SettingsStore settings(std::move(file));
    // A settings file as a user's grows: the keys a session writes.
    settings.setHistoryLimit(20);
    settings.setSaveDirectory(QStringLiteral("~/Pictures/Screenshots"));
    settings.setExtraColorFormats({ColorFormat::hsb, ColorFormat::qColor});
    defaults->flush();
    runStyleWrites(state, settings);
    // Outside the timed loop: what the writer thread still has to do.
    defaults->flush();
    state.counters["file writes"] = defaults->writeCount();
}
BENCHMARK(BM_StyleWriteToJsonFile);

KELVRA_TIME_RATIO("style write: JSON file / memory-only defaults", "BM_StyleWriteToJsonFile", "BM_StyleWriteToMemory",
                  kelvra::bench::Goal::atMost, 1.2);

} // namespace
