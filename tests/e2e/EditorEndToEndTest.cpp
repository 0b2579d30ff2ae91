// The real kelvra's editor, driven as a user drives it: a capture (or the
// test image) opens it over the screen, a letter (or the palette's button)
// picks the rectangle tool, a drag draws one, Ctrl+C (or the palette's Copy)
// copies the edited image for another program and closes the window; Escape
// closes it without output; a drag on the palette's stroke-width slider is
// undone by one Ctrl+Z. The developer options write what the window shows
// and the image with a measurement. The keys of the editor's table:
// V selects, Backspace deletes, Return copies, Ctrl+W closes, Space and a
// drag pan, Ctrl+0 goes back to the actual size, Tab and the brackets turn
// and step the measure tool's rays.
#include "app/App/SyntheticScene.h"
#include "app/Editor/EditorState.h"
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/PaletteTwin.h"
#include "tests/support/EdgesWindow.h"
#include "tests/support/ImageChecks.h"
#include "tests/support/ParagraphsWindow.h"

#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/PropertiesRow.h"
#include "app/Editor/Palettes/PropertySlider.h"
#include "app/Editor/Palettes/SlimSliderView.h"
#include "app/Editor/Palettes/ToolbarRow.h"
#include "core/Annotations/AnnotationStyle.h"

#include <QDir>
#include <QImageReader>
#include <QClipboard>
#include <QTemporaryDir>

#include <cmath>
#include <utility>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QPoint dragFrom(300, 200);
const QPoint dragTo(700, 500);
const QString editorTitle = QStringLiteral("Kelvra Editor");

// The editor opens after each capture by default.
class EditorEndToEnd : public KelvraEndToEnd {
protected:
    // The capture shortcut and a drag: the editor opens on the area.
    void captureIntoEditor(QPoint from = dragFrom, QPoint to = dragTo)
    {
        const qsizetype linesBefore = kelvra.lineCount();
        startCapture();
        ASSERT_TRUE(drag(from, to));
        // Active is not yet ready: keys typed before the editor's first turn
        // after it is shown can reach it before its canvas has the focus.
        ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("editor open:"), generousWait, linesBefore));
        ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(editorTitle); }))
            << "the editor opens and is active";
    }

    // The clipboard, read by another program, holds the area as it was
    // (`before`) with the outline of a rectangle through (60, 60) ..
    // (260, 200).
    void expectRectangleCopied(const QImage& before)
    {
        QImage copied;
        ASSERT_TRUE(waitUntil([&] {
            copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png");
            return !copied.isNull();
        }));
        ASSERT_EQ(copied.size(), QSize(400, 300));
        const QImage plain = before.convertToFormat(QImage::Format_RGB32);
        const QImage edited = copied.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(edited.pixel(20, 20), plain.pixel(20, 20));
        EXPECT_NE(edited.pixel(160, 60), plain.pixel(160, 60)) << "the top edge";
        EXPECT_NE(edited.pixel(60, 130), plain.pixel(60, 130)) << "the left edge";
        EXPECT_EQ(edited.pixel(160, 130), plain.pixel(160, 130)) << "an outline, not filled";
    }

    std::optional<qulonglong> editorWindow() const { return kelvra.windowNamed(editorTitle); }
};

bool clickAt(QPoint at)
{
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2", "click", "1"});
}

// Where an edited picture differs from the one it was made from.
QRect changedArea(const QImage& edited, const QImage& original)
{
    const QImage a = edited.convertToFormat(QImage::Format_RGB32);
    const QImage b = original.convertToFormat(QImage::Format_RGB32);
    QRect changed;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

} // namespace

