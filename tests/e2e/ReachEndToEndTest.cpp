// Ways in that a user has and the other end-to-end tests leave out, each
// through the real kelvra: the editor palette's Undo, Redo, Save, Pin and
// Close buttons, its Copy button's menu, zoom menu and colour format menu, a
// colour and the fill of its row, the palette dragged by its background, the
// colour picker's and an annotation's right-click menus; a thumbnail card
// dragged out onto another program's window; and a capture on the second of
// two monitors.
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/PaletteTwin.h"
#include "tests/support/DropTargetProcess.h"
#include "tests/support/ImageChecks.h"
#include "tests/support/ParagraphsWindow.h"

#include "app/Editor/Palettes/ColorSwatches.h"
#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/PropertiesRow.h"
#include "app/Editor/Palettes/Swatch.h"
#include "app/Editor/Palettes/ToolbarRow.h"
#include "core/Annotations/AnnotationStyle.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <set>
#include <utility>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QPoint dragFrom(300, 200);
const QPoint dragTo(700, 500);
const QRect area(dragFrom, QSize(400, 300));
const QString editorTitle = QStringLiteral("Kelvra Editor");

// Its small windows straight on the root that no window manager frames
// (menus and tooltips), by id.
std::set<qulonglong> unframedWindows(const KelvraProcess& kelvra)
{
    std::set<qulonglong> ids;
    for (const KelvraProcess::Window& window : kelvra.viewableWindows())
        if (window.overrideRedirect && window.onRoot && window.geometry.width() < 800)
            ids.insert(window.id);
    return ids;
}

// A menu new since `before` (one of them) is drawn over what the screen showed then
// (`screen`): a menu takes the keyboard a moment after it maps, and has it
// once it has drawn itself.
bool menuTakesKeys(const KelvraProcess& kelvra, const std::set<qulonglong>& before, const QImage& screen)
{
    return waitUntil([&] {
        for (const KelvraProcess::Window& window : kelvra.viewableWindows())
            if (window.overrideRedirect && window.onRoot && window.geometry.width() < 800 && !before.contains(window.id) &&
                differingPixels(screenPixels().copy(window.geometry), screen.copy(window.geometry)) > 0)
                return true;
        return false;
    });
}

bool clickAt(QPoint at, const QString& button = QStringLiteral("1"))
{
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2", "click", button});
}

// xdotool's arguments for a drag as a hand makes it: resting on `from`,
// pressed, moved to `to` in steps, let go.
QStringList stepwiseDrag(QPoint from, QPoint to, int steps)
{
    QStringList arguments{
        "mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.4", "mousedown", "1"};
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        arguments += {"sleep", "0.05", "mousemove", QString::number(at.x()), QString::number(at.y())};
    }
    arguments += {"sleep", "0.2", "mouseup", "1"};
    return arguments;
}

// Waits until the picture shown in the area stays the same for a moment,
// and returns it.
QImage settled(QRect shown)
{
    QImage last = screenPixels().copy(shown);
    waitUntil([&] {
        letTimePass(300);
        const QImage now = screenPixels().copy(shown);
        return differingPixels(std::exchange(last, now), now) == 0;
    });
    return last;
}

// The editor opens after each capture by default; saves go to a folder of
// the test's.
class EditorReachEndToEnd : public KelvraEndToEnd {
protected:
    void SetUp() override
    {
        QJsonObject settings = KelvraProcess::quietSettings();
        settings[QStringLiteral("export.saveDirectory")] = kelvra.scratchDir();
        kelvra.writeSettings(settings);
        KelvraEndToEnd::SetUp();
    }

