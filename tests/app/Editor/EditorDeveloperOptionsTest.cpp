// The command line's developer options in a presented editor: a prepared
// text (selected or opened for editing), a measurement and its export, a
// render of what the window shows, and a late tool switch, each on its time.
#include "app/Editor/EditorState.h"
#include "support/LaunchArguments.h"
#include "tests/app/Editor/EditorWindowFixture.h"
#include "tests/support/ImageChecks.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Opaque and of one dark colour, so pixels near the measurement's colour in an export come from
// the drawing and not from the capture.
QImage dark(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 32, 40));
    return image;
}

// The kinds of the document's annotations, in order.
std::vector<Annotation::Kind> kinds(const EditorState& state)
{
    std::vector<Annotation::Kind> found;
    for (const Annotation& annotation : state.document().annotations)
        found.push_back(annotation.kind());
    return found;
}

// An empty selection equals no id, so it gives no value, as does an id the document does not hold.
std::optional<Annotation::Kind> selectedKind(const EditorState& state)
{
    for (const Annotation& annotation : state.document().annotations)
        if (state.selection() == annotation.id())
            return annotation.kind();
    return std::nullopt;
}

} // namespace

TEST_F(EditorWindowFixture, TheTextOptionAddsHelloAndSelectsOrOpensIt)
{
    using Kind = Annotation::Kind;
    struct Case {
        QStringList arguments;
        std::vector<Kind> added;
        std::optional<Kind> selected;
        bool editing;
    };
    // Plain "--debug-text" leaves the text unselected. With "select" a rectangle is added after it
    // and the text is selected, unless "--debug-select-rect" moves the selection to the rectangle.
    // "edit" adds the text alone and opens it later.
    const Case cases[] = {
        {{"--debug-text"}, {Kind::text}, std::nullopt, false},
        {{"--debug-text", "select"}, {Kind::text, Kind::rect}, Kind::text, false},
        {{"--debug-text", "select", "--debug-select-rect"}, {Kind::text, Kind::rect}, Kind::rect, false},
        {{"--debug-text", "edit"}, {Kind::text}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        // The override is in place before the editor opens and lasts until the end of this pass,
        // so each case runs under its own arguments.
        const LaunchArguments::Override arguments(QStringList{"kelvra"} + c.arguments);
        EditorWindowController& editor = openEditor(dark(800, 500));
        editor.present();
        const std::string name = c.arguments.join(' ').toStdString();
        EXPECT_EQ(kinds(editor.state()), c.added) << name;
        EXPECT_EQ(selectedKind(editor.state()), c.selected) << name;
        const TextShape* text = editor.state().document().annotations.front().textShape();
        ASSERT_TRUE(text) << name;
        EXPECT_EQ(text->text, QStringLiteral("Hello 你好")) << name;
        // The middle of the 800 × 500 capture is the text's origin, not the centre of its box.
        EXPECT_EQ(text->origin, (Point{400, 250})) << name;
        // The editor opens 0.8 s after the window.
        clock.advance(0.7);
        EXPECT_FALSE(editor.canvas().isEditingText()) << name;
        // 0.7 + 0.2 = 0.9 s, just past the 0.8 s mark; only the "edit" case may have opened the
        // text by then.
        clock.advance(0.2);
        EXPECT_EQ(editor.canvas().isEditingText(), c.editing) << name;
        editor.close();
    }
}

TEST_F(EditorWindowFixture, MeasureExportRenderAndTheLateToolActOnTheirTimes)
{
    // The folder and both images in it are removed when this object goes out of scope.
    QTemporaryDir folder;
    const QString exported = QDir(folder.path()).filePath(QStringLiteral("export.png"));
    const QString rendered = QDir(folder.path()).filePath(QStringLiteral("render.png"));
    const LaunchArguments::Override arguments({"kelvra", "--debug-measure", "--debug-export", exported,
                                                "--debug-render", rendered, "--tool-rect-late"});
    // A window capture in its rounded outline, at scale 2.
    EditorWindowController& editor =
        openEditor(dark(1600, 1000), 2, Rect(0, 0, 800, 500), ShapeMask::roundedRect(1600, 1000, 40));
    editor.present();
    EXPECT_EQ(editor.state().tool(), ToolKind::measure);

    // The clock stops on either side of each mark: 0.9 and 1.1 s around the measurement at 1 s,
    // 1.6 s after the render at 1.5 s, and 2.1 s after the export and the tool switch at 2 s. Only
    // these calls move the fake clock on.
    clock.advance(0.9);
    EXPECT_TRUE(editor.state().document().annotations.isEmpty());
    clock.advance(0.2);
    ASSERT_EQ(kinds(editor.state()), std::vector{Annotation::Kind::measure}) << "the measurement at 1 s";

    clock.advance(0.5);
    // What the window shows, at twice its size, cut to the outline.
    const QImage render(rendered);
    ASSERT_FALSE(render.isNull()) << "the render at 1.5 s";
    EXPECT_EQ(render.size(), editor.canvas().size() * 2);
    // The corner lies outside the rounded outline and must be fully transparent, while the middle
    // stays opaque.
    EXPECT_EQ(qAlpha(render.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(render.pixel(render.width() / 2, render.height() / 2)), 255);

    // At 1.6 s neither of the two actions due at 2 s may have happened.
    EXPECT_FALSE(QFile::exists(exported));
    EXPECT_EQ(editor.state().tool(), ToolKind::measure);
    clock.advance(0.5);
    // The final image, with the orange measurement.
    const QImage image(exported);
    ASSERT_FALSE(image.isNull()) << "the export at 2 s";
    // The export has the capture's own pixels, 800 × 500 points at scale 2, where the render
    // follows the size of the canvas.
    EXPECT_EQ(image.size(), QSize(1600, 1000));
    // A loose lower bound: it shows that the measurement was drawn into the file without fixing
    // its exact shape.
    EXPECT_GT(pixelsNear(image, EditorState::measurementColor), 500);
    EXPECT_EQ(editor.state().tool(), ToolKind::rect) << "the rectangle tool at 2 s";
}

TEST_F(EditorWindowFixture, DeveloperOptionsDoNothingInAClosedEditor)
{
    QTemporaryDir folder;
    const QString exported = QDir(folder.path()).filePath(QStringLiteral("export.png"));
    const LaunchArguments::Override arguments(
        {"kelvra", "--debug-text", "edit", "--debug-measure", "--debug-export", exported, "--tool-rect-late"});
    EditorWindowController& editor = openEditor(dark(800, 500));
    editor.present();
    editor.close();
    // Three seconds pass all the marks of the test above. What present() did at once stays, namely
    // the text and the measure tool; the timed steps (opening the text, adding the measurement,
    // switching to the rectangle) must not follow once the editor is closed.
    clock.advance(3);
    EXPECT_FALSE(editor.canvas().isEditingText());
    EXPECT_EQ(kinds(editor.state()), std::vector{Annotation::Kind::text});
    EXPECT_EQ(editor.state().tool(), ToolKind::measure);
}