TEST_F(EditorEndToEnd, TheRectangleAndCopyButtonsOfThePalette)
{
    const QImage before = screenPixels().copy(QRect(dragFrom, QSize(400, 300)));
    captureIntoEditor();
    PaletteTwin twin(QRect(dragFrom, QSize(400, 300)));
    const QPoint rectangle = twin.onScreen(*twin.palette().toolbar().toolButton(ToolKind::rect));
    const QPoint copy = twin.onScreen(*twin.palette().toolbar().copyButton());
    ASSERT_GT(rectangle.y(), dragTo.y()) << "the palette sits under the image";
    ASSERT_TRUE(clickAt(rectangle));
    ASSERT_TRUE(drag(dragFrom + QPoint(60, 60), dragFrom + QPoint(260, 200)));
    ASSERT_TRUE(clickAt(copy));
    expectRectangleCopied(before);
    EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); })) << "copying closed it";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorEndToEnd, AStrokeWidthDragOnThePaletteIsUndoneInOneStep)
{
    captureIntoEditor();
    const QImage withoutRow = screenPixels();
    ASSERT_TRUE(xdotool({"key", "r"}));
    ASSERT_TRUE(drag(dragFrom + QPoint(60, 60), dragFrom + QPoint(260, 200)));
    // The rectangle just drawn stays selected; the twin shows the same row.
    PaletteTwin twin(QRect(dragFrom, QSize(400, 300)));
    EditorState& state = twin.state();
    state.setTool(ToolKind::rect);
    const Annotation drawn = Annotation::rect(RectShape{QUuid::createUuid(), Rect(60, 60, 200, 140), state.style(), 0});
    AnnotationDocument document = state.document();
    document.add(drawn);
    state.push(document);
    state.setSelection(drawn.id());
    const SlimSliderView& slider = twin.palette().propertiesRow().strokeSlider()->slider();
    const auto widthAt = [&](double width) {
        const double track = slider.width() - 2 * SlimSliderView::trackInset;
        const int x = int(std::lround(SlimSliderView::trackInset + (width - 1) / 19 * track));
        return twin.onScreen(slider, QPoint(x, slider.height() / 2));
    };
    ASSERT_GT(widthAt(3).y(), dragTo.y()) << "the palette sits under the image";

    // Pixels of the stroke's own colour across the rectangle's left edge, a
    // quarter down (clear of the handles). On the screen the selection's
    // frame and its shadow cover the stroke's middle 3 or so pixels; in a
    // copy the count is the stroke's width.
    const RGBA8 stroke = AnnotationStyle::palette[0];
    const QRect acrossLeftEdge(dragFrom + QPoint(30, 95), QSize(60, 1));
    const auto shownBeyondTheFrame = [&] { return pixelsNear(screenPixels().copy(acrossLeftEdge), stroke); };
    ASSERT_LE(shownBeyondTheFrame(), 2) << "width 3";

    // Pressed at 3, moved step by step (one call per move, or the X server
    // joins them) to 15, let go.
    // The row is up where the twin has it (it fades in, taking clicks at once).
    const QRect sliderArea(twin.onScreen(slider, QPoint(0, 0)), slider.size());
    ASSERT_TRUE(waitUntil([&] { return differingPixels(screenPixels().copy(sliderArea), withoutRow.copy(sliderArea)) > 0; }))
        << "the row shows";
    const QPoint from = widthAt(3);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"}));
    for (const double width : {5.0, 8.0, 11.0, 13.0, 15.0}) {
        const QPoint at = widthAt(width);
        ASSERT_TRUE(xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.05"}));
    }
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    EXPECT_TRUE(waitUntil([&] { return shownBeyondTheFrame() >= 6; })) << "the selected rectangle takes the width";

    // One Ctrl+Z: back to width 3, not to a width of the drag's way.
    ASSERT_TRUE(xdotool({"key", "ctrl+z"}));
    EXPECT_TRUE(waitUntil([&] { return shownBeyondTheFrame() <= 2; }));
    const QByteArray clipboard = xclipRead(QStringLiteral("image/png"));
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    const QImage copied = xclipNewImage(clipboard);
    ASSERT_FALSE(copied.isNull());
    ASSERT_EQ(copied.size(), QSize(400, 300));
    const int copiedWidth = pixelsNear(copied.copy(acrossLeftEdge.translated(-dragFrom)), stroke);
    EXPECT_GE(copiedWidth, 2) << "the rectangle stays";
    EXPECT_LE(copiedWidth, 5) << "at its first width";
    EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); })) << "copying closed it";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(EditorTestImageEndToEnd, ARectangleOnItIsCopiedWholeThenEscapeClosesTheNext)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    const std::optional<QImage> testImage = SyntheticScene::testImage();
    ASSERT_TRUE(testImage);
    for (const bool copy : {true, false}) {
        KelvraProcess kelvra(kelvraBinary());
        const QByteArray clipboard = xclipRead(QStringLiteral("image/png"));
        ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--timing"}));
        const auto editorWindow = [&] { return kelvra.windowNamed(editorTitle); };
        ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(editorTitle); }))
            << "the editor opens and is active";
        ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("editor open:"))) << "and has had its first turn";
        if (!copy) {
            ASSERT_TRUE(xdotool({"key", "Escape"}));
            EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); })) << "Escape closed it";
            EXPECT_EQ(xclipRead(QStringLiteral("image/png")), clipboard);
            EXPECT_EQ(kelvra.terminate(), 0);
            break;
        }
        // 800 × 500 points, centred: a drag of 300 × 200 around the screen's
        // middle stays on it.
        const QPoint middle = screenPixels().rect().center();
        ASSERT_TRUE(xdotool({"key", "r"}));
        // The tool's row comes in under the image: drawn once the editor has
        // settled after it, as a person's hand would come after the key.
        QImage shown = screenPixels();
        ASSERT_TRUE(waitUntil([&] {
            letTimePass(400);
            const QImage now = screenPixels();
            return differingPixels(std::exchange(shown, now), now) == 0;
        }));
        // Step by step, one call per move: sent at once, a busy X server
        // hands the press, the moves and the release over together.
        const QPoint from = middle - QPoint(150, 100);
        const QPoint to = middle + QPoint(150, 100);
        ASSERT_TRUE(xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"}));
        for (const QPoint at : {middle, to})
            ASSERT_TRUE(xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.05"}));
        ASSERT_TRUE(xdotool({"mouseup", "1"}));
        // Copied once the rectangle shows, as a person would: a copy in the
        // same instant as the drag's end can come before it.
        const QRect acrossLeftEdge(middle - QPoint(160, 0), QSize(20, 1));
        ASSERT_TRUE(waitUntil([&] { return pixelsNear(screenPixels().copy(acrossLeftEdge), AnnotationStyle::palette[0]) > 0; }))
            << "the rectangle shows";
        ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
        const QImage copied = xclipNewImage(clipboard);
        ASSERT_FALSE(copied.isNull());
        // Every pixel of the 1600 × 1000 test image, and the rectangle's
        // outline, 600 × 400 pixels and its stroke, drawn on it.
        ASSERT_EQ(copied.size(), QSize(1600, 1000));
        const QRect changed = changedArea(copied, *testImage);
        EXPECT_GE(changed.width(), 600);
        EXPECT_LE(changed.width(), 640);
        EXPECT_GE(changed.height(), 400);
        EXPECT_LE(changed.height(), 440);
        EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32).pixel(changed.center()),
                  testImage->convertToFormat(QImage::Format_RGB32).pixel(changed.center()))
            << "an outline, not filled";
        EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); })) << "copying closed it";
        ASSERT_EQ(kelvra.terminate(), 0);
    }
}

