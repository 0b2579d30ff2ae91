// Writes PNGs of the editor's model and tools for a person to look at: the
// final image of a window capture (uncropped, cropped, cropped back; with
// and without a backdrop), a scripted gesture of every drawing tool with the
// select tool's chrome, the crop tool's overlay with its size badge above and
// inside the crop, and the measure tool's hover rays and snapped area. Each
// at zoom 1 and 2 where the zoom matters.
//
//   EditorPreview [out-folder]

#include "app/Editor/CanvasView.h"
#include "app/Editor/EditorState.h"
#include "app/Editor/TextEditorOverlay.h"
#include "app/Editor/Tools/CounterTool.h"
#include "app/Editor/Tools/CropTool.h"
#include "app/Editor/Tools/MeasureTool.h"
#include "app/Editor/Tools/MosaicTool.h"
#include "app/Editor/Tools/PenTool.h"
#include "app/Editor/Tools/SelectTool.h"
#include "app/Editor/Tools/ShapeTool.h"
#include "app/Settings/SettingsStore.h"
#include "app/Support/Scheduler.h"
#include "core/Rendering/AnnotationRenderer.h"
#include "core/Rendering/MosaicRenderer.h"
#include "core/Settings/CarbonModifiers.h"
#include "core/Settings/SettingsKeys.h"
#include "core/Text/TextLayout.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <memory>

using namespace kelvra;

namespace {

// Feeds scripted pointer gestures to the editor's tools and paints what they leave in the
// document. Four scenes work off screen: open() makes a state, play() sends a tool a press, drags
// and a release, and canvas() or the state's own final render gives the image that write() saves.
// The last scene shows a real canvas window and grabs the screen instead. Gestures are given in
// the capture's points whatever the zoom, and many aim at details of the picture painted by
// capture(), so moving a detail there means moving the gestures too.
constexpr int width = 640;
constexpr int height = 400;

// A desktop-like capture: a wallpaper, a light window with lines of dark
// "text", a dark panel and a button to measure.
QImage capture()
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient wallpaper(0, 0, width, height);
    wallpaper.setColorAt(0, QColor(52, 64, 110));
    wallpaper.setColorAt(1, QColor(120, 70, 130));
    painter.fillRect(image.rect(), wallpaper);
    painter.fillRect(QRect(30, 30, 330, 220), QColor(248, 248, 250));
    painter.fillRect(QRect(30, 30, 330, 24), QColor(210, 210, 216));
    for (int line = 0; line < 8; ++line)
        painter.fillRect(QRect(46, 70 + line * 20, 120 + (line * 37) % 150, 9), QColor(40, 40, 40));
    // Painted after the window, so it covers the window's lower right part and the tail of the bar
    // at y 150.
    painter.fillRect(QRect(300, 150, 300, 210), QColor(36, 38, 44));
    painter.fillRect(QRect(380, 270, 140, 40), QColor(10, 132, 255));
    return image;
}

class Preview {
public:
    explicit Preview(QString folder) : m_folder(std::move(folder))
    {
        auto memory = std::make_unique<MemoryUserDefaults>();
        m_settings = std::make_unique<SettingsStore>(std::move(memory));
        // Reached through the store because the local pointer was moved from above. This has to
        // come before the first open(), which creates its state from these settings.
        m_settings->defaults().registerDefaults(SettingsKeys::defaults());
    }

    // The capture is opened at scale 1, so one pixel is one point. Tools built on the returned
    // state refer to it and must be destroyed first, which declaring them after it ensures.
    std::unique_ptr<EditorState> open(const QImage& image, std::optional<Rect> crop = {},
                                      std::optional<ShapeMask> shape = {})
    {
        return EditorState::create(image, 1, *m_settings, crop, {}, std::move(shape));
    }

