// The developer options of the command line that act in a presented
// editor: a prepared text (and rectangle), a measurement, exports of what
// is shown and a late tool switch, each timed from the moment the editor
// shows.
#include "app/Editor/CanvasView.h"
#include "app/Editor/EditorState.h"
#include "app/Editor/EditorWindowController.h"
#include "app/Editor/Tools/MeasureTool.h"
#include "app/Support/Scheduler.h"
#include "core/Rendering/ImageExporter.h"
#include "core/Text/TextLayout.h"
#include "support/AtomicFile.h"
#include "support/LaunchArguments.h"
#include "support/Log.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace kelvra {

namespace {

const QString debugTextOption = QStringLiteral("--debug-text");

void writeOrLog(const QString& path, const std::optional<QByteArray>& data, const char* what)
{
    if (!data) {
        Log::error(Log::editor(), "%s: could not encode the image", what);
        return;
    }
    if (const std::optional<QString> failure = writeFileAtomically(path, *data))
        Log::error(Log::editor(), "%s: %s", what, *failure);
}

// "--debug-text": "Hello 你好" at the middle of what is shown, and with
// "select" a rectangle beside it, selected (the text, or the rectangle with
// "--debug-select-rect"); with "edit" the text opens in the editor 0.8 s
// later.
void addDebugText(EditorWindowController& controller, const LaunchArguments& arguments)
{
    const std::optional<QString> mode = arguments.after(debugTextOption);
    EditorState& state = controller.state();
    const Rect shown = state.document().crop.value_or(state.space().pointBounds());
    const Point centre{std::round(shown.midX()), std::round(shown.midY())};
    const QString text = QStringLiteral("Hello 你好");
    const TextShape textShape{QUuid::createUuid(), centre, text, state.style(),
                              TextLayout::measure(text, state.style().fontSize)};
    AnnotationDocument document = state.document();
    document.add(Annotation::text(textShape));
    std::optional<QUuid> selected;
    if (mode == QStringLiteral("select")) {
        const RectShape rect{QUuid::createUuid(), Rect(centre.x - 150, centre.y - 40, 120, 70), state.style(), 0};
        document.add(Annotation::rect(rect));
        selected = arguments.has(QStringLiteral("--debug-select-rect")) ? rect.id : textShape.id;
    }
    state.push(document);
    if (selected) {
        state.setSelection(selected);
        state.syncStyleFromSelection();
    }
    if (mode == QStringLiteral("edit")) {
        const QPointer<EditorWindowController> guard(&controller);
        Scheduler::main().after(0.8, &controller, [guard, textShape] {
            if (!guard->isClosed())
                guard->canvas().beginTextEditing(textShape, false);
        });
    }
}

// "--debug-render": the image as the window cuts it, at twice its size.
void renderShown(EditorWindowController& controller, const QString& path)
{
    CanvasView& canvas = controller.canvas();
    QImage image(canvas.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        canvas.render(painter, canvas.rect());
    }
    // The layers here are never flipped; the mask is the window's outline.
    const QByteArray line = QByteArrayLiteral("geometryFlipped false contentsAreFlipped false mask ") +
                            (controller.isShapeMasked() ? "true" : "false") + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
    writeOrLog(path, ImageExporter::encodePng(image, 2), "debug render");
}

} // namespace

void EditorWindowController::runDeveloperOptions()
{
    const LaunchArguments arguments = LaunchArguments::current();
    Scheduler& scheduler = Scheduler::main();
    if (arguments.has(debugTextOption))
        addDebugText(*this, arguments);

    if (arguments.has(QStringLiteral("--debug-measure"))) {
        m_state->setTool(ToolKind::measure);
        scheduler.after(1.0, this, [this] {
            if (m_closed || m_state->tool() != ToolKind::measure)
                return;
            if (auto* measure = dynamic_cast<MeasureTool*>(&m_canvas->controller().tool()))
                measure->finishDrag(Rect(210, 150, 440, 170), true);
        });
        if (const std::optional<QString> path = arguments.after(QStringLiteral("--debug-export")))
            scheduler.after(2.0, this, [this, path = *path] { exportWhenMeasured(path, 300); });
    }

    if (const std::optional<QString> path = arguments.after(QStringLiteral("--debug-render")))
        scheduler.after(1.5, this, [this, path = *path] { renderShown(*this, path); });

    if (arguments.has(QStringLiteral("--tool-rect-late")))
        scheduler.after(2.0, this, [this] {
            if (!m_closed)
                m_state->setTool(ToolKind::rect);
        });
}

void EditorWindowController::exportWhenMeasured(const QString& path, int triesLeft)
{
    if (m_closed)
        return;
    if (m_state->document().annotations.isEmpty() && triesLeft > 1) {
        Scheduler::main().after(0.2, this, [this, path, triesLeft] { exportWhenMeasured(path, triesLeft - 1); });
        return;
    }
    const std::optional<QImage> image = m_state->renderFinal();
    writeOrLog(path, image ? ImageExporter::encodePng(*image, m_state->scale()) : std::nullopt, "debug export");
}

} // namespace kelvra