TEST(EditorTestImageEndToEnd, APropertyRowLeavesNothingOnScreenWhenItGoes)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    // A light desktop, on which a shadow left behind shows.
    QWidget desktop(nullptr, Qt::Window | Qt::FramelessWindowHint);
    fillWithColor(desktop, QColor(208, 208, 208));
    desktop.setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(0, 40, 0, 0));
    desktop.show();
    ASSERT_TRUE(waitUntilShown(desktop));
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(xdotool({"mousemove", "5", "300"}));
    ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--timing"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("editor open:")));
    ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(editorTitle); })) << "the editor takes the keys";
    // As it shows with the select tool, and after the measure tool's row
    // has come and gone again: the screen the same over a time longer than
    // the row's fade.
    const auto settled = [] {
        QImage shown = screenPixels();
        waitUntil([&] {
            letTimePass(400);
            const QImage now = screenPixels();
            return differingPixels(std::exchange(shown, now), now) == 0;
        });
        return shown;
    };
    const QImage before = settled();
    ASSERT_TRUE(xdotool({"key", "d"}));
    ASSERT_TRUE(waitUntil([&] { return differingPixels(screenPixels(), before) > 0; })) << "the row shows";
    settled();
    ASSERT_TRUE(xdotool({"key", "v"}));
    EXPECT_EQ(differingPixels(settled(), before), 0);
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(EditorTestImageEndToEnd, TheRenderOfTheShapedImageIsCutToItsOutline)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    KelvraProcess kelvra(kelvraBinary());
    const QString out = QDir(kelvra.scratchDir()).filePath(QStringLiteral("render.png"));
    ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--debug-shape", "--debug-render", out, "--timing"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("contentsAreFlipped")));
    const QStringList lines = kelvra.lines().filter(QStringLiteral("contentsAreFlipped"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().endsWith(QStringLiteral("mask true"))) << lines.front().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !QImage(out).isNull(); }));
    // 600 × 380 points at twice their size, rounded at the top only.
    const QImage render = QImage(out).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(render.size(), QSize(1200, 760));
    EXPECT_EQ(qAlpha(render.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(render.pixel(1197, 2)), 0);
    EXPECT_EQ(qAlpha(render.pixel(2, 757)), 255);
    EXPECT_EQ(qAlpha(render.pixel(600, 380)), 255);
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(EditorTestImageEndToEnd, TheExportHoldsTheOrangeMeasurement)
{
    KelvraProcess kelvra(kelvraBinary());
    const QString out = QDir(kelvra.scratchDir()).filePath(QStringLiteral("export.png"));
    ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--debug-measure", "--debug-export", out, "--timing"}));
    ASSERT_TRUE(waitUntil([&] { return !QImage(out).isNull(); })) << "written 2 s after the editor shows";
    const QImage exported = QImage(out).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(exported.size(), QSize(1600, 1000));
    EXPECT_GT(pixelsNear(exported, EditorState::measurementColor), 500) << "the measurement's orange";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorEndToEnd, ARectangleDrawnWithKeysAndADragIsCopiedThenEscapeCloses)
{
    const QImage before = screenPixels().copy(QRect(dragFrom, QSize(400, 300)));
    captureIntoEditor();
    // The area fits the screen: the editor shows it where it was, at zoom 1.
    // The X server delivers the key, the drag and the copy in this order.
    ASSERT_TRUE(xdotool({"key", "r"}));
    ASSERT_TRUE(drag(dragFrom + QPoint(60, 60), dragFrom + QPoint(260, 200)));
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    expectRectangleCopied(before);
    EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); })) << "copying closed it";

    // Escape closes the next editor and leaves the clipboard as it was.
    const QByteArray clipboard = xclipRead(QStringLiteral("image/png"));
    ASSERT_TRUE(fixture.showActive());
    captureIntoEditor();
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); }));
    EXPECT_EQ(xclipRead(QStringLiteral("image/png")), clipboard);
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorEndToEnd, UndoRedoAndSaveKeepWhatIsLeftDrawn)
{
    // Saved into a folder of the test's, by Ctrl+S.
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("export.saveDirectory")] = kelvra.scratchDir();
    kelvra.writeSettings(settings);
    ASSERT_EQ(kelvra.terminate(), 0);
    ASSERT_TRUE(kelvra.start());
    ASSERT_TRUE(fixture.showActive());
    const QImage before = screenPixels().copy(QRect(dragFrom, QSize(400, 300)));
    captureIntoEditor();

    // Two rectangles, both undone, the first redone.
    ASSERT_TRUE(xdotool({"key", "r"}));
    ASSERT_TRUE(drag(dragFrom + QPoint(40, 40), dragFrom + QPoint(160, 120)));
    ASSERT_TRUE(drag(dragFrom + QPoint(220, 160), dragFrom + QPoint(360, 260)));
    ASSERT_TRUE(xdotool({"key", "ctrl+z", "ctrl+z", "ctrl+shift+z", "ctrl+s"}));
    QStringList saved;
    ASSERT_TRUE(waitUntil([&] {
        saved = QDir(kelvra.scratchDir()).entryList(QDir::Files);
        return !saved.isEmpty();
    }));
    ASSERT_EQ(saved.size(), 1);
    QImage file;
    ASSERT_TRUE(waitUntil([&] { return !(file = QImage(QDir(kelvra.scratchDir()).filePath(saved.front()))).isNull(); }));
    ASSERT_EQ(file.size(), QSize(400, 300));
    const QImage plain = before.convertToFormat(QImage::Format_RGB32);
    const QImage edited = file.convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(edited.pixel(100, 40), plain.pixel(100, 40)) << "the first rectangle's top edge, redone";
    EXPECT_EQ(edited.pixel(290, 160), plain.pixel(290, 160)) << "the second rectangle, undone";
    EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); })) << "saving closed it";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorEndToEnd, PinCopyTextAndSaveAsLeaveTheEditorForWhereTheyGo)
{
    // Ctrl+P: the edited capture pinned where it lay, the editor gone.
    captureIntoEditor();
    ASSERT_TRUE(xdotool({"key", "ctrl+p"}));
    std::optional<KelvraProcess::Window> pin;
    ASSERT_TRUE(waitUntil([&] {
        for (const KelvraProcess::Window& window : kelvra.viewableWindows())
            if (window.name == QStringLiteral("Kelvra Pin"))
                pin = window;
        return pin.has_value();
    })) << "a pin";
    EXPECT_EQ(pin->geometry, QRect(dragFrom, QSize(400, 300)));
    EXPECT_FALSE(editorWindow().has_value());
    ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(QStringLiteral("Kelvra Pin")); }))
        << "the pin has the keyboard";
    ASSERT_TRUE(xdotool({"key", "Escape"})) << "and closes";
    ASSERT_TRUE(waitUntil([&] { return !kelvra.showsWindowNamed(QStringLiteral("Kelvra Pin")); }));

    // Shift+Ctrl+C: the text read in the capture on the clipboard.
    {
        ParagraphsWindow paragraphs;
        ASSERT_TRUE(waitUntilShown(paragraphs));
        QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied yet"));
        captureIntoEditor(QPoint(320, 240), QPoint(1000, 540));
        ASSERT_TRUE(xdotool({"key", "ctrl+shift+c"}));
        QString copied;
        // The text of the whole capture recognised: long in a sanitized build.
        EXPECT_TRUE(waitUntil([&] { return (copied = clipboardText()).contains(QStringLiteral("Copy this second paragraph")); },
                              2 * generousWait))
            << copied.toStdString();
        EXPECT_TRUE(copied.contains(QStringLiteral("The first paragraph is here"))) << copied.toStdString();
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ASSERT_TRUE(waitUntil([&] { return !editorWindow().has_value(); }));
    }

    // Shift+Ctrl+S: the save dialog, a file name typed, the capture there.
    ASSERT_TRUE(fixture.showActive());
    captureIntoEditor();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("typed.png"));
    const std::optional<qulonglong> editor = editorWindow();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+s"}));
    // The dialog is a window of its own that takes the keyboard: typed
    // before, the name goes to the editor.
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<KelvraProcess::Window> windows = kelvra.viewableWindows();
        return std::any_of(windows.begin(), windows.end(), [&](const KelvraProcess::Window& window) {
            return window.id != *editor && KelvraProcess::takesKeys(window.id);
        });
    })) << "the dialog opens and is active";
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", file}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return QImageReader(file).size() == QSize(400, 300); })) << "saved where typed";
    EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); })) << "saving closed it";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorEndToEnd, SelectDeleteAndReturnLeaveThePlainCaptureThenCtrlWClosesWithoutOutput)
{
    const QImage before = screenPixels().copy(QRect(dragFrom, QSize(400, 300)));
    captureIntoEditor();
    ASSERT_TRUE(xdotool({"key", "r"}));
    ASSERT_TRUE(drag(dragFrom + QPoint(60, 60), dragFrom + QPoint(260, 200)));
    // V, a click on nothing, then on the rectangle's top edge: selected;
    // Backspace deletes it and Return copies what is left.
    ASSERT_TRUE(xdotool({"key", "v"}));
    ASSERT_TRUE(clickAt(dragFrom + QPoint(330, 260)));
    ASSERT_TRUE(clickAt(dragFrom + QPoint(160, 60)));
    ASSERT_TRUE(xdotool({"key", "BackSpace", "Return"}));
    QImage copied;
    ASSERT_TRUE(waitUntil([&] { return !(copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png")).isNull(); }));
    EXPECT_EQ(differingPixels(copied, before), 0) << "the rectangle deleted";
    EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); })) << "copying closed it";

    const QByteArray clipboard = xclipRead(QStringLiteral("image/png"));
    ASSERT_TRUE(fixture.showActive());
    captureIntoEditor();
    ASSERT_TRUE(xdotool({"key", "r"}));
    ASSERT_TRUE(drag(dragFrom + QPoint(60, 60), dragFrom + QPoint(260, 200)));
    ASSERT_TRUE(xdotool({"key", "ctrl+w"}));
    EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); }));
    EXPECT_EQ(xclipRead(QStringLiteral("image/png")), clipboard);
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorEndToEnd, Ctrl0PutsAZoomedPictureBackAndSpaceWithADragPansIt)
{
    const QRect area(dragFrom, QSize(400, 300));
    // At its actual size the editor shows the area where it was; the
    // palette's shadow, once it has faded in, darkens the bottom row.
    const QRect aboveThePalette = area.adjusted(0, 0, 0, -8);
    const QImage actual = screenPixels().copy(aboveThePalette);
    const auto atActualSize = [&] {
        return waitUntil([&] { return differingPixels(screenPixels().copy(aboveThePalette), actual) == 0; });
    };
    const auto openAtActualSize = [&] {
        captureIntoEditor();
        return atActualSize();
    };
    // Two steps in, each seen before the next is sent: sent together, a
    // busy editor may show the first for a while and look settled.
    const auto zoomIn = [&] {
        for (int step = 0; step < 2; ++step) {
            const QImage shown = screenPixels().copy(area);
            if (!xdotool({"key", "ctrl+equal"}) ||
                !waitUntil([&] { return differingPixels(screenPixels().copy(area), shown) > 0; }))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(openAtActualSize()) << "shown at the actual size where it was";
    ASSERT_TRUE(zoomIn()) << "zoomed in";
    ASSERT_TRUE(xdotool({"key", "ctrl+0"}));
    EXPECT_TRUE(atActualSize()) << "at the actual size where it was";

    // In the next editor, zoomed in, Space held and a drag up and to the
    // left: the picture follows the pointer.
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitUntil([&] { return !editorWindow().has_value(); }));
    ASSERT_TRUE(fixture.showActive());
    ASSERT_TRUE(openAtActualSize());
    ASSERT_TRUE(zoomIn());
    // The picture once it stays (the window repaints in more than one go):
    // the same over a time.
    QImage zoomed = screenPixels();
    ASSERT_TRUE(waitUntil([&] {
        letTimePass(300);
        const QImage now = screenPixels();
        return differingPixels(std::exchange(zoomed, now), now) == 0;
    }));
    const QPoint from = area.center();
    const QPoint by(-60, -40);
    // One step at a time, at a user's pace: moves sent while the editor
    // paints are merged, and the press must find Space held. (The X server
    // keeps them in order however busy the machine; the check below waits
    // for the picture they leave.)
    const auto step = [](const QStringList& arguments) {
        const bool sent = xdotool(arguments);
        letTimePass(250);
        return sent;
    };
    ASSERT_TRUE(step({"mousemove", QString::number(from.x()), QString::number(from.y())}));
    ASSERT_TRUE(step({"keydown", "space"}));
    ASSERT_TRUE(step({"mousedown", "1"}));
    ASSERT_TRUE(step({"mousemove", QString::number(from.x() + by.x() / 2), QString::number(from.y() + by.y() / 2)}));
    ASSERT_TRUE(step({"mousemove", QString::number(from.x() + by.x()), QString::number(from.y() + by.y())}));
    ASSERT_TRUE(step({"mouseup", "1"}));
    ASSERT_TRUE(step({"keyup", "space"}));
    const QRect inside(area.center() - QPoint(100, 60), QSize(120, 80));
    EXPECT_TRUE(waitUntil([&] {
        return differingPixels(screenPixels().copy(inside.translated(by)), zoomed.copy(inside)) == 0;
    })) << "panned by the drag";
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorEndToEnd, TabAndTheBracketsTurnAndStepTheMeasureToolsRays)
{
    // Rays pinned by a click at (700, 400) on the screen, between grey
    // lines 40 points to each side and black ones 120 points away.
    EdgesWindow edges;
    struct Case {
        QStringList keys;
        int length;
    };
    for (const Case& step : {Case{{"Tab"}, 80}, Case{{"Tab", "bracketright"}, 240}}) {
        SCOPED_TRACE(step.keys.join(' ').toStdString());
        ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(edges.winId())}));
        captureIntoEditor(QPoint(400, 250), QPoint(1000, 550));
        ASSERT_TRUE(xdotool({"key", "d", "mousemove", "700", "400", "sleep", "0.2"}));
        ASSERT_TRUE(xdotool(QStringList{"key"} + step.keys));
        ASSERT_TRUE(xdotool({"sleep", "0.2", "click", "1", "sleep", "0.2", "key", "ctrl+c"}));
        QImage copied;
        ASSERT_TRUE(waitUntil([&] {
            copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png");
            return copied.size() == QSize(600, 300);
        }));
        // Where the measurement's orange is: one horizontal line between
        // the lines the rays stopped at.
        QRect orange;
        const QImage straight = copied.convertToFormat(QImage::Format_ARGB32);
        const RGBA8 colour = EditorState::measurementColor;
        for (int y = 0; y < straight.height(); ++y)
            for (int x = 0; x < straight.width(); ++x) {
                const QRgb pixel = straight.pixel(x, y);
                if (std::abs(qRed(pixel) - colour.r) <= 8 && std::abs(qGreen(pixel) - colour.g) <= 8 &&
                    std::abs(qBlue(pixel) - colour.b) <= 8)
                    orange |= QRect(x, y, 1, 1);
            }
        EXPECT_NEAR(orange.width(), step.length, 8) << orange.left() << ".." << orange.right();
        EXPECT_LT(orange.height(), 60) << "no vertical ray";
        EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); }));
    }
    EXPECT_EQ(kelvra.terminate(), 0);
}