    void captureIntoEditor(QRect image = area)
    {
        const qsizetype linesBefore = kelvra.lineCount();
        startCapture();
        ASSERT_TRUE(drag(image.topLeft(), image.topLeft() + QPoint(image.width(), image.height())));
        // Active is not yet ready: keys typed before the editor's first turn
        // after it is shown can reach it before its canvas has the focus.
        ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("editor open:"), generousWait, linesBefore));
        ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(editorTitle); }))
            << "the editor opens and is active";
    }

    // Where the palette under an image shown at `image` has the toolbar's
    // control of that name (its tooltip's title); none when it has none.
    static std::optional<QPoint> button(QRect image, const QString& name)
    {
        PaletteTwin twin(image);
        for (const QWidget* control : twin.palette().toolbar().findChildren<QWidget*>())
            if (control->accessibleName() == name)
                return twin.onScreen(*control);
        return std::nullopt;
    }

    // A click (or `mouseButton`) on the palette's control, and the menu it
    // opens, when `menuKeys` are given, driven with them.
    bool press(QRect image, const QString& name, const QString& mouseButton = QStringLiteral("1"),
               const QStringList& menuKeys = {})
    {
        const std::optional<QPoint> at = button(image, name);
        if (!at) {
            ADD_FAILURE() << "the palette has no " << name.toStdString();
            return false;
        }
        const std::set<qulonglong> before = unframedWindows(kelvra);
        const QImage screen = screenPixels();
        if (!clickAt(*at, mouseButton))
            return false;
        if (menuKeys.isEmpty())
            return true;
        return menuTakesKeys(kelvra, before, screen) && xdotool(QStringList{"key"} + menuKeys);
    }

    bool editorGone()
    {
        return waitUntil([&] { return !kelvra.showsWindowNamed(editorTitle); });
    }
};

} // namespace