    // The capture with its document and a tool's chrome as the canvas shows
    // them at a zoom, outside the crop dimmed while cropping.
    QImage canvas(EditorState& state, CanvasTool* tool, double zoom, bool dimOutsideCrop = false)
    {
        const QImage& base = state.image();
        QImage image(int(base.width() * zoom), int(base.height() * zoom), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // From here on everything is drawn in points. The renderer and the overlay are also told
        // the zoom, since the painter's scaling alone does not pass it to them.
        painter.scale(zoom, zoom);
        painter.drawImage(QRectF(0, 0, base.width(), base.height()), base);
        const AnnotationRenderer renderer{
            MeasurementRenderer{EditorState::measurementColor, state.scale(), state.measureUnit(), zoom},
            state.visibleRect()};
        AnnotationDocument shown = state.document();
        renderer.draw(shown, painter, state.mosaicRenderer().provider());
        if (dimOutsideCrop && shown.crop) {
            // The path keeps Qt's default odd-even fill, so the crop becomes a hole: a point
            // inside it lies in both rectangles, an even count, and stays clear. That holds for a
            // crop within the bounds; any part sticking out would be filled.
            QPainterPath outside;
            outside.addRect(state.space().pointBounds().toQRectF());
            outside.addRect(shown.crop->toQRectF());
            painter.fillPath(outside, QColor::fromRgbF(0, 0, 0, 0.55));
        }
        // Drawn last so that the dimming does not darken the tool's chrome.
        if (tool)
            tool->drawOverlay(painter, zoom);
        return image;
    }

    // The image format follows from the name's suffix. A failed save is reported on stderr and
    // neither stops the run nor changes the exit code.
    void write(const QImage& image, const QString& name)
    {
        const QString path = QDir(m_folder).filePath(name);
        if (image.save(path))
            std::printf("%s\n", qPrintable(path));
        else
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    }

    void finalImages();
    void drawingTools();
    void cropOverlay();
    void measureTool();
    void canvasWindow();

private:
    QString m_folder;
    std::unique_ptr<SettingsStore> m_settings;
    FakeClock m_clock;
};

PointerEvent at(Point p, std::uint32_t modifiers = 0) { return PointerEvent{p, modifiers, 1, Qt::LeftButton}; }

// The path must hold at least one point. A single point makes a plain click, because the drag loop
// is then skipped; with three, the drags go to the second and third and the release repeats the
// third. The modifiers are held throughout.
void play(CanvasTool& tool, const std::vector<Point>& path, std::uint32_t modifiers = 0)
{
    tool.mouseDown(at(path.front(), modifiers));
    for (std::size_t i = 1; i < path.size(); ++i)
        tool.mouseDragged(at(path[i], modifiers));
    tool.mouseUp(at(path.back(), modifiers));
}

void Preview::finalImages()
{
    // A 320 × 200 window with 14-pixel rounded corners, captured from a
    // larger picture (so it has an outline).
    QImage window = capture().copy(20, 20, 320, 200);
    const ShapeMask mask = *ShapeMask::roundedRect(320, 200, 14);
    const Rect whole(0, 0, 320, 200);
    // The crop is the one in force at the end. With croppedBack a smaller crop is pushed before
    // it.
    struct Case {
        const char* name;
        std::optional<Rect> crop;
        bool croppedBack;
        bool backdrop;
    };
    for (const Case& c : {Case{"uncropped", whole, false, false}, Case{"cropped", Rect(40, 30, 200, 120), false, false},
                          Case{"cropped-back", whole, true, false}, Case{"uncropped-backdrop", whole, false, true},
                          Case{"cropped-backdrop", Rect(40, 30, 200, 120), false, true},
                          Case{"cropped-back-backdrop", whole, true, true}}) {
        const auto state = open(window, whole, mask);
        AnnotationDocument document = state->document();
        // The rectangle spans x 60 to 180 and y 50 to 110, inside the small crop (40 to 240, 30 to
        // 150), so no case cuts it off.
        document.add(Annotation::rect(RectShape{QUuid::createUuid(), {60, 50, 120, 60}, state->style(), 0}));
        state->push(document);
        // Makes the crop a separate step: the document goes to 200 × 120 first, and the push below
        // returns it to 320 × 200. Without this the case would equal the uncropped one.
        if (c.croppedBack) {
            document.crop = Rect(40, 30, 200, 120);
            state->push(document);
        }
        document.crop = c.crop;
        state->push(document);
        if (c.backdrop)
            state->setBackdrop(BackdropStyle{});
        if (const std::optional<QImage> final = state->renderFinal())
            write(*final, QStringLiteral("final-window-%1.png").arg(QLatin1StringView(c.name)));
    }
    // Opened without a crop or mask, so the backdrop can be compared with that of the outlined
    // window.
    const auto plain = open(window);
    plain->setBackdrop(BackdropStyle{});
    if (const std::optional<QImage> final = plain->renderFinal())
        write(*final, QStringLiteral("final-no-outline-backdrop.png"));
}

// All tools draw into one state, and the selections further down pick annotations by index. They
// count on each gesture adding one annotation in this order: rectangle 0, square 1, ellipse 2,
// arrow 3. Add new gestures after the arrow, or adjust the indices.
void Preview::drawingTools()
{
    const auto state = open(capture());
    ShapeTool rect(ToolKind::rect, *state);
    play(rect, {{50, 270}, {120, 300}, {170, 340}});
    ShapeTool square(ToolKind::rect, *state);
    // The drag is uneven, 60 across and 80 down, so the effect of Shift shows in the picture.
    play(square, {{200, 270}, {260, 350}}, CarbonModifiers::shift);
    ShapeTool ellipse(ToolKind::ellipse, *state);
    play(ellipse, {{390, 40}, {470, 120}});
    ShapeTool arrow(ToolKind::arrow, *state);
    play(arrow, {{500, 40}, {600, 130}});
    ShapeTool line(ToolKind::line, *state);
    play(line, {{500, 140}, {610, 150}}, CarbonModifiers::shift);
    PenTool pen(ToolKind::pen, *state);
    std::vector<Point> wave;
    // Gives 61 points from x 40 to 280, with y swinging 12 either side of 370, so the stroke stays
    // above the picture's lower edge at 400.
    for (int i = 0; i <= 60; ++i)
        wave.push_back({40.0 + i * 4, 370 + 12 * std::sin(i / 4.0)});
    play(pen, wave);
    PenTool highlighter(ToolKind::highlighter, *state);
    // Follows the dark bar at y 130 to 139, to show the stroke over both dark and light.
    play(highlighter, {{44, 134}, {120, 133}, {230, 135}});
    CounterTool counter(*state);
    play(counter, {{330, 80}});
    play(counter, {{330, 120}});
    MosaicTool mosaic(*state);
    play(mosaic, {{46, 150}, {200, 200}});
    const QString words = QStringLiteral("Committed text");
    // Copied only now, after the gestures: pushing a copy taken earlier would leave out what they
    // drew.
    AnnotationDocument document = state->document();
    document.add(Annotation::text(TextShape{
        QUuid::createUuid(), {316, 170}, words, state->style(), TextLayout::measure(words, state->style().fontSize)}));
    state->push(document);
    // The select tool's chrome on the arrow.
    state->setSelection(state->document().annotations[3].id());
    SelectTool select(*state, nullptr);
    for (const double zoom : {1.0, 2.0}) {
        // canvas() does not set this, so it has to match the zoom passed there.
        state->setViewScale(zoom);
        write(canvas(*state, &select, zoom), QStringLiteral("tools-zoom%1.png").arg(int(zoom)));
    }
    state->setSelection(state->document().annotations[0].id());
    // The cut-out is in pixels at zoom 2: it covers points 30 to 230 by 250 to 380, around the
    // rectangle at 50 to 170 by 270 to 340. The view scale is still 2 from the loop's last round.
    write(canvas(*state, &select, 2).copy(60, 500, 400, 260), QStringLiteral("tools-rect-selected-zoom2.png"));
}

void Preview::cropOverlay()
{
    struct Case {
        const char* name;
        Rect crop;
    };
    // The first crop has fractional edges and room above it; the second touches the top edge,
    // leaving no room there for the badge.
    for (const Case& c : {Case{"above", Rect(120.4, 90.6, 300.2, 180.1)}, Case{"top-edge", Rect(0, 0, 260, 150)}}) {
        for (const double zoom : {1.0, 2.0}) {
            const auto state = open(capture());
            state->setTool(ToolKind::crop);
            state->setViewScale(zoom);
            CropTool crop(*state);
            // A create drag, released: the crop on whole points.
            play(crop, {c.crop.origin, {c.crop.maxX(), c.crop.maxY()}});
            // Dimming needs a crop in the document, so the gesture must have been played before
            // this.
            write(canvas(*state, &crop, zoom, true), QStringLiteral("crop-%1-zoom%2.png").arg(c.name).arg(int(zoom)));
        }
    }
}

void Preview::measureTool()
{
    for (const double zoom : {1.0, 2.0}) {
        const auto state = open(capture());
        state->setTool(ToolKind::measure);
        state->setViewScale(zoom);
        MeasureTool measure(*state);
        // A snapped area around the button, landed; then hover rays in the
        // light window.
        play(measure, {{370, 262}, {450, 290}, {530, 320}});
        // Written before the clock moves on, to catch the snap while it is still under way.
        write(canvas(*state, &measure, zoom), QStringLiteral("measure-snapping-zoom%1.png").arg(int(zoom)));
        m_clock.advance(SnapAnimator::duration());
        // At y 81 the pointer sits between the bars at 70 and 90. The nearest edges are the
        // window's sides at x 30 and 360, the title bar's lower edge at y 54 and the bar at y 130.
        measure.mouseMoved(at({250, 60 + 21}));
        write(canvas(*state, &measure, zoom), QStringLiteral("measure-zoom%1.png").arg(int(zoom)));
    }
}

void Preview::canvasWindow()
{
    // The canvas in a window on the display, a text being typed in its
    // in-place editor over a selected rectangle's neighbour.
    const auto state = open(capture());
    ShapeTool rect(ToolKind::rect, *state);
    play(rect, {{50, 270}, {170, 340}});
    state->setTool(ToolKind::text);
    RecordingPasteboard pasteboard;
    // This local hides the member function canvas(); the pictures of this scene come from the
    // screen. The pasteboard is declared first so that it outlives the view.
    CanvasView canvas(*state, pasteboard);
    canvas.setWindowFlag(Qt::FramelessWindowHint);
    canvas.setGeometry(40, 40, width, height);
    preview::showAndWait(canvas);
    canvas.activateWindow();
    canvas.beginTextEditing(TextShape{QUuid::createUuid(), {316, 170}, QString(), state->style(), {}}, true);
    // The editor is used without a check, so editing must have begun. The line break shows how two
    // lines are laid out.
    canvas.textEditor()->insertPlainText(QStringLiteral("Hello\nworld"));
    preview::settle(300);
    // The window is 640 × 400 at (40, 40), so this area leaves a margin of 40 on every side.
    write(preview::screenshot(QRect(0, 0, width + 80, height + 80)), QStringLiteral("canvas-text-editor.png"));
    // The same area is grabbed again afterwards, so any shift between the edited and the committed
    // text can be seen.
    canvas.commitTextEditing();
    preview::settle(100);
    write(preview::screenshot(QRect(0, 0, width + 80, height + 80)), QStringLiteral("canvas-text-committed.png"));

    // The colour picker over the blue button, then near the bottom right
    // corner, where the loupe flips to the pointer's left and above.
    state->setTool(ToolKind::colorPicker);
    for (const auto& [name, at] :
         {std::pair{"canvas-loupe.png", Point{450, 290}}, std::pair{"canvas-loupe-flipped.png", Point{620, 380}}}) {
        // Built by hand because the loop's own name hides the helper at(), and with no button
        // held, as in a hover. The first point is the button's centre; the second lies 20 points
        // from the right and bottom edges.
        canvas.controller().mouseMoved(PointerEvent{at, 0, 1, Qt::NoButton});
        preview::settle(200);
        write(preview::screenshot(QRect(0, 0, width + 80, height + 80)), QString::fromLatin1(name));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // mkpath() also succeeds when the folder already exists, so repeated runs write into the same
    // one.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "could not create the folder %s\n", qPrintable(folder));
        return 1;
    }
    Preview preview(folder);
    preview.finalImages();
    preview.drawingTools();
    preview.cropOverlay();
    preview.measureTool();
    preview.canvasWindow();
    return 0;
}
