// The real kelvra's editor tools, driven as a user drives them: each drawing
// tool picked by its letter (and again by its palette button) leaves its
// mark where the pointer drew it in the copied picture, and the colour
// picker copies the colour under a click as text; a crop dragged and applied
// (by Return, or by the palette's "Done") copies only the cropped part; a
// background chosen in the palette's row copies the picture on its padding;
// Ctrl+minus and the wheel zoom out about the picture's middle and Ctrl+0
// puts it back.
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/PaletteTwin.h"

#include "app/Editor/CanvasController.h"
#include "app/Editor/Palettes/BackdropGroup.h"
#include "app/Editor/Palettes/CropGroup.h"
#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/PillButton.h"
#include "app/Editor/Palettes/PillPicker.h"
#include "app/Editor/Palettes/PropertiesRow.h"
#include "app/Editor/Palettes/Swatch.h"
#include "app/Editor/Palettes/ToolbarRow.h"
#include "core/Annotations/MosaicMode.h"
#include "core/Rendering/BackdropFill.h"

#include <QClipboard>
#include <QStyleHints>
#include <QSet>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QString editorTitle = QStringLiteral("Kelvra Editor");

bool clickAt(QPoint at)
{
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2", "click", "1"});
}

// Pressed at the first point, moved through the others, let go at the last.
bool stroke(const std::vector<QPoint>& points)
{
    QStringList arguments{"mousemove", QString::number(points.front().x()), QString::number(points.front().y()),
                          "mousedown", "1"};
    for (const QPoint& point : points)
        arguments << "mousemove" << QString::number(point.x()) << QString::number(point.y());
    arguments << "mouseup"
              << "1";
    return xdotool(arguments);
}

// Where an edited picture differs from the one it was made from, within an
// area, and how many pixels there differ.
struct Change {
    QRect bounds;
    int pixels = 0;
};
Change changeWithin(const QImage& edited, const QImage& original, QRect area)
{
    const QImage a = edited.convertToFormat(QImage::Format_RGB32);
    const QImage b = original.convertToFormat(QImage::Format_RGB32);
    Change change;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                change.bounds |= QRect(x, y, 1, 1);
                ++change.pixels;
            }
    return change;
}

int distinctColours(const QImage& image, QRect area)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(pixels.pixel(x, y));
    return int(colours.size());
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Puts a text of this process's on the clipboard, so that a picture there
// afterwards is a new one.
void forgetClipboard() { QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied yet")); }

// The picture on the clipboard, once there is one, as another program reads
// it.
QImage copiedPicture()
{
    QImage copied;
    waitUntil([&] { return !(copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png")).isNull(); });
    return copied;
}

// The screen once it stays the same for a moment (the editor fades in, a
// quick zoom shows a coarse frame first).
QImage settledScreen()
{
    QImage shown = screenPixels();
    waitUntil([&] {
        letTimePass(300);
        const QImage now = screenPixels();
        return differingPixels(std::exchange(shown, now), now) == 0;
    });
    return shown;
}

// Clicks a control of the palette's property row once the row stays put
// around it: the row springs in when a tool brings it.
bool clickInRow(QPoint at)
{
    const QRect around(at - QPoint(30, 15), QSize(60, 30));
    QImage shown = screenPixels().copy(around);
    waitUntil([&] {
        letTimePass(250);
        const QImage now = screenPixels().copy(around);
        return differingPixels(std::exchange(shown, now), now) == 0;
    });
    return clickAt(at);
}

class EditorToolsEndToEnd : public KelvraEndToEnd {
protected:
    // The capture shortcut and a drag over the area: the editor opens on it,
    // where it was and at its actual size, and is active.
    void captureIntoEditor(QRect area)
    {
        const qsizetype linesBefore = kelvra.lineCount();
        startCapture();
        ASSERT_TRUE(drag(area.topLeft(), area.topLeft() + QPoint(area.width(), area.height())));
        // Active is not yet ready: keys typed before the editor's first turn
        // after it is shown can reach it before its canvas has the focus.
        ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("editor open:"), generousWait, linesBefore));
        ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(editorTitle); }))
            << "the editor opens and is active";
    }

    bool editorOpen() const { return kelvra.windowNamed(editorTitle).has_value(); }
};