TEST_F(EditorReachEndToEnd, UndoAndRedoButtonsThenSaveKeepTheRectangleInTheFile)
{
    captureIntoEditor();
    const QImage shown = settled(area);
    ASSERT_TRUE(xdotool({"key", "r"}));
    ASSERT_TRUE(drag(dragFrom + QPoint(60, 60), dragFrom + QPoint(260, 200)));
    ASSERT_TRUE(waitUntil([&] { return differingPixels(screenPixels().copy(area), shown) > 0; })) << "drawn";

    ASSERT_TRUE(press(area, QStringLiteral("Undo")));
    EXPECT_TRUE(waitUntil([&] { return differingPixels(screenPixels().copy(area), shown) == 0; })) << "undone";
    ASSERT_TRUE(press(area, QStringLiteral("Redo")));
    EXPECT_TRUE(waitUntil([&] { return differingPixels(screenPixels().copy(area), shown) > 0; })) << "redone";

    ASSERT_TRUE(press(area, QStringLiteral("Save")));
    QStringList saved;
    ASSERT_TRUE(waitUntil([&] { return !(saved = QDir(kelvra.scratchDir()).entryList(QDir::Files)).isEmpty(); }));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(isDefaultFileName(saved.front())) << saved.front().toStdString();
    QImage file;
    ASSERT_TRUE(
        waitUntil([&] { return !(file = QImage(QDir(kelvra.scratchDir()).filePath(saved.front()))).isNull(); }));
    ASSERT_EQ(file.size(), area.size());
    EXPECT_NE(file.convertToFormat(QImage::Format_RGB32).pixel(160, 60), shown.pixel(160, 60))
        << "the rectangle's top edge";
    EXPECT_TRUE(editorGone()) << "saving closed it";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorReachEndToEnd, ThePinAndCloseButtons)
{
    struct Case {
        const char* button;
        bool pinned;
    };
    for (const Case& step : {Case{"Pin to screen", true}, Case{"Close", false}}) {
        SCOPED_TRACE(step.button);
        ASSERT_TRUE(fixture.showActive());
        const QByteArray clipboard = xclipRead(QStringLiteral("image/png"));
        captureIntoEditor();
        ASSERT_TRUE(press(area, QString::fromLatin1(step.button)));
        EXPECT_TRUE(editorGone());
        if (step.pinned) {
            EXPECT_TRUE(waitUntil([&] { return kelvra.showsWindowNamed(QStringLiteral("Kelvra Pin")); }));
            for (const KelvraProcess::Window& window : kelvra.viewableWindows()) {
                if (window.name == QStringLiteral("Kelvra Pin")) {
                    EXPECT_EQ(window.geometry, area) << "pinned where it was";
                }
            }
            ASSERT_TRUE(xdotool({"key", "Escape"})) << "the pin has the keyboard and closes";
            EXPECT_TRUE(waitUntil([&] { return !kelvra.showsWindowNamed(QStringLiteral("Kelvra Pin")); }));
        } else {
            EXPECT_TRUE(staysFalseFor(500, [&] { return kelvra.showsWindowNamed(QStringLiteral("Kelvra Pin")); }));
            EXPECT_EQ(xclipRead(QStringLiteral("image/png")), clipboard) << "nothing copied";
        }
        EXPECT_TRUE(QDir(kelvra.scratchDir()).entryList(QDir::Files).isEmpty()) << "nothing saved";
    }
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorReachEndToEnd, TheCopyButtonsMenuCopiesTheTextAndTheZoomMenuZooms)
{
    ParagraphsWindow paragraphs;
    ASSERT_TRUE(waitUntilShown(paragraphs));
    const QRect image(320, 240, 680, 300);
    captureIntoEditor(image);
    const QImage shown = settled(image);

    // A right click on Copy: "Copy text" puts the words read on the
    // clipboard, and the editor stays.
    QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied yet"));
    ASSERT_TRUE(press(image, QStringLiteral("Copy"), QStringLiteral("3"), {"Down", "Return"}));
    QString copied;
    EXPECT_TRUE(waitUntil(
        [&] { return (copied = clipboardText()).contains(QStringLiteral("Copy this second paragraph")); },
        2 * generousWait)) // the text of the whole capture recognised: long in a sanitized build
        << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("The first paragraph is here"))) << copied.toStdString();
    EXPECT_TRUE(kelvra.showsWindowNamed(editorTitle));

    // A choice of the zoom menu: the picture shown at another size.
    ASSERT_TRUE(press(image, QStringLiteral("Zoom"), QStringLiteral("1"), {"Down", "Return"}));
    EXPECT_TRUE(waitUntil([&] { return differingPixels(screenPixels().copy(image), shown) > 0; })) << "zoomed";
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(editorGone());
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorReachEndToEnd, TheColourPickersRightClickOffersThePixelInEachFormat)
{
    const QPoint point(451, 403);
    const QColor expected = screenPixels().pixelColor(point);
    captureIntoEditor();
    ASSERT_TRUE(xdotool({"key", "i"}));
    QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied yet"));

    // The menu lists HEX, RGB and HSL with their texts; RGB chosen.
    const std::set<qulonglong> before = unframedWindows(kelvra);
    const QImage screen = screenPixels();
    ASSERT_TRUE(clickAt(point, QStringLiteral("3")));
    ASSERT_TRUE(menuTakesKeys(kelvra, before, screen)) << "the menu";
    ASSERT_TRUE(xdotool({"key", "Down", "Down", "Return"}));
    const QString rgb =
        QStringLiteral("rgb(%1, %2, %3)").arg(expected.red()).arg(expected.green()).arg(expected.blue());
    EXPECT_TRUE(waitUntil([&] { return clipboardText() == rgb; })) << clipboardText().toStdString();
    EXPECT_TRUE(kelvra.showsWindowNamed(editorTitle)) << "picking leaves the editor open";
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(editorGone());
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorReachEndToEnd, ThePalettesFormatMenuSetsTheFormatTheNextPickIsCopiedIn)
{
    const QPoint point(451, 403);
    const QColor expected = screenPixels().pixelColor(point);
    captureIntoEditor();
    const QImage folded = screenPixels();
    ASSERT_TRUE(xdotool({"key", "i"}));
    // The picker's capsule unfolds to the right of its 30 points with the
    // format's menu.
    PaletteTwin twin(area);
    const ColorPickerToolButton& picker = *twin.palette().toolbar().picker();
    const QPoint menu = twin.onScreen(picker, QPoint(ColorPickerToolButton::foldedWidth + 8, picker.height() / 2));
    const QRect aroundMenu(menu - QPoint(8, 8), QSize(16, 16));
    ASSERT_TRUE(waitUntil([&] { return differingPixels(screenPixels().copy(aroundMenu), folded.copy(aroundMenu)) > 0; }))
        << "the capsule springs open";
    settled(aroundMenu);
    const std::set<qulonglong> before = unframedWindows(kelvra);
    const QImage screen = screenPixels();
    ASSERT_TRUE(clickAt(menu));
    ASSERT_TRUE(menuTakesKeys(kelvra, before, screen)) << "the format menu";
    // HEX, RGB, HSL: RGB.
    ASSERT_TRUE(xdotool({"key", "Down", "Down", "Return"}));
    QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied yet"));
    ASSERT_TRUE(waitUntil([&] { return unframedWindows(kelvra) == before; })) << "the menu closes";
    ASSERT_TRUE(clickAt(point));
    const QString rgb =
        QStringLiteral("rgb(%1, %2, %3)").arg(expected.red()).arg(expected.green()).arg(expected.blue());
    EXPECT_TRUE(waitUntil([&] { return clipboardText() == rgb; })) << clipboardText().toStdString();
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(editorGone());
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorReachEndToEnd, DeleteInAnAnnotationsMenuRemovesIt)
{
    const QImage before = screenPixels().copy(area);
    captureIntoEditor();
    ASSERT_TRUE(xdotool({"key", "r"}));
    ASSERT_TRUE(drag(dragFrom + QPoint(60, 60), dragFrom + QPoint(260, 200)));
    // Right-clicked on its top edge: "Bring to Front", then "Delete".
    const std::set<qulonglong> menus = unframedWindows(kelvra);
    const QImage screen = screenPixels();
    ASSERT_TRUE(clickAt(dragFrom + QPoint(160, 60), QStringLiteral("3")));
    ASSERT_TRUE(menuTakesKeys(kelvra, menus, screen)) << "the menu";
    ASSERT_TRUE(xdotool({"key", "Down", "Down", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return unframedWindows(kelvra) == menus; })) << "the menu closes";
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    QImage copied;
    ASSERT_TRUE(waitUntil(
        [&] { return !(copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png")).isNull(); }));
    EXPECT_EQ(differingPixels(copied, before), 0) << "the rectangle deleted";
    EXPECT_TRUE(editorGone()) << "copying closed it";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorReachEndToEnd, APaletteDraggedByItsBackgroundStaysThereThroughAZoom)
{
    captureIntoEditor();
    // The gap between the toolbar's tools and its undo group is the
    // palette's background.
    PaletteTwin twin(area);
    const ToolbarRow& toolbar = twin.palette().toolbar();
    const QWidget* tools = toolbar.findChild<QWidget*>(QStringLiteral("tools"));
    const QWidget* history = toolbar.findChild<QWidget*>(QStringLiteral("history"));
    ASSERT_TRUE(tools && history);
    ASSERT_GT(history->geometry().left() - tools->geometry().right(), 2) << "a gap to press in";
    const QPoint grip = twin.onScreen(
        toolbar, QPoint((tools->geometry().right() + history->geometry().left()) / 2, tools->geometry().center().y()));
    const std::optional<QPoint> close = button(area, QStringLiteral("Close"));
    ASSERT_TRUE(close);
    const QRect palette(QPoint(grip.x() - 200, grip.y() - 30), QSize(400, 60));
    settled(palette);

    // Up over the image; the zoom moves the picture, not the palette.
    const QPoint by(-120, -200);
    ASSERT_TRUE(xdotool(stepwiseDrag(grip, grip + by, 6)));
    const QImage beforeZoom = screenPixels().copy(area);
    ASSERT_TRUE(xdotool({"key", "ctrl+equal"}));
    ASSERT_TRUE(waitUntil([&] { return differingPixels(screenPixels().copy(area), beforeZoom) > 0; })) << "zoomed";
    settled(palette.translated(by));
    // Close where the palette was put: the editor closes.
    ASSERT_TRUE(clickAt(*close + by));
    EXPECT_TRUE(editorGone());
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(EditorReachEndToEnd, AColourAndFillChosenInTheRowAreTheNextRectanglesOwn)
{
    const QImage before = screenPixels().copy(area);
    captureIntoEditor();
    const QImage withoutRow = screenPixels();
    ASSERT_TRUE(xdotool({"key", "r"}));
    // The rectangle tool's row: the fifth swatch (blue), then Fill.
    PaletteTwin twin(area);
    twin.state().setTool(ToolKind::rect);
    const QPoint blue = twin.onScreen(*twin.palette().propertiesRow().swatches()->swatch(4));
    const QPoint fill = twin.onScreen(*twin.palette().propertiesRow().fillButton());
    // The row is up where the twin has it (it fades in, taking clicks at once).
    const QRect aroundBlue(blue - QPoint(6, 6), QSize(12, 12));
    ASSERT_TRUE(waitUntil([&] { return differingPixels(screenPixels().copy(aroundBlue), withoutRow.copy(aroundBlue)) > 0; }))
        << "the row shows";
    ASSERT_TRUE(clickAt(blue));
    ASSERT_TRUE(clickAt(fill));
    ASSERT_TRUE(drag(dragFrom + QPoint(60, 60), dragFrom + QPoint(260, 200)));
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    QImage copied;
    ASSERT_TRUE(waitUntil(
        [&] { return !(copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png")).isNull(); }));
    ASSERT_EQ(copied.size(), area.size());
    const RGBA8 chosen = AnnotationStyle::palette[4];
    EXPECT_GT(pixelsNear(copied.copy(QRect(90, 58, 140, 5)), chosen), 100) << "a blue top edge";
    const QColor inside = copied.pixelColor(160, 130);
    EXPECT_NE(inside.rgb(), before.pixel(160, 130)) << "filled";
    EXPECT_GT(inside.blue(), QColor(before.pixel(160, 130)).blue()) << "with the blue";
    EXPECT_TRUE(editorGone()) << "copying closed it";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(ThumbnailDragEndToEnd, ACardDraggedOntoAnotherProgramGivesItTheFileAndCloses)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    QJsonObject settings = settingsAfterCapture(QStringLiteral("showThumbnail"));
    settings[QStringLiteral("thumbnail.timeout")] = 0;
    KelvraProcess kelvra(kelvraBinary(), settings);
    ASSERT_TRUE(kelvra.start());
    ASSERT_TRUE(waitUntil([&] { return kelvra.dockedIcon().has_value(); }));
    FixtureWindow fixture(QRect(200, 150, 900, 550));
    ASSERT_TRUE(fixture.showActive());
    const QSize screen = screenPixels().size();
    const qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(screen); }));
    ASSERT_TRUE(drag(dragFrom, dragTo));

    // The card once it rests in its slot.
    std::optional<QRect> card;
    const auto cardFrame = [&]() -> std::optional<QRect> {
        for (const KelvraProcess::Window& window : kelvra.viewableWindows())
            if (window.name == QStringLiteral("Kelvra Thumbnail"))
                return window.geometry;
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<QRect> was = card;
        letTimePass(150);
        card = cardFrame();
        return card && card == was;
    })) << "the card";

    DropTargetProcess target;
    ASSERT_FALSE(target.frame().isEmpty()) << "the drop target did not come up";
    // Onto the card from elsewhere, so that it sees the pointer come in.
    ASSERT_TRUE(xdotool({"mousemove", "20", "20", "sleep", "0.2"}));
    ASSERT_TRUE(xdotool(stepwiseDrag(card->center(), target.frame().center(), 8)));

    // "dropped PATH W H"; the file's name has spaces.
    const QStringList dropped = target.nextLine().split(u' ');
    ASSERT_GE(dropped.size(), 4) << dropped.join(u' ').toStdString();
    EXPECT_EQ(dropped.front(), QStringLiteral("dropped"));
    const QString path = dropped.mid(1, dropped.size() - 3).join(u' ');
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(kelvra.runtimeDir()).filePath(QStringLiteral("KelvraDrag")))
        << "a file of the drag folder";
    EXPECT_TRUE(isDefaultFileName(QFileInfo(path).fileName())) << path.toStdString();
    EXPECT_EQ(dropped.mid(dropped.size() - 2), QStringList({"400", "300"})) << "holding the capture";
    EXPECT_TRUE(waitUntil([&] { return !cardFrame(); })) << "dropped, the card closes";
    EXPECT_EQ(kelvra.terminate(), 0);
}

// The monitor beside the primary one, when the display has two and both
// show one pixel per point.
static QScreen* secondScreenAtOnePixelPerPoint()
{
    QScreen* second = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            second = screen;
    if (!second || QGuiApplication::primaryScreen()->devicePixelRatio() != 1 || second->devicePixelRatio() != 1)
        return nullptr;
    return second;
}

// On a private display of two monitors (e2e.TwoMonitors); skipped on one.
TEST(TwoMonitorsEndToEnd, TheShortcutCoversBothDisplaysAndADragOnTheSecondCopiesItsPixels)
{
    QScreen* second = secondScreenAtOnePixelPerPoint();
    if (!second)
        GTEST_SKIP() << "for a display of two monitors at one pixel per point";
    const QRect right = second->geometry();
    const QSize firstSize = QGuiApplication::primaryScreen()->geometry().size();
    KelvraProcess kelvra(kelvraBinary(), settingsAfterCapture(QStringLiteral("copyToClipboard")));
    ASSERT_TRUE(kelvra.start());
    FixtureWindow fixture(QRect(right.topLeft() + QPoint(60, 80), QSize(900, 600)));
    ASSERT_TRUE(fixture.showActive());
    const QImage before = second->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(before.size(), right.size());

    const qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
    EXPECT_TRUE(waitUntil([&] {
        return firstSize == right.size()
                   ? kelvra.overlaysCovering(firstSize) == 2
                   : kelvra.overlaysCovering(firstSize) == 1 && kelvra.overlaysCovering(right.size()) == 1;
    })) << "one overlay on each display";

    // A drag within the second display, in its own pixels.
    const QRect dragged(QPoint(150, 120), QSize(400, 300));
    ASSERT_TRUE(xdotool({"mousemove", QString::number(right.x() + dragged.center().x()),
                         QString::number(right.y() + dragged.center().y()), "sleep", "0.3"}));
    ASSERT_TRUE(drag(right.topLeft() + dragged.topLeft(),
                     right.topLeft() + dragged.topLeft() + QPoint(dragged.width(), dragged.height())));
    QImage copied;
    ASSERT_TRUE(waitUntil(
        [&] { return !(copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png")).isNull(); }));
    ASSERT_EQ(copied.size(), dragged.size());
    EXPECT_EQ(differingPixels(copied, before.copy(dragged)), 0) << "the second display's own pixels";
    EXPECT_TRUE(
        waitUntil([&] { return kelvra.overlaysCovering(firstSize) + kelvra.overlaysCovering(right.size()) == 0; }));
    EXPECT_EQ(kelvra.terminate(), 0);
}

// On a private display of two monitors (e2e.TwoMonitors): a click on a
// window that lies across both captures all of it, each part from its own
// monitor.
TEST(TwoMonitorsEndToEnd, AWindowAcrossBothMonitorsIsCapturedWhole)
{
    QScreen* second = secondScreenAtOnePixelPerPoint();
    if (!second)
        GTEST_SKIP() << "for a display of two monitors at one pixel per point";
    const QRect right = second->geometry();
    KelvraProcess kelvra(kelvraBinary(), settingsAfterCapture(QStringLiteral("copyToClipboard")));
    ASSERT_TRUE(kelvra.start());
    FixtureWindow fixture(QRect(right.left() - 500, 200, 800, 500));
    ASSERT_TRUE(fixture.showActive());
    ASSERT_TRUE(waitUntil([&] {
        return fixture.frameGeometry().left() < right.left() && fixture.geometry().right() >= right.left();
    })) << "the window lies across the monitors' edge";
    const QRect frame = fixture.frameGeometry();
    const QImage leftPixels =
        QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage rightPixels = second->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);

    const qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
    // A click on its part on the first monitor.
    const QPoint on(right.left() - 200, frame.center().y());
    ASSERT_TRUE(xdotool({"mousemove", QString::number(on.x()), QString::number(on.y()), "sleep", "0.3", "click", "1"}));
    QImage copied;
    ASSERT_TRUE(waitUntil(
        [&] { return !(copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png")).isNull(); }));
    ASSERT_EQ(copied.size(), frame.size()) << "the whole window, frame and all";
    const int onLeft = right.left() - frame.left();
    EXPECT_EQ(differingPixels(copied.copy(0, 0, onLeft, frame.height()),
                              leftPixels.copy(frame.left(), frame.top(), onLeft, frame.height())),
              0)
        << "the part on the first monitor";
    EXPECT_EQ(differingPixels(copied.copy(onLeft, 0, frame.width() - onLeft, frame.height()),
                              rightPixels.copy(0, frame.top() - right.top(), frame.width() - onLeft, frame.height())),
              0)
        << "the part on the second monitor";
    EXPECT_EQ(kelvra.terminate(), 0);
}
