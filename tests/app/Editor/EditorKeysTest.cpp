// The editor's keys, and what its output actions leave behind: the
// pasteboard, files, messages, a pin, a text reading.
#include "app/Editor/Export/ClipboardWriter.h"
#include "tests/app/Editor/EditorWindowFixture.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <future>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The capture most tests here open: 200 × 120 pixels of plain grey.
QImage capture() { return ImageBuilder(200, 120, grey(200)).toQImage(); }

// Keeps the order of the items, so comparing the result checks the order as well as the types.
QStringList types(const QList<PasteboardItem>& items)
{
    QStringList all;
    for (const PasteboardItem& item : items)
        all << item.type;
    return all;
}

} // namespace

TEST_F(EditorWindowFixture, KeyTable)
{
    // What is set up in the editor before the key arrives.
    enum class Before { plain, crop, selected, editingText, zoomedIn, spaceUp };
    // The one effect a row expects. The checks after the key derive everything else from it as
    // unchanged, so a key with a second, unwanted effect fails its row.
    enum class After { nothing, toolRect, toolSelect, copiedAndClosed, closed, deselected, zoomIn, zoomOut, zoomOne,
                       undone, spaceDown };
    struct Row {
        const char* name;
        Before before;
        int key;
        Qt::KeyboardModifiers modifiers;
        // With Ctrl a letter arrives as a control character, numbered by its place in the
        // alphabet: C is the third, hence \x03, and Z the 26th, hence \x1a. The rows pass both the
        // key code and this text.
        QString text;
        // Not the same as having an effect: Ctrl+A is handled and does nothing, while Ctrl+Q is
        // passed on.
        bool handled;
        After after;
        bool autorepeat = false;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // The rows also fix who comes first. While a text is edited, its keys are reported unhandled,
    // even Escape and Ctrl+C. Otherwise the crop tool takes Return and Escape, and a selection
    // takes Escape but not Return. What remains goes to the editor's own keys, where Return copies
    // and Escape closes.
    const Row rows[] = {
        {"r picks the rectangle", Before::plain, Qt::Key_R, none, "r", true, After::toolRect},
        {"Shift+R as r", Before::plain, Qt::Key_R, Qt::ShiftModifier, "R", true, After::toolRect},
        {"Alt+R is not the editor's", Before::plain, Qt::Key_R, Qt::AltModifier, "r", false, After::nothing},
        {"Super+R is not the editor's", Before::plain, Qt::Key_R, Qt::MetaModifier, "r", false, After::nothing},
        {"a key of no tool", Before::plain, Qt::Key_X, none, "x", false, After::nothing},
        {"Ctrl+A is swallowed", Before::plain, Qt::Key_A, Qt::ControlModifier, "\x01", true, After::nothing},
        {"Ctrl+Q is left to others", Before::plain, Qt::Key_Q, Qt::ControlModifier, "\x11", false, After::nothing},
        {"Return copies", Before::plain, Qt::Key_Return, none, "\r", true, After::copiedAndClosed},
        {"keypad Enter copies", Before::plain, Qt::Key_Enter, Qt::KeypadModifier, "\r", true, After::copiedAndClosed},
        {"Ctrl+C copies", Before::plain, Qt::Key_C, Qt::ControlModifier, "\x03", true, After::copiedAndClosed},
        {"Escape closes", Before::plain, Qt::Key_Escape, none, "\x1b", true, After::closed},
        {"Ctrl+W closes", Before::plain, Qt::Key_W, Qt::ControlModifier, "\x17", true, After::closed},
        {"crop takes Return first", Before::crop, Qt::Key_Return, none, "\r", true, After::toolSelect},
        {"crop takes Escape first", Before::crop, Qt::Key_Escape, none, "\x1b", true, After::toolSelect},
        {"a selection takes Escape first", Before::selected, Qt::Key_Escape, none, "\x1b", true, After::deselected},
        {"a selection leaves Return to copy", Before::selected, Qt::Key_Return, none, "\r", true,
         After::copiedAndClosed},
        {"Ctrl+= zooms in", Before::plain, Qt::Key_Equal, Qt::ControlModifier, "=", true, After::zoomIn},
        {"Ctrl++ zooms in", Before::plain, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "+", true,
         After::zoomIn},
        {"Ctrl+- zooms out", Before::plain, Qt::Key_Minus, Qt::ControlModifier, "-", true, After::zoomOut},
        {"Ctrl+0 returns to 1", Before::zoomedIn, Qt::Key_0, Qt::ControlModifier, "0", true, After::zoomOne},
        {"Ctrl+Z undoes", Before::selected, Qt::Key_Z, Qt::ControlModifier, "\x1a", true, After::undone},
        {"Space pans", Before::plain, Qt::Key_Space, none, " ", true, After::spaceDown},
        {"a repeated Space does not", Before::spaceUp, Qt::Key_Space, none, " ", true, After::nothing, true},
        {"typing stays in the text", Before::editingText, Qt::Key_R, none, "r", false, After::nothing},
        {"Return stays in the text", Before::editingText, Qt::Key_Return, none, "\r", false, After::nothing},
        {"Escape stays in the text", Before::editingText, Qt::Key_Escape, none, "\x1b", false, After::nothing},
        {"Ctrl+C stays in the text", Before::editingText, Qt::Key_C, Qt::ControlModifier, "\x03", false,
         After::nothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a new editor, since several of them close theirs.
        EditorWindowController& editor = openEditor(capture());
        EditorState& state = editor.state();
        // The pasteboard is shared by all rows and keeps counting, so only the difference across
        // one row says whether it copied.
        const int writesBefore = pasteboard->writeCount();
        switch (row.before) {
        case Before::plain:
            break;
        case Before::crop:
            state.setTool(ToolKind::crop);
            break;
        case Before::selected: {
            const Annotation rect = rectAnnotation(Rect(10, 10, 40, 30));
            // Adding the rectangle also makes the one undo step that the Ctrl+Z row takes back.
            addAll(state, {rect});
            state.setSelection(rect.id());
            break;
        }
        case Before::editingText:
            // Called on the canvas directly, so the select tool stays active, as the tool check
            // below expects for this case.
            editor.canvas().beginTextEditing(TextShape{QUuid::createUuid(), Point{20, 20}, QString(), state.style(),
                                                       Size{10, 20}},
                                             true);
            break;
        case Before::zoomedIn:
            editor.setZoom(2);
            break;
        // Space goes down and up again, so panning is off when the repeated press arrives. That
        // press must be swallowed without turning panning back on.
        case Before::spaceUp: {
            QKeyEvent down = press(Qt::Key_Space, none, " ");
            editor.handleKey(down);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, none, " ");
            editor.handleKeyUp(up);
            break;
        }
        }
        // Taken after the setup and before the key, so the checks see the key's effect alone.
        const std::optional<QUuid> selectionBefore = state.selection();
        const bool couldUndo = state.undoStack().canUndo();
        const double zoomBefore = state.viewScale();

        QKeyEvent event = press(row.key, row.modifiers, row.text, row.autorepeat);
        EXPECT_EQ(editor.handleKey(event), row.handled);

        const bool copied = pasteboard->writeCount() > writesBefore;
        EXPECT_EQ(copied, row.after == After::copiedAndClosed);
        EXPECT_EQ(editor.isClosed(), row.after == After::copiedAndClosed || row.after == After::closed);
        // Rows that pick no tool keep the one they began with: crop for the crop setup, select for
        // all others.
        const ToolKind expectedTool = row.after == After::toolRect                              ? ToolKind::rect
                                      : row.after == After::toolSelect                          ? ToolKind::select
                                      : row.before == Before::crop                              ? ToolKind::crop
                                                                                                : ToolKind::select;
        EXPECT_EQ(state.tool(), expectedTool);
        // Undoing removes the selected rectangle, so the selection has to go with it.
        EXPECT_EQ(state.selection().has_value(),
                  selectionBefore.has_value() && row.after != After::deselected && row.after != After::undone);
        EXPECT_EQ(state.undoStack().canUndo(), couldUndo && row.after != After::undone);
        // One step in is a factor of 1.25 and one step out 0.8. They cancel out, since 1.25 × 0.8
        // = 1. Both apply to whatever zoom the editor opened with, whereas Ctrl+0 goes to 1 from
        // anywhere, here from 2.
        const double expectedZoom = row.after == After::zoomIn    ? zoomBefore * 1.25
                                    : row.after == After::zoomOut ? zoomBefore * 0.8
                                    : row.after == After::zoomOne ? 1
                                                                  : zoomBefore;
        EXPECT_DOUBLE_EQ(state.viewScale(), expectedZoom);
        EXPECT_EQ(editor.canvas().controller().isSpaceDown(), row.after == After::spaceDown);
    }
}

TEST_F(EditorWindowFixture, TheSecondEscapeClosesAfterTheFirstDeselected)
{
    EditorWindowController& editor = openEditor(capture());
    const Annotation rect = rectAnnotation(Rect(10, 10, 40, 30));
    addAll(editor.state(), {rect});
    editor.state().setSelection(rect.id());
    QKeyEvent escape = press(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    editor.handleKey(escape);
    EXPECT_FALSE(editor.isClosed());
    // The same key now finds nothing selected and falls through to closing.
    editor.handleKey(escape);
    EXPECT_TRUE(editor.isClosed());
}

TEST_F(EditorWindowFixture, KeysReachTheEditorThroughItsWindow)
{
    EditorWindowController& editor = openEditor(capture());
    editor.present();
    QKeyEvent r = press(Qt::Key_R, Qt::NoModifier, "r");
    // sendEvent delivers before it returns, so the state can be checked on the next line. Going
    // through the canvas tests the route that handleKey() calls elsewhere leave out.
    QCoreApplication::sendEvent(&editor.canvas(), &r);
    EXPECT_EQ(editor.state().tool(), ToolKind::rect);
    QKeyEvent tab = press(Qt::Key_Tab, Qt::NoModifier, "\t");
    // Tab has a meaning for the measure tool, where it changes the axis. Qt widgets otherwise use
    // it to move the focus, so this also shows that the key gets to the tool.
    editor.state().setTool(ToolKind::measure);
    QCoreApplication::sendEvent(&editor.canvas(), &tab);
    EXPECT_EQ(editor.state().measureAxis(), MeasureAxis::horizontal);
    QKeyEvent escape = press(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QCoreApplication::sendEvent(&editor.canvas(), &escape);
    EXPECT_TRUE(editor.isClosed());
    // The editor counts as closed at once, but its window is only expected to be gone after this
    // 0.2 s on the fake clock.
    clock.advance(0.2);
    EXPECT_FALSE(editor.window().isVisible());
}

TEST_F(EditorWindowFixture, CopyPutsBothFormsOnThePasteboardThenClosesOrStays)
{
    EditorWindowController& editor = openEditor(capture());
    int closed = 0;
    editor.onClose = [&] { ++closed; };
    editor.copy();
    // The PNG item comes first and the TIFF second, and nothing else is written.
    EXPECT_EQ(types(pasteboard->contents()), (QStringList{ClipboardWriter::pngType, ClipboardWriter::tiffType}));
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("Copied to clipboard"));
    EXPECT_EQ(toasts[0].icon, Lucide::clipboardCheck);

    // With this setting off the editor stays open, and the message goes to its own state instead
    // of the shared toasts, whose count stays at 1.
    settings->setCloseAfterCopy(false);
    EditorWindowController& staying = openEditor(capture());
    staying.copy();
    EXPECT_FALSE(staying.isClosed());
    EXPECT_EQ(staying.state().toast(), QStringLiteral("Copied to clipboard"));
    EXPECT_EQ(toasts.size(), 1u);
    // Two copies make two writes: both forms of an image go out together in one.
    EXPECT_EQ(pasteboard->writeCount(), 2);
}

TEST_F(EditorWindowFixture, SaveWritesTheDatedFileOrSaysWhyItFailed)
{
    QTemporaryDir folder;
    // The Shots folder does not exist yet, so saving has to make it.
    settings->setSaveDirectory(folder.path() + QStringLiteral("/Shots"));
    EditorWindowController& editor = openEditor(capture());
    editor.save();
    const QStringList files = QDir(folder.path() + QStringLiteral("/Shots")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The pattern is anchored at both ends, so nothing may precede the name or follow the
    // extension. The time is written with dots.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Kelvra \\d{4}-\\d\\d-\\d\\d at \\d\\d\\.\\d\\d\\.\\d\\d\\.png$"))
                    .match(files[0])
                    .hasMatch());
    EXPECT_TRUE(editor.isClosed());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("Saved ") + files[0]);
    EXPECT_EQ(toasts[0].icon, Lucide::download);

    // A file where the folder should be: the folder cannot be made.
    const QString blocked = folder.path() + QStringLiteral("/blocked");
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(blocked).open(QIODevice::WriteOnly);
    settings->setSaveDirectory(blocked);
    EditorWindowController& failing = openEditor(capture());
    failing.save();
    EXPECT_FALSE(failing.isClosed());
    ASSERT_TRUE(failing.state().toast());
    EXPECT_TRUE(failing.state().toast()->startsWith(QStringLiteral("Save failed: ")));
    // Longer than the prefix, so a reason must follow it.
    EXPECT_GT(failing.state().toast()->size(), QStringLiteral("Save failed: ").size());
    // Still just the message of the first save: a failure is told in the editor, which stays open.
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(EditorWindowFixture, SaveAsWritesWhereThePanelSaysACancelChangesNothingAndAFailureSaysWhy)
{
    QTemporaryDir folder;
    settings->setSaveDirectory(folder.path());
    EditorWindowController& cancelled = openEditor(capture());
    // No answer has been given to the panel yet, which stands for a cancel. The request is
    // recorded all the same, with the save directory as its starting folder.
    cancelled.saveAs();
    EXPECT_FALSE(cancelled.isClosed());
    EXPECT_FALSE(cancelled.state().toast());
    ASSERT_EQ(savePanel->requests.size(), 1u);
    EXPECT_EQ(savePanel->requests[0].directory, folder.path());

    // A folder that cannot be written: the editor stays, its palette says
    // why.
    savePanel->answer = folder.filePath(QStringLiteral("gone/chosen.png"));
    EditorWindowController& failing = openEditor(capture());
    failing.saveAs();
    EXPECT_FALSE(failing.isClosed());
    ASSERT_TRUE(failing.state().toast());
    EXPECT_TRUE(failing.state().toast()->startsWith(QStringLiteral("Save failed: ")))
        << failing.state().toast()->toStdString();
    EXPECT_TRUE(failing.state().toast()->contains(folder.filePath(QStringLiteral("gone")))) << "with the reason";
    // Neither the cancel nor the failure may reach the shared toasts, so the single one counted
    // below comes from the save that works.
    EXPECT_TRUE(toasts.empty());

    savePanel->answer = folder.filePath(QStringLiteral("chosen.jpg"));
    EditorWindowController& editor = openEditor(capture());
    // This save goes through the key, which shows that Ctrl+Shift+S leads to the panel.
    QKeyEvent shiftCtrlS = press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "\x13");
    editor.handleKey(shiftCtrlS);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("chosen.jpg"))));
    EXPECT_TRUE(editor.isClosed());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("Saved chosen.jpg"));
}