// How a tool is used in its cell of the picture, and what it leaves there.
enum class Gesture { drag, stroke, click, type };
enum class Look { outline, line, pixelated, blurred, badge, text, nothing };

struct ToolCase {
    const char* name;
    ToolKind tool;
    Gesture gesture;
    Look look;
    // The mosaic's mode, chosen in the palette's row first (with nothing
    // selected, so that it leaves the mosaics drawn before alone).
    std::optional<MosaicMode> mode = std::nullopt;
};

} // namespace

TEST_F(EditorToolsEndToEnd, EachToolLeavesItsMarkWhereItWasUsed)
{
    // The picture cut into cells of 180 × 225, one for each tool; within a cell the
    // tool works on the middle (40 to each side, 50 above and below), and a
    // click lands near its top-left corner.
    const QRect area(200, 150, 900, 450);
    const QSize cellSize(180, 225);
    const std::vector<ToolCase> cases = {
        {"ellipse", ToolKind::ellipse, Gesture::drag, Look::outline},
        {"arrow", ToolKind::arrow, Gesture::drag, Look::line},
        {"line", ToolKind::line, Gesture::drag, Look::line},
        {"pen", ToolKind::pen, Gesture::stroke, Look::line},
        {"highlighter", ToolKind::highlighter, Gesture::stroke, Look::line},
        {"text", ToolKind::text, Gesture::type, Look::text},
        {"number", ToolKind::counter, Gesture::click, Look::badge},
        {"blur", ToolKind::mosaic, Gesture::drag, Look::blurred, MosaicMode::blur},
        {"colour picker", ToolKind::colorPicker, Gesture::click, Look::nothing},
        {"pixelate", ToolKind::mosaic, Gesture::drag, Look::pixelated, MosaicMode::pixelate},
    };
    const QImage before = screenPixels().copy(area);
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "picked by the palette's buttons" : "picked by their keys");
        ASSERT_TRUE(fixture.showActive());
        captureIntoEditor(area);
        PaletteTwin twin(area);
        ASSERT_GT(twin.onScreen(*twin.palette().toolbar().toolButton(ToolKind::rect)).y(), area.bottom())
            << "the palette sits under the picture";
        QString pickedColour;
        std::vector<QRect> cells;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const ToolCase& step = cases[i];
            SCOPED_TRACE(step.name);
            const QRect cell(QPoint(int(i % 5) * cellSize.width(), int(i / 5) * cellSize.height()), cellSize);
            cells.push_back(cell);
            const QRect within = cell.adjusted(40, 50, -40, -50).translated(area.topLeft());
            if (byButton) {
                // The twin's palette as the real one shows it now.
                twin.state().setTool(step.tool);
                const QPoint button = step.tool == ToolKind::colorPicker
                                          ? twin.onScreen(*twin.palette().toolbar().picker(), QPoint(15, 14))
                                          : twin.onScreen(*twin.palette().toolbar().toolButton(step.tool));
                ASSERT_TRUE(clickAt(button));
            } else {
                ASSERT_TRUE(xdotool({"key", QString(shortcut(step.tool))}));
            }
            if (step.mode) {
                twin.state().setTool(ToolKind::mosaic);
                ASSERT_TRUE(clickInRow(
                    twin.onScreen(*twin.palette().propertiesRow().mosaicModePicker()->pill(int(*step.mode)))));
            }
            const QPoint clickPoint = within.topLeft();
            switch (step.gesture) {
            case Gesture::drag:
                ASSERT_TRUE(drag(within.topLeft(), within.bottomRight()));
                break;
            case Gesture::stroke:
                ASSERT_TRUE(stroke({within.topLeft(), within.topLeft() + QPoint(30, 60),
                                    within.topLeft() + QPoint(60, 100), within.bottomRight()}));
                break;
            case Gesture::click:
                ASSERT_TRUE(clickAt(clickPoint));
                break;
            case Gesture::type: {
                // The text field opens under the click and takes the keys;
                // Return puts the text in.
                const qsizetype from = kelvra.lineCount();
                ASSERT_TRUE(clickAt(clickPoint));
                ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("text editor frame"), generousWait, from));
                ASSERT_TRUE(xdotool({"type", "Kelvra"}));
                ASSERT_TRUE(xdotool({"key", "Return"}));
                break;
            }
            }
            if (step.tool == ToolKind::colorPicker) {
                const QPoint at = clickPoint - area.topLeft();
                const QRgb colour = before.pixel(at);
                const QString hex = QStringLiteral("#%1%2%3")
                                        .arg(qRed(colour), 2, 16, QLatin1Char('0'))
                                        .arg(qGreen(colour), 2, 16, QLatin1Char('0'))
                                        .arg(qBlue(colour), 2, 16, QLatin1Char('0'))
                                        .toUpper();
                EXPECT_TRUE(waitUntil([&] { return (pickedColour = clipboardText()) == hex; }))
                    << pickedColour.toStdString() << ", not " << hex.toStdString();
            }
        }
        forgetClipboard();
        ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
        const QImage copied = copiedPicture();
        ASSERT_EQ(copied.size(), area.size());
        EXPECT_TRUE(waitUntil([&] { return !editorOpen(); })) << "copying closed it";

        for (std::size_t i = 0; i < cases.size(); ++i) {
            const ToolCase& step = cases[i];
            SCOPED_TRACE(step.name);
            const QRect cell = cells[i];
            const QRect within = cell.adjusted(40, 50, -40, -50);
            const QPoint clickPoint = within.topLeft();
            const Change change = changeWithin(copied, before, cell);
            if (step.look == Look::nothing) {
                EXPECT_EQ(change.pixels, 0);
                continue;
            }
            ASSERT_GT(change.pixels, 0) << "a mark";
            // The mark stays clear of the cell's edges: nothing drawn
            // elsewhere.
            EXPECT_TRUE(cell.adjusted(8, 8, -8, -8).contains(change.bounds))
                << change.bounds.x() << "," << change.bounds.y() << " " << change.bounds.width() << "x"
                << change.bounds.height();
            const int drawnArea = within.width() * within.height();
            switch (step.look) {
            case Look::outline:
            case Look::line:
            case Look::pixelated:
            case Look::blurred:
                // Over the whole drag, give or take the stroke and a head.
                EXPECT_LE(std::abs(change.bounds.left() - within.left()), 16);
                EXPECT_LE(std::abs(change.bounds.top() - within.top()), 16);
                EXPECT_LE(std::abs(change.bounds.right() - within.right()), 16);
                EXPECT_LE(std::abs(change.bounds.bottom() - within.bottom()), 16);
                break;
            case Look::badge:
                EXPECT_TRUE(change.bounds.contains(clickPoint)) << "around the click";
                EXPECT_LE(change.bounds.width(), 60);
                EXPECT_LE(change.bounds.height(), 60);
                break;
            case Look::text:
                EXPECT_LE((change.bounds.topLeft() - clickPoint).manhattanLength(), 40) << "from the click";
                EXPECT_GE(change.bounds.width(), 30) << "a word";
                EXPECT_LE(change.bounds.height(), 60) << "one line";
                break;
            case Look::nothing:
                break;
            }
            switch (step.look) {
            case Look::outline:
                EXPECT_EQ(changeWithin(copied, before, QRect(within.center() - QPoint(10, 10), QSize(20, 20))).pixels,
                          0)
                    << "an outline, not filled";
                break;
            case Look::line:
                EXPECT_LT(change.pixels, drawnArea / 2) << "a line, not an area";
                break;
            case Look::pixelated:
            case Look::blurred: {
                const QRect inner = within.adjusted(4, 4, -4, -4);
                EXPECT_GT(changeWithin(copied, before, inner).pixels, inner.width() * inner.height() * 7 / 10)
                    << "the area covered";
                // Squares of one colour each, or a smooth blur of every
                // pixel.
                const int colours = distinctColours(copied, inner);
                const int squares = (inner.width() / 8 + 2) * (inner.height() / 8 + 2);
                if (step.look == Look::pixelated)
                    EXPECT_LE(colours, squares);
                else
                    EXPECT_GT(colours, 2 * squares);
                break;
            }
            default:
                break;
            }
        }
    }
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorToolsEndToEnd, ACropDraggedAndAppliedIsWhatIsCopied)
{
    // The editor holds the whole screen with the captured area as its crop;
    // a drag that starts outside that crop draws a new one, which may take
    // in more than the area.
    const QRect area(300, 200, 400, 300);
    const QRect crop(250, 170, 200, 150);
    const QImage before = screenPixels();
    // By its key and Return, then by the palette's buttons.
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "the palette's Crop and Done" : "K and Return");
        ASSERT_TRUE(fixture.showActive());
        captureIntoEditor(area);
        PaletteTwin twin(area);
        // The crop tool shows the whole screen, with the crop's size above
        // it: a press before that would miss the picture.
        const QRect sizeBadge(area.topLeft() - QPoint(0, 30), QSize(80, 25));
        const QImage shown = settledScreen().copy(sizeBadge);
        if (byButton)
            ASSERT_TRUE(clickAt(twin.onScreen(*twin.palette().toolbar().toolButton(ToolKind::crop))));
        else
            ASSERT_TRUE(xdotool({"key", "k"}));
        ASSERT_TRUE(waitUntil([&] { return differingPixels(screenPixels().copy(sizeBadge), shown) > 0; }))
            << "cropping";
        ASSERT_TRUE(drag(crop.topLeft(), crop.topLeft() + QPoint(crop.width(), crop.height())));
        if (byButton) {
            // While cropping the palette sits under the crop, and its row
            // offers "Reset" beside "Done".
            PaletteTwin cropping(crop);
            cropping.state().setTool(ToolKind::crop);
            AnnotationDocument cropped = cropping.state().document();
            cropped.crop = Rect(0, 0, crop.width() / 2, crop.height() / 2);
            cropping.state().push(cropped);
            ASSERT_TRUE(clickInRow(cropping.onScreen(*cropping.palette().propertiesRow().cropGroup()->doneButton())));
        } else {
            ASSERT_TRUE(xdotool({"key", "Return"}));
        }
        // Applied, back on the select tool: Return now copies.
        forgetClipboard();
        ASSERT_TRUE(xdotool({"key", "Return"}));
        const QImage copied = copiedPicture();
        ASSERT_EQ(copied.size(), crop.size());
        EXPECT_EQ(differingPixels(copied, before.copy(crop)), 0) << "the cropped part, as it was";
        EXPECT_TRUE(waitUntil([&] { return !editorOpen(); })) << "copying closed it";
    }
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorToolsEndToEnd, APressOnTheCropsBottomEdgeUnderThePaletteTakesItsHandle)
{
    // While cropping the palette sits under the crop with its top a few
    // points over the crop's bottom edge, where its toolbar's shadow ends:
    // a drag from the bottom handle, just inside the edge, moves that edge.
    const QRect area(300, 200, 400, 300);
    captureIntoEditor(area);
    const QRect sizeBadge(area.topLeft() - QPoint(0, 30), QSize(80, 25));
    const QImage shown = settledScreen().copy(sizeBadge);
    ASSERT_TRUE(xdotool({"key", "k"}));
    ASSERT_TRUE(waitUntil([&] { return differingPixels(screenPixels().copy(sizeBadge), shown) > 0; }))
        << "cropping";
    PaletteTwin twin(area);
    twin.state().setTool(ToolKind::crop);
    twin.onScreen(twin.palette().toolbar());
    ASSERT_LT(twin.palette().geometry().top(), area.top() + area.height()) << "the palette lies over the edge";
    // Once the palette's property row has sprung in.
    settledScreen();
    const QPoint handle(area.center().x(), area.top() + area.height() - 2);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(handle.x()), QString::number(handle.y()), "sleep", "0.2",
                         "mousedown", "1", "mousemove", QString::number(handle.x()), QString::number(handle.y() - 50),
                         "mousemove", QString::number(handle.x()), QString::number(handle.y() - 100), "sleep", "0.2",
                         "mouseup", "1"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    // Applied, back on the select tool: Return now copies.
    forgetClipboard();
    ASSERT_TRUE(xdotool({"key", "Return"}));
    const QImage copied = copiedPicture();
    EXPECT_EQ(copied.width(), area.width());
    EXPECT_NEAR(copied.height(), area.height() - 100, 4) << "the crop's bottom edge went up with the drag";
    EXPECT_TRUE(waitUntil([&] { return !editorOpen(); })) << "copying closed it";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorToolsEndToEnd, APressOnTheDimAroundThePictureEndsTheTextBeingTyped)
{
    // A letter typed, then a click on the dim beside the picture: the text
    // is done, so R picks the rectangle, which a drag then draws.
    const QRect area(300, 200, 400, 300);
    const QImage before = screenPixels().copy(area);
    captureIntoEditor(area);
    settledScreen();
    ASSERT_TRUE(xdotool({"key", "t"}));
    ASSERT_TRUE(clickAt(area.topLeft() + QPoint(30, 30)));
    ASSERT_TRUE(xdotool({"type", "x"}));
    // Left of the palette, which sits under the picture.
    ASSERT_TRUE(clickAt(QPoint(area.left() - 250, area.top() + area.height() + 150)));
    ASSERT_TRUE(xdotool({"key", "r"}));
    const QRect drawn(area.topLeft() + QPoint(150, 100), QSize(200, 150));
    ASSERT_TRUE(drag(drawn.topLeft(), drawn.topLeft() + QPoint(drawn.width(), drawn.height())));
    forgetClipboard();
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    const QImage copied = copiedPicture();
    ASSERT_EQ(copied.size(), area.size());
    const Change rectangle = changeWithin(copied, before, QRect(130, 80, 240, 190));
    EXPECT_GE(rectangle.bounds.width(), 200) << "a rectangle drawn, not more letters typed";
    EXPECT_GE(rectangle.bounds.height(), 150);
    EXPECT_GT(changeWithin(copied, before, QRect(20, 15, 60, 45)).pixels, 0) << "the letter typed before";
    EXPECT_TRUE(waitUntil([&] { return !editorOpen(); })) << "copying closed it";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorToolsEndToEnd, AWheelNotchWithShiftPansThePictureSidewaysAsFarAsAScrollArea)
{
    const QRect area(300, 200, 400, 300);
    captureIntoEditor(area);
    const QImage shown = settledScreen();
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    const int notch = int(std::lround(QGuiApplication::styleHints()->wheelScrollLines() *
                                      CanvasController::wheelLineStep * ratio));
    // One notch down with Shift: to the left, as a scroll area scrolls right.
    const QPoint middle = area.center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(middle.x()), QString::number(middle.y()), "sleep", "0.2",
                         "keydown", "shift", "click", "5", "keyup", "shift"}));
    // Clear of the picture's edges and the palette's shadow.
    const QRect inside = area.adjusted(notch + 20, 20, -20, -30);
    EXPECT_TRUE(waitUntil([&] {
        return differingPixels(screenPixels().copy(inside.translated(-notch, 0)), shown.copy(inside)) == 0;
    })) << "moved " << notch << " pixels to the left";
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitUntil([&] { return !editorOpen(); }));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorToolsEndToEnd, ABackgroundChosenInThePaletteSurroundsTheCopy)
{
    const QRect area(300, 200, 400, 300);
    const QImage before = screenPixels().copy(area);
    captureIntoEditor(area);
    // B puts the stored background on (the default one here) around the
    // picture, which stays where it was: it still fits the screen.
    ASSERT_TRUE(xdotool({"key", "b"}));
    const BackdropStyle style = BackdropStyle::defaultStyle();
    const int padding = int(style.padding);
    const QRect onBackground = area.adjusted(-padding, -padding, padding, padding);
    const QRect inner(QPoint(padding, padding) + QPoint(12, 12), area.size() - QSize(24, 24));
    const auto shows = [&](QRgb background) {
        const QImage screen = screenPixels();
        return near(screen.pixel(onBackground.topLeft() + QPoint(2, 2)), background, 12) &&
               differingPixels(screen.copy(inner.translated(onBackground.topLeft())),
                               before.copy(inner.translated(-padding, -padding))) == 0;
    };
    const RGBA8 dusk = colors(BackdropFill::dusk).front();
    ASSERT_TRUE(waitUntil([&] { return shows(qRgb(dusk.r, dusk.g, dusk.b)); })) << "on the dusk background";

    // Ink from the palette's row.
    PaletteTwin twin(onBackground);
    twin.state().setTool(ToolKind::backdrop);
    ASSERT_TRUE(
        clickInRow(twin.onScreen(*twin.palette().propertiesRow().backdropGroup()->presetSwatch(BackdropFill::ink))));
    const RGBA8 inkColour = colors(BackdropFill::ink).front();
    const QRgb ink = qRgb(inkColour.r, inkColour.g, inkColour.b);
    ASSERT_TRUE(waitUntil([&] { return shows(ink); })) << "on the ink background";
    forgetClipboard();
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    const QImage copied = copiedPicture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(copied.size(), onBackground.size()) << "grown by the padding";
    for (const QPoint at :
         {QPoint(3, 3), QPoint(copied.width() - 4, 3), QPoint(10, copied.height() / 2), QPoint(copied.width() / 2, 10)})
        EXPECT_TRUE(near(copied.pixel(at), ink, 2)) << "the background at " << at.x() << "," << at.y();
    // The picture whole in the middle, clear of its rounded corners.
    EXPECT_EQ(differingPixels(copied.copy(inner), before.copy(inner.translated(-padding, -padding))), 0);
    EXPECT_TRUE(waitUntil([&] { return !editorOpen(); })) << "copying closed it";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorToolsEndToEnd, CtrlMinusAndTheWheelZoomOutAboutTheMiddleAndCtrl0PutsItBack)
{
    const QRect area(300, 200, 400, 300);
    const QImage before = screenPixels().copy(area).convertToFormat(QImage::Format_RGB32);
    captureIntoEditor(area);
    // Points of the picture amid pixels of their own colour: a picture
    // zoomed about its middle shows each one's colour where the zoom takes
    // it, give or take a pixel of rounding.
    std::vector<QPoint> flat;
    for (int y = 20; y < area.height() - 20; y += 9)
        for (int x = 20; x < area.width() - 20; x += 9) {
            bool same = true;
            for (int dy = -3; dy <= 3 && same; ++dy)
                for (int dx = -3; dx <= 3 && same; ++dx)
                    same = before.pixel(x + dx, y + dy) == before.pixel(x, y);
            if (same)
                flat.push_back(QPoint(x, y));
        }
    ASSERT_GT(flat.size(), 200u);
    const QPointF middle = QRectF(area).center();
    const auto shownAt = [&](double zoom) {
        const QImage screen = screenPixels();
        std::size_t matching = 0;
        for (const QPoint& point : flat) {
            const QPointF shown =
                middle + (QPointF(point) + QPointF(0.5, 0.5) - QPointF(area.width(), area.height()) / 2) * zoom;
            matching += near(screen.pixel(shown.toPoint()), before.pixel(point), 6);
        }
        return matching >= flat.size() * 95 / 100;
    };
    // As the editor shows it at first, once it stays.
    const QImage actual = settledScreen().copy(area);
    const auto atActualSize = [&] { return differingPixels(screenPixels().copy(area), actual) == 0; };
    ASSERT_TRUE(shownAt(1)) << "at its actual size where it was";

    ASSERT_TRUE(xdotool({"key", "ctrl+minus"}));
    EXPECT_TRUE(waitUntil([&] { return shownAt(0.8); })) << "a fifth smaller";
    ASSERT_TRUE(xdotool({"key", "ctrl+0"}));
    EXPECT_TRUE(waitUntil(atActualSize)) << "back";

    // Two notches down with the pointer on the middle: a tenth smaller each.
    ASSERT_TRUE(xdotool({"mousemove", QString::number(int(middle.x())), QString::number(int(middle.y())), "sleep",
                         "0.2", "click", "5", "sleep", "0.1", "click", "5"}));
    EXPECT_TRUE(waitUntil([&] { return shownAt(0.81); })) << "zoomed out by the wheel";
    ASSERT_TRUE(xdotool({"key", "ctrl+0"}));
    EXPECT_TRUE(waitUntil(atActualSize)) << "back";
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitUntil([&] { return !editorOpen(); }));
    EXPECT_EQ(kelvra.terminate(), 0);
}
