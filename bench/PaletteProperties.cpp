// What a slider of the palette's property row costs at drag rate: one
// stroke-width step on a selected rectangle (the restyle pushed, the style
// stored, the window repainted) with the settings in their JSON file against
// the same with memory-only defaults, and against a style write with nothing
// selected (the style stored, the row's glyph and value repainted); one
// backdrop padding step (stored, the window laid out again and repainted)
// against the same step without the shadow. The rectangle tool is current,
// as when a rectangle was just drawn: the palette shows the row the slider
// is dragged on.
#include "bench/support/BenchRatios.h"
#include "bench/support/ShownEditor.h"
#include "bench/support/WallpaperCapture.h"

#include "app/Editor/EditorState.h"
#include "app/Editor/EditorWindowController.h"
#include "app/Editor/Palettes/BackdropGroup.h"
#include "app/Editor/Palettes/PaletteWindow.h"
#include "app/Editor/Palettes/PropertiesRow.h"
#include "app/Editor/Palettes/PropertySlider.h"
#include "app/Settings/SettingsStore.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/UserDefaults/JsonFileUserDefaults.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGraphicsEffect>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace kelvra;

KELVRA_BENCH_WIDGETS_OFFSCREEN();

namespace {

QSize windowSize() { return bench::smokeMode() ? QSize(640, 360) : QSize(1920, 1080); }
constexpr double scale = 2;

const QImage& capture()
{
    static const QImage image = bench::wallpaperCapture(windowSize() * scale);
    return image;
}

using bench::paintPending;

// The property row fades in as the editor opens, for about a third of a
// second, through an opacity effect that renders the whole row again on
// every paint. A drag on one of its sliders begins once it shows: the event
// loop runs until no fade is left in the palette.
void letThePaletteSettle(const EditorWindowController& editor)
{
    const auto fading = [&] {
        const QList<QWidget*> widgets = editor.palette()->findChildren<QWidget*>();
        return std::ranges::any_of(widgets, [](const QWidget* widget) { return widget->graphicsEffect() != nullptr; });
    };
    QElapsedTimer waited;
    waited.start();
    while (fading() && waited.elapsed() < 60'000) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    paintPending();
}

// A shown editor with its property row, over memory-only defaults or a
// settings file.
struct Editor {
    enum class Defaults { memory, jsonFile };

    explicit Editor(Defaults defaults, std::optional<BackdropStyle> backdrop = {})
    {
        std::unique_ptr<UserDefaults> store;
        if (defaults == Defaults::jsonFile) {
            auto file = std::make_unique<JsonFileUserDefaults>(folder.filePath("kelvra/settings.json"));
            jsonFile = file.get();
            store = std::move(file);
        } else {
            store = std::make_unique<MemoryUserDefaults>();
        }
        settings = std::make_unique<SettingsStore>(std::move(store));
        bench::EditorOpening opening;
        if (backdrop)
            opening.selection = Rect(0, 0, capture().width() / scale, capture().height() / scale);
        opening.prepare = [&](EditorWindowController& editor) {
            editor.state().setTool(backdrop ? ToolKind::backdrop : ToolKind::rect);
            if (backdrop)
                editor.state().setBackdrop(backdrop);
        };
        editor = bench::showEditor(capture(), scale, windowSize(), *settings, std::make_shared<RecordingPasteboard>(),
                                   std::move(opening));
        row = &editor->palette()->propertiesRow();
        letThePaletteSettle(*editor);
    }

    ~Editor()
    {
        editor.reset();
        if (jsonFile)
            jsonFile->flush();
    }

    void selectRect()
    {
        EditorState& state = editor->state();
        AnnotationStyle style = state.style();
        const Annotation rect = Annotation::rect(RectShape{QUuid::createUuid(), Rect(200, 150, 300, 200), style, 0});
        AnnotationDocument document = state.document();
        document.add(rect);
        state.push(document);
        state.setSelection(rect.id());
        paintPending();
    }

    // One step of a slider drag, as the pointer moves it.
    static void step(PropertySlider& slider, double value) { slider.slider().onChange(value); }

    QTemporaryDir folder;
    JsonFileUserDefaults* jsonFile = nullptr;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<EditorWindowController> editor;
    PropertiesRow* row = nullptr; // the palette's
};

// A drag over the stroke width, inside one transaction as the slider makes
// it, one whole-number step per iteration.
void strokeSteps(benchmark::State& bm, Editor::Defaults defaults, bool selected)
{
    Editor shown(defaults);
    if (selected)
        shown.selectRect();
    EditorState& state = shown.editor->state();
    state.beginTransaction();
    int width = 3;
    for (auto _ : bm) {
        width = width >= 20 ? 1 : width + 1;
        Editor::step(*shown.row->strokeSlider(), width);
        paintPending();
    }
    state.endTransaction();
    if (selected && state.selectedAnnotation()->style()->strokeWidth != width)
        bm.SkipWithError("the selection was not restyled");
}

void BM_StrokeStepSelectedJsonFile(benchmark::State& bm) { strokeSteps(bm, Editor::Defaults::jsonFile, true); }
BENCHMARK(BM_StrokeStepSelectedJsonFile)->Unit(benchmark::kMicrosecond);

void BM_StrokeStepSelectedMemory(benchmark::State& bm) { strokeSteps(bm, Editor::Defaults::memory, true); }
BENCHMARK(BM_StrokeStepSelectedMemory)->Unit(benchmark::kMicrosecond);

void BM_StyleWriteNothingSelected(benchmark::State& bm) { strokeSteps(bm, Editor::Defaults::jsonFile, false); }
BENCHMARK(BM_StyleWriteNothingSelected)->Unit(benchmark::kMicrosecond);

void paddingSteps(benchmark::State& bm, bool shadow)
{
    Editor shown(Editor::Defaults::jsonFile, BackdropStyle{BackdropFill::ocean, 48, 10, shadow});
    PropertySlider& padding = *shown.row->backdropGroup()->paddingSlider();
    int value = 48;
    for (auto _ : bm) {
        value = value >= 80 ? 40 : value + 1;
        Editor::step(padding, value);
        paintPending();
    }
    if (shown.editor->state().backdrop()->padding != value)
        bm.SkipWithError("the padding did not change");
}

void BM_PaddingStep(benchmark::State& bm) { paddingSteps(bm, true); }
BENCHMARK(BM_PaddingStep)->Unit(benchmark::kMicrosecond);

void BM_PaddingStepWithoutShadow(benchmark::State& bm) { paddingSteps(bm, false); }
BENCHMARK(BM_PaddingStepWithoutShadow)->Unit(benchmark::kMicrosecond);

KELVRA_TIME_RATIO("stroke-width step on a selected rect: JSON settings file / memory-only defaults",
                  "BM_StrokeStepSelectedJsonFile", "BM_StrokeStepSelectedMemory", bench::Goal::atMost, 1.2);
KELVRA_TIME_RATIO("stroke-width step on a selected rect (push, store, repaint) / style write with nothing selected",
                  "BM_StrokeStepSelectedJsonFile", "BM_StyleWriteNothingSelected", bench::Goal::atMost, 2);
KELVRA_TIME_RATIO("backdrop padding step / the same without shadow", "BM_PaddingStep", "BM_PaddingStepWithoutShadow",
                  bench::Goal::atMost, 1.5);

} // namespace