TEST_F(EditorWindowFixture, PinHandsOverTheFrameAsItWasBeforeClosing)
{
    EditorWindowController& editor = openEditor(ImageBuilder(400, 300, grey(90)).toQImage(), 2);
    editor.setZoom(0.75);
    // Read while the editor is still open; the frame handed over later must equal it.
    const Rect frame = editor.imageScreenFrame();
    // Left empty so that a pin that never comes fails the comparison below.
    std::optional<Rect> pinned;
    QSize pixels;
    double pinnedScale = 0;
    editor.onPin = [&](const QImage& image, double scale, const Rect& at) {
        // The callback runs after the closing, so the frame has to be worked out before the editor
        // closes and then carried over.
        EXPECT_TRUE(editor.isClosed());
        pinned = at;
        pixels = image.size();
        pinnedScale = scale;
    };
    QKeyEvent ctrlP = press(Qt::Key_P, Qt::ControlModifier, "\x10");
    editor.handleKey(ctrlP);
    EXPECT_EQ(pinned, frame);
    // The full 400 × 300 pixels at scale 2: the zoom of 0.75 affects the frame but not the image.
    EXPECT_EQ(pixels, QSize(400, 300));
    EXPECT_EQ(pinnedScale, 2);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(EditorWindowFixture, CopyTextShowsTheReadingThenItsResultAndStaysOpen)
{
    // Replaces text recognition with a fixed answer of one line with one word, whatever the
    // picture.
    engines.text = [](const QImage&, double) {
        return std::vector<EngineLine>{
            EngineLine{Rect(10, 10, 80, 12), {EngineWord{QStringLiteral("Hello"), Rect(10, 10, 80, 12), {}}}}};
    };
    EditorWindowController& editor = openEditor(capture());
    // The spy is connected before the key is sent, so the signal cannot be missed.
    QSignalSpy finished(&editor, &EditorWindowController::recognitionFinished);
    QKeyEvent shiftCtrlC = press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "\x03");
    editor.handleKey(shiftCtrlC);
    // Shown as soon as the key is handled, before the result is in; the next line waits for the
    // reading to end.
    EXPECT_EQ(editor.state().toast(), QStringLiteral("Recognizing text…"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(pasteboard->contents(), QList<PasteboardItem>{PasteboardItem::plainText(QStringLiteral("Hello"))});
    EXPECT_EQ(editor.state().toast(), QStringLiteral("Copied “Hello”"));
    // Copying an image closes the editor under the same default settings, but copying text does
    // not.
    EXPECT_FALSE(editor.isClosed());
}

TEST_F(EditorWindowFixture, AReadingThatEndsAfterTheCloseLeavesThePasteboardAlone)
{
    std::promise<void> release;
    // The engine's lambda holds its own copy of this, which a plain future would not allow.
    std::shared_future<void> released = release.get_future().share();
    engines.text = [released](const QImage&, double) {
        // Holds the reading back until the test releases it, so it cannot end before the editor is
        // closed.
        released.wait();
        return std::vector<EngineLine>{
            EngineLine{Rect(10, 10, 80, 12), {EngineWord{QStringLiteral("Late"), Rect(10, 10, 80, 12), {}}}}};
    };
    EditorWindowController& editor = openEditor(capture());
    QSignalSpy finished(&editor, &EditorWindowController::recognitionFinished);
    editor.copyText();
    editor.close();
    // Must come after close(), since that order is what the test is about, and must come at all,
    // or the engine would wait on.
    release.set_value();
    // The signal arrives even though the editor is closed. Only after it does an empty pasteboard
    // prove anything, because until then the reading might still write.
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(pasteboard->writeCount(), 0);
}
