/*
 * Gives editor tests their common ground: settings kept in memory, editor states opened from
 * images, a canvas host that records requests, and helpers that build events and play gestures. A
 * test usually opens a state, hands it to a tool, sends a drag() or single events through the
 * tool, and then reads the state's document or the host's records. The tools run here without a
 * window or a real canvas.
 */
#pragma once

#include "app/Editor/EditorState.h"
#include "app/Editor/Tools/CanvasHost.h"
#include "app/Editor/Tools/CanvasTool.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/Scheduler.h"
#include "core/Settings/CarbonModifiers.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"
#include "tests/support/ImageBuilder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <optional>
#include <vector>

namespace kelvra::test {

// An editor over fresh user defaults, on a fake clock.
class EditorFixture : public testing::Test {
protected:
    EditorFixture()
    {
        auto memory = std::make_unique<MemoryUserDefaults>();
        // Taken before the move, which leaves memory null. It does not own the store and is good
        // only as long as settings keeps it.
        stored = memory.get();
        settings = std::make_unique<SettingsStore>(std::move(memory));
        settings->defaults().registerDefaults(SettingsKeys::defaults());
    }

    std::unique_ptr<EditorState> open(const QImage& image, double scale = 1, std::optional<Rect> crop = {},
                                      const QList<PinnedMeasurement>& measurements = {},
                                      std::optional<ShapeMask> shape = {})
    {
        return EditorState::create(image, scale, *settings, crop, measurements, std::move(shape));
    }
    // A plain 200 × 120 grey capture at scale 1.
    std::unique_ptr<EditorState> open() { return open(ImageBuilder(200, 120, grey(200)).toQImage()); }

    FakeClock clock;
    MemoryUserDefaults* stored = nullptr;
    // Members of a derived fixture are destroyed before these, so a state kept there goes before
    // the settings it was created with.
    std::unique_ptr<SettingsStore> settings;
};

// Records what tools ask of the canvas.
class FakeCanvasHost final : public CanvasHost {
public:
    struct TextEditing {
        TextShape shape;
        bool isNew;
    };
    struct Loupe {
        Point at;
        PixelPoint pixel;
        QString label;
        QColor swatch;
    };
    struct Menu {
        SampledColor color;
        Point at;
    };

    void beginTextEditing(const TextShape& shape, bool isNew) override { textEditing.push_back({shape, isNew}); }
    void showLoupe(Point at, PixelPoint pixel, const QString& label, const QColor& swatch) override
    {
        loupe = Loupe{at, pixel, label, swatch};
    }
    void hideLoupe() override { loupe.reset(); }
    void showColorFormatMenu(const SampledColor& color, Point at) override { menus.push_back({color, at}); }

    std::vector<TextEditing> textEditing;
    // Holds the loupe as it is now and is empty after hideLoupe(), while the two lists grow by one
    // entry for each request.
    std::optional<Loupe> loupe;
    std::vector<Menu> menus;
};

inline PointerEvent pointer(Point at, std::uint32_t modifiers = 0, int clickCount = 1)
{
    return PointerEvent{at, modifiers, clickCount, Qt::LeftButton};
}

inline KeyEvent key(std::uint32_t code, std::uint32_t modifiers = 0)
{
    return KeyEvent{code, modifiers, QString(), false};
}

// A press, drags through the points and a release at the last.
inline void drag(CanvasTool& tool, const std::vector<Point>& path, std::uint32_t modifiers = 0)
{
    // The path needs at least one point. With exactly one the loop is skipped and the gesture is a
    // click; with more, the release repeats the last dragged position.
    tool.mouseDown(pointer(path.front(), modifiers));
    for (std::size_t i = 1; i < path.size(); ++i)
        tool.mouseDragged(pointer(path[i], modifiers));
    tool.mouseUp(pointer(path.back(), modifiers));
}

inline Annotation rectAnnotation(const Rect& rect, RGBA8 color = RGBA8{255, 0, 0, 255})
{
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.strokeColor = color;
    // The id is new on each call, so two annotations of the same rectangle stay distinct.
    return Annotation::rect(RectShape{QUuid::createUuid(), rect, style, 0});
}

// Adds annotations as one step each.
inline void addAll(EditorState& state, const std::vector<Annotation>& annotations)
{
    for (const Annotation& annotation : annotations) {
        // Changes a copy and pushes it whole, so three annotations take three undos.
        AnnotationDocument document = state.document();
        document.add(annotation);
        state.push(document);
    }
}

} // namespace kelvra::test
