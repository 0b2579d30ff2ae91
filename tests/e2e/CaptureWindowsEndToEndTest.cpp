// The windows a capture floats in, through the real kelvra: a capture pinned
// over where it was taken, and one shown as a thumbnail card whose Ctrl+C
// works while the pointer is on it; the developer options' synthetic pin and
// thumbnail cards, handled as a user handles them: their keys, the wheel,
// their buttons and their menus.
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/ThumbnailCardButtons.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>

#include <functional>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QPoint dragFrom(300, 200);
const QPoint dragTo(700, 500);

QJsonObject settingsAfterCapture(const QString& action)
{
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = action;
    settings[QStringLiteral("thumbnail.timeout")] = 0;
    return settings;
}

class CaptureWindowsEndToEnd : public testing::Test {
protected:
    void start(const QString& afterCapture)
    {
        kelvra.writeSettings(settingsAfterCapture(afterCapture));
        ASSERT_TRUE(kelvra.start());
        ASSERT_TRUE(waitUntil([&] { return kelvra.dockedIcon().has_value(); }));
        ASSERT_TRUE(fixture.showActive());
        const qsizetype from = kelvra.lineCount();
        ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
        ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
        ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(screenSize()); }));
        ASSERT_TRUE(drag(dragFrom, dragTo));
    }

    std::optional<KelvraProcess::Window> windowNamed(const QString& name) const
    {
        for (const KelvraProcess::Window& window : kelvra.viewableWindows())
            if (window.name == name)
                return window;
        return std::nullopt;
    }

    static QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

    KelvraProcess kelvra{kelvraBinary()};
    FixtureWindow fixture{QRect(200, 150, 900, 550)};
};

} // namespace

TEST_F(CaptureWindowsEndToEnd, APinnedCaptureLiesOverItsAreaWithTheAccentBorderAndADoubleClickClosesIt)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    start(QStringLiteral("pinToScreen"));
    std::optional<KelvraProcess::Window> pin;
    ASSERT_TRUE(waitUntil([&] { return (pin = windowNamed(QStringLiteral("Kelvra Pin"))).has_value(); }));
    EXPECT_EQ(pin->geometry, QRect(dragFrom, QSize(400, 300)));
    // The pin has the focus: its border is the accent.
    EXPECT_TRUE(waitUntil([&] { return screenPixels().pixelColor(dragFrom.x(), dragFrom.y() + 150) == QColor(255, 90, 31); }));

    ASSERT_TRUE(xdotool({"mousemove", "500", "350", "sleep", "0.3", "click", "--repeat", "2", "--delay", "80", "1"}));
    EXPECT_TRUE(waitUntil([&] { return !windowNamed(QStringLiteral("Kelvra Pin")); }));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(CaptureWindowsEndToEnd, CloseAllPinnedImagesInTheTrayMenuClosesThePin)
{
    start(QStringLiteral("pinToScreen"));
    ASSERT_TRUE(waitUntil([&] { return windowNamed(QStringLiteral("Kelvra Pin")).has_value(); }));
    // Third from the bottom while a pin is open: Quit, Settings…, then it.
    ASSERT_TRUE(inTrayMenu(kelvra, {"Up", "Up", "Up", "Return"}, 0));
    EXPECT_TRUE(waitUntil([&] { return !windowNamed(QStringLiteral("Kelvra Pin")); }));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(CaptureWindowsEndToEnd, AThumbnailCardAtTheBottomRightCopiesWithCtrlCWhileThePointerIsOnIt)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    start(QStringLiteral("showThumbnail"));
    std::optional<KelvraProcess::Window> card;
    ASSERT_TRUE(waitUntil([&] { return (card = windowNamed(QStringLiteral("Kelvra Thumbnail"))).has_value(); }));
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // 400 × 300 points fit 220 × 150 as 200 × 150, 16 points in from the
    // visible frame's bottom right.
    EXPECT_TRUE(waitUntil([&] {
        card = windowNamed(QStringLiteral("Kelvra Thumbnail"));
        return card && card->geometry == QRect(visible.right() + 1 - 16 - 200, visible.bottom() + 1 - 16 - 150, 200, 150);
    }));

    ASSERT_TRUE(hoverCard(card->geometry));
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    QImage copied;
    ASSERT_TRUE(waitUntil([&] {
        copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png");
        return !copied.isNull();
    }));
    EXPECT_EQ(copied.size(), QSize(400, 300));
    EXPECT_TRUE(waitUntil([&] { return !windowNamed(QStringLiteral("Kelvra Thumbnail")); })) << "copied, then closed";
    EXPECT_EQ(kelvra.terminate(), 0);
}

namespace {

// Runs kelvra with the developer options and finds its windows by title.
class DeveloperWindowsEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
            GTEST_SKIP() << "for a display of one pixel per point";
    }

    std::vector<KelvraProcess::Window> windowsNamed(const QString& name) const
    {
        std::vector<KelvraProcess::Window> found;
        for (const KelvraProcess::Window& window : kelvra.viewableWindows())
            if (window.name == name)
                found.push_back(window);
        return found;
    }

    static QColor pixel(QPoint at) { return screenPixels().pixelColor(at); }

    // The one pin there is.
    std::optional<KelvraProcess::Window> pin() const
    {
        const std::vector<KelvraProcess::Window> pins = windowsNamed(QStringLiteral("Kelvra Pin"));
        return pins.size() == 1 ? std::optional(pins.front()) : std::nullopt;
    }

    // A right click at `at`, then the row of the menu that opens (1 is the
    // first); true once the menu has closed.
    bool chooseInMenuAt(QPoint at, int row)
    {
        const QImage screen = screenPixels();
        if (!xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2", "click", "3"}) ||
            !waitUntil([&] { return oneMenuDrawn(kelvra, screen); }))
            return false;
        QStringList keys{"key"};
        for (int i = 0; i < row; ++i)
            keys << "Down";
        return xdotool(keys << "Return") && waitUntil([&] { return openMenus(kelvra) == 0; });
    }

    // The save dialog that opened, given a file name of the test's in the
    // scratch folder (the default name may be that of a capture saved the
    // same second); true once that file is written.
    bool saveThroughDialog(const QString& name)
    {
        const QString path = QDir(kelvra.scratchDir()).filePath(name);
        return waitUntil([&] { return kelvra.activeWindowNamed(QStringLiteral("Save As")); }) &&
               xdotool({"key", "ctrl+a"}) && xdotool({"type", path}) && xdotool({"key", "Return"}) &&
               waitUntil([&] { return QFileInfo::exists(path); });
    }

    // Nothing of this test's on the clipboard until kelvra copies.
    static void clearClipboard()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied yet"));
        waitUntil([] { return xclipRead(QStringLiteral("image/png")).isEmpty(); });
    }

    static QSize copiedImageSize()
    {
        QImage copied;
        waitUntil([&] { return !(copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png")).isNull(); });
        return copied.size();
    }

    // The synthetic pin: 800 × 500 points in the middle of the screen.
    static QRect centredPin()
    {
        const QSize screen = screenPixels().size();
        return QRect(QPoint(screen.width() / 2 - 400, screen.height() / 2 - 250), QSize(800, 500));
    }

    KelvraProcess kelvra{kelvraBinary()};
};

const QColor accent(255, 90, 31);

} // namespace

TEST_F(DeveloperWindowsEndToEnd, TheSyntheticPinShowsCentredFollowsTheFocusCopiesMovesAndCloses)
{
    FixtureWindow fixture{QRect(40, 40, 300, 200)};
    ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--debug-pin"}));
    const QSize screen = screenPixels().size();
    const QRect centred(QPoint(screen.width() / 2 - 400, screen.height() / 2 - 250), QSize(800, 500));
    std::vector<KelvraProcess::Window> pins;
    ASSERT_TRUE(waitUntil([&] { return (pins = windowsNamed(QStringLiteral("Kelvra Pin"))).size() == 1; }));
    EXPECT_EQ(pins.front().geometry, centred);
    const QPoint onBorder(centred.left(), centred.center().y());
    EXPECT_TRUE(waitUntil([&] { return pixel(onBorder) == accent; })) << "the accent while it has the focus";

    ASSERT_TRUE(fixture.showActive());
    QColor dimmed;
    EXPECT_TRUE(waitUntil([&] { return (dimmed = pixel(onBorder)) != accent; }));
    const QColor inside = pixel(onBorder + QPoint(2, 0));
    EXPECT_LE(dimmed.red(), inside.red()) << "black at 25 % over the picture";
    EXPECT_LE(dimmed.green(), inside.green());

    // A click gives it the keys back; Ctrl+C copies its 1600 × 1000 pixels.
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centred.center().x()), QString::number(centred.center().y()),
                         "click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(QStringLiteral("Kelvra Pin")); }));
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    QImage copied;
    ASSERT_TRUE(waitUntil([&] {
        copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png");
        return !copied.isNull();
    }));
    EXPECT_EQ(copied.size(), QSize(1600, 1000));

    // A drag moves it with the pointer; a double click closes it.
    const QPoint from = centred.center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "sleep",
                         "0.2", "mousemove", QString::number(from.x() + 1), QString::number(from.y() + 1), "sleep",
                         "0.2", "mousemove", QString::number(from.x() - 60), QString::number(from.y() - 40), "sleep",
                         "0.2", "mousemove", QString::number(from.x() - 100), QString::number(from.y() - 80), "sleep",
                         "0.2", "mouseup", "1"}));
    // The window manager moves it from the first movement on.
    const QRect dragged = centred.translated(-101, -81);
    EXPECT_TRUE(waitUntil([&] {
        pins = windowsNamed(QStringLiteral("Kelvra Pin"));
        return pins.size() == 1 && pins.front().geometry == dragged;
    })) << pins.size() << " pins; " << (pins.empty() ? 0 : pins.front().geometry.x()) << ","
        << (pins.empty() ? 0 : pins.front().geometry.y());
    const QPoint moved = dragged.center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(moved.x()), QString::number(moved.y()), "sleep", "0.6", "click",
                         "--repeat", "2", "--delay", "80", "1"}));
    EXPECT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Kelvra Pin")).empty(); }));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(DeveloperWindowsEndToEnd, TheSyntheticCardsStackCopyWithCtrlCAndHideDuringACapture)
{
    ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--debug-thumbnail", "hover", "--timing"}));
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // The test image, 800 × 500 points, fits as 220 × 137.5 in a 220 × 138
    // window; its 80 × 50 point part, the newer, stays that size in a window
    // of its size at the bottom.
    const QRect newer(visible.right() + 1 - 16 - 80, visible.bottom() + 1 - 16 - 50, 80, 50);
    const QRect older(visible.right() + 1 - 16 - 220, newer.top() - 10 - 138, 220, 138);
    const auto stacked = [&] {
        const auto cards = windowsNamed(QStringLiteral("Kelvra Thumbnail"));
        return cards.size() == 2 && std::any_of(cards.begin(), cards.end(), [&](const auto& c) { return c.geometry == newer; }) &&
               std::any_of(cards.begin(), cards.end(), [&](const auto& c) { return c.geometry == older; });
    };
    ASSERT_TRUE(waitUntil(stacked)) << "two cards at their slots";

    // A capture started while a card is hovered hides the cards; they come
    // back when it is cancelled.
    ASSERT_TRUE(hoverCard(older));
    const qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
    EXPECT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Kelvra Thumbnail")).empty(); }));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitUntil(stacked)) << "back after the capture";

    // The pointer on the newer card: Ctrl+C copies its picture for another
    // program and closes it.
    ASSERT_TRUE(hoverCard(newer));
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    QImage copied;
    ASSERT_TRUE(waitUntil([&] {
        copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png");
        return !copied.isNull();
    }));
    EXPECT_EQ(copied.size(), QSize(160, 100));
    EXPECT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Kelvra Thumbnail")).size() == 1; }));
    EXPECT_EQ(kelvra.terminate(), 0);
}

namespace {

// The window's _NET_WM_WINDOW_OPACITY as a fraction; 1 when it has none.
double windowOpacity(qulonglong window)
{
    const QString output =
        KelvraProcess::tool(QStringLiteral("xprop"), {"-id", QString::number(window), "_NET_WM_WINDOW_OPACITY"});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("= (\\d+)")).match(output);
    return match.hasMatch() ? match.captured(1).toDouble() / 0xffffffffu : 1.0;
}

} // namespace

TEST_F(DeveloperWindowsEndToEnd, TheSyntheticPinNudgesGrowsFadesFromItsMenuAndGoesToTheEditor)
{
    ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--debug-pin"}));
    const QSize screen = screenPixels().size();
    const QRect centred(QPoint(screen.width() / 2 - 400, screen.height() / 2 - 250), QSize(800, 500));
    const auto pin = [&] {
        const std::vector<KelvraProcess::Window> pins = windowsNamed(QStringLiteral("Kelvra Pin"));
        return pins.size() == 1 ? std::optional(pins.front()) : std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return pin() && pixel(QPoint(centred.left(), centred.center().y())) == accent; }))
        << "shown with the keyboard";

    // The arrows nudge it a point, ten with Shift.
    ASSERT_TRUE(xdotool({"key", "Right", "Right", "Down", "shift+Left"}));
    const QRect nudged = centred.translated(-8, 1);
    EXPECT_TRUE(waitUntil([&] { return pin() && pin()->geometry == nudged; }))
        << pin()->geometry.x() << "," << pin()->geometry.y();

    // The wheel turned away grows it round the pointer. (Alt and the wheel
    // fade it, but openbox takes those for switching desktops.)
    const QPoint centre = nudged.center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "sleep", "0.2", "click",
                         "4"}));
    EXPECT_TRUE(waitUntil([&] { return pin() && pin()->geometry.width() > 800 && pin()->geometry.contains(centre); }));

    // A right click opens its menu: Opacity, 50 %.
    EXPECT_EQ(windowOpacity(pin()->id), 1.0);
    const QImage withoutMenu = screenPixels();
    ASSERT_TRUE(xdotool({"click", "3"}));
    ASSERT_TRUE(waitUntil([&] { return oneMenuDrawn(kelvra, withoutMenu); })) << "the menu";
    ASSERT_TRUE(xdotool({"key", "Down", "Down", "Down", "Down", "Down", "Down", "Right"}));
    ASSERT_TRUE(waitUntil([&] { return openMenus(kelvra) == 2; })) << "the Opacity submenu";
    ASSERT_TRUE(xdotool({"key", "Down", "Down", "Return"}));
    EXPECT_TRUE(waitUntil([&] { return openMenus(kelvra) == 0; }));
    EXPECT_TRUE(waitUntil([&] { return pin() && std::abs(windowOpacity(pin()->id) - 0.5) < 0.01; }))
        << windowOpacity(pin()->id);

    // A click gives it the keys back; Ctrl+E: the picture in the editor,
    // the pin gone.
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(QStringLiteral("Kelvra Pin")); }));
    ASSERT_TRUE(xdotool({"key", "ctrl+e"}));
    EXPECT_TRUE(waitUntil([&] { return kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")); }));
    EXPECT_TRUE(waitUntil([&] { return !pin(); }));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(DeveloperWindowsEndToEnd, TheSyntheticPinZoomsAboutItsCentreWithItsKeysAndActualSize)
{
    ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--debug-pin"}));
    const QRect centred = centredPin();
    ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(QStringLiteral("Kelvra Pin")); }))
        << "shown with the keyboard";
    const auto keys = [](const char* keys) { return [keys] { return xdotool({"key", keys}); }; };
    struct Step {
        const char* name;
        std::function<bool()> zoom;
        QSize size;
    };
    // Each from the size the step before left.
    const std::vector<Step> steps{
        {"Ctrl+=", keys("ctrl+equal"), {1000, 625}},
        {"Ctrl+-", keys("ctrl+minus"), {800, 500}},
        {"Ctrl+- again", keys("ctrl+minus"), {640, 400}},
        {"Ctrl+0", keys("ctrl+0"), {800, 500}},
        {"Ctrl++", keys("ctrl+plus"), {1000, 625}},
        {"Actual Size in its menu", [&] { return chooseInMenuAt(centred.center(), 5); }, {800, 500}},
    };
    // A window lies on whole pixels: each step may put its centre half a
    // pixel off either way.
    QPointF centre = QRectF(centred).center();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.zoom());
        std::optional<KelvraProcess::Window> zoomed;
        EXPECT_TRUE(waitUntil([&] { return (zoomed = pin()) && zoomed->geometry.size() == step.size; }))
            << (zoomed ? zoomed->geometry.width() : 0) << " x " << (zoomed ? zoomed->geometry.height() : 0);
        ASSERT_TRUE(zoomed);
        const QPointF zoomedCentre = QRectF(zoomed->geometry).center();
        EXPECT_LE((zoomedCentre - centre).manhattanLength(), 1.0) << "about its centre";
        centre = zoomedCentre;
    }
    EXPECT_EQ(kelvra.terminate(), 0);
}

namespace {

// Each way of handling the synthetic pin by its keys or its menu. Those that
// keep the pin share one; each of the others starts kelvra anew, a few to a
// test, so that a test of many starts of the sanitized build on a busy
// machine stays within its time.
class PinHandlingEndToEnd : public DeveloperWindowsEndToEnd {
protected:
    enum class Outcome { copied, saved, savedThroughDialog, edited, closed };
    struct Case {
        const char* name;
        const char* keys; // or, when none, the row of its menu
        int menuRow;
        Outcome outcome;
    };

    void handle(const std::vector<Case>& cases)
    {
        kelvra.writeSettings(settingsSavingInto(kelvra, QStringLiteral("openEditor")));
        const QRect centred = centredPin();
        const QString pinName = QStringLiteral("Kelvra Pin");
        bool pinClosed = true;
        for (const Case& step : cases) {
            SCOPED_TRACE(step.name);
            if (pinClosed) {
                if (kelvra.isRunning()) {
                    ASSERT_EQ(kelvra.terminate(), 0);
                }
                ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--debug-pin"}));
            }
            ASSERT_TRUE(waitUntil([&] { return pin().has_value(); }));
            // The pin takes the keys once it is the active window; a click, a
            // while after any other, gives them back to it.
            if (!waitUntil([&] { return kelvra.activeWindowNamed(pinName); }, 2'000)) {
                ASSERT_TRUE(xdotool({"mousemove", QString::number(centred.center().x()),
                                     QString::number(centred.center().y()), "sleep", "0.6", "click", "1"}));
                ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(pinName); }));
            }
            clearClipboard();
            const qsizetype saved = savedFiles(kelvra);

            if (step.keys) {
                ASSERT_TRUE(xdotool({"key", step.keys}));
            } else {
                ASSERT_TRUE(chooseInMenuAt(centred.center(), step.menuRow));
            }
            switch (step.outcome) {
            case Outcome::copied:
                EXPECT_EQ(copiedImageSize(), QSize(1600, 1000)) << "its pixels, two to a point";
                break;
            case Outcome::savedThroughDialog:
                EXPECT_TRUE(saveThroughDialog(QStringLiteral("typed %1.png").arg(&step - cases.data())))
                    << "the save dialog";
                break;
            case Outcome::saved:
                EXPECT_TRUE(waitUntil([&] { return savedFiles(kelvra) == saved + 1; }));
                break;
            case Outcome::edited:
                EXPECT_TRUE(waitUntil([&] { return kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")); }));
                [[fallthrough]];
            case Outcome::closed:
                EXPECT_TRUE(waitUntil([&] { return !kelvra.showsWindowNamed(pinName); }));
                break;
            }
            pinClosed = step.outcome == Outcome::edited || step.outcome == Outcome::closed;
        }
        EXPECT_EQ(kelvra.terminate(), 0);
    }
};

} // namespace

TEST_F(PinHandlingEndToEnd, TheSyntheticPinCopiesAndSavesByItsKeysAndItsMenu)
{
    handle({
        {"Copy in its menu", nullptr, 1, Outcome::copied},
        {"Ctrl+S", "ctrl+s", 0, Outcome::saved},
        {"Save in its menu", nullptr, 2, Outcome::saved},
        {"Shift+Ctrl+S", "ctrl+shift+s", 0, Outcome::savedThroughDialog},
        {"Save As in its menu", nullptr, 3, Outcome::savedThroughDialog},
    });
}

TEST_F(PinHandlingEndToEnd, TheSyntheticPinGoesToTheEditorAndClosesByItsKeysAndItsMenu)
{
    handle({
        {"Edit in its menu", nullptr, 4, Outcome::edited},
        {"Escape", "Escape", 0, Outcome::closed},
        {"Ctrl+W", "ctrl+w", 0, Outcome::closed},
        {"Close in its menu", nullptr, 8, Outcome::closed},
        {"Close All in its menu", nullptr, 9, Outcome::closed},
    });
}

TEST_F(DeveloperWindowsEndToEnd, AClickThroughPinLetsClicksReachTheWindowBelowUntilTheTrayMenuTurnsItOff)
{
    const QRect centred = centredPin();
    FixtureWindow below{QRect(centred.center() - QPoint(200, 100), QSize(400, 200))};
    ASSERT_TRUE(below.showActive());
    ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--debug-pin"}));
    ASSERT_TRUE(waitUntil([&] { return kelvra.dockedIcon().has_value(); }));
    const QString pinName = QStringLiteral("Kelvra Pin");
    ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(pinName); }));
    const QPoint centre = centred.center();
    const auto clickTheCentre = [&] {
        return xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "sleep", "0.6", "click",
                        "1"});
    };

    ASSERT_TRUE(chooseInMenuAt(centre, 7)) << "Click Through";
    ASSERT_TRUE(clickTheCentre());
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == below.winId(); })) << "the click reached the window below";
    EXPECT_TRUE(pin().has_value());

    // "Turn Off Click Through": fourth from the bottom while a pin lets
    // clicks through (Quit, Settings…, Close All Pinned Images, then it).
    ASSERT_TRUE(inTrayMenu(kelvra, {"Up", "Up", "Up", "Up", "Return"}, 0));
    ASSERT_TRUE(pin().has_value());
    ASSERT_TRUE(clickTheCentre());
    EXPECT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(pinName); })) << "the pin takes clicks again";
    EXPECT_EQ(kelvra.terminate(), 0);
}

namespace {

// Each way of handling the newer of the two synthetic cards, the pointer on
// it. A case starts kelvra anew: a few to a test, so that a test of many
// starts of the sanitized build on a busy machine stays within its time.
class HoveredCardEndToEnd : public DeveloperWindowsEndToEnd {
protected:
    enum class Output { none, copied, saved, savedThroughDialog, toast };
    struct Case {
        const char* name;
        std::function<bool()> handle;
        QString opens; // a window of that title, or none
        int cardsLeft;
        Output output;
    };

    void SetUp() override
    {
        DeveloperWindowsEndToEnd::SetUp();
        if (IsSkipped())
            return;
        // Cards that wait for the user however long the test takes.
        QJsonObject settings = settingsSavingInto(kelvra, QStringLiteral("showThumbnail"));
        settings[QStringLiteral("thumbnail.timeout")] = 0;
        kelvra.writeSettings(settings);
    }

    int cards() const { return int(windowsNamed(QStringLiteral("Kelvra Thumbnail")).size()); }
    bool hoverTheNewer() { return waitUntil([&] { return cards() == 2; }) && hoverCard(newer); }
    static std::function<bool()> keys(const char* keys)
    {
        return [keys] { return xdotool({"key", keys}); };
    }
    std::function<bool()> menuRow(int row)
    {
        return [this, row] { return chooseInMenuAt(newer.center(), row); };
    }

    void handle(const std::vector<Case>& cases)
    {
        for (const Case& step : cases) {
            SCOPED_TRACE(step.name);
            ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--debug-thumbnail"}));
            ASSERT_TRUE(hoverTheNewer());
            clearClipboard();
            const qsizetype saved = savedFiles(kelvra);
            ASSERT_TRUE(step.handle());
            switch (step.output) {
            case Output::none:
                break;
            case Output::copied:
                EXPECT_EQ(copiedImageSize(), QSize(160, 100));
                break;
            case Output::toast:
                EXPECT_TRUE(waitUntil([&] { return showsToast(kelvra); }));
                break;
            case Output::savedThroughDialog:
                EXPECT_TRUE(saveThroughDialog(QStringLiteral("typed.png"))) << "the save dialog";
                break;
            case Output::saved:
                EXPECT_TRUE(waitUntil([&] { return savedFiles(kelvra) == saved + 1; }));
                break;
            }
            EXPECT_TRUE(waitUntil([&] { return cards() == step.cardsLeft; }));
            if (!step.opens.isEmpty()) {
                EXPECT_TRUE(waitUntil([&] { return kelvra.showsWindowNamed(step.opens); }));
            }
            EXPECT_EQ(kelvra.terminate(), 0);
        }
    }

    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect newer{visible.right() + 1 - 16 - 80, visible.bottom() + 1 - 16 - 50, 80, 50};
};

} // namespace

TEST_F(HoveredCardEndToEnd, ItsKeysEditPinAndClose)
{
    handle({
        {"Ctrl+E", keys("ctrl+e"), QStringLiteral("Kelvra Editor"), 1, Output::none},
        {"Ctrl+P", keys("ctrl+p"), QStringLiteral("Kelvra Pin"), 1, Output::none},
        {"Ctrl+W", keys("ctrl+w"), {}, 1, Output::none},
        {"Escape", keys("Escape"), {}, 1, Output::none},
    });
}

TEST_F(HoveredCardEndToEnd, ShiftCtrlSOpensTheSaveDialogAndARightClickItsMenu)
{
    ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--debug-thumbnail"}));
    ASSERT_TRUE(hoverTheNewer());
    const std::vector<KelvraProcess::Window> windowsBefore = kelvra.viewableWindows();
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+s"}));
    // Escape closes the dialog once it has the keys; before, the card's.
    EXPECT_TRUE(waitUntil([&] {
        for (const KelvraProcess::Window& window : kelvra.viewableWindows())
            if (std::none_of(windowsBefore.begin(), windowsBefore.end(), [&](const auto& was) { return was.id == window.id; }) &&
                KelvraProcess::takesKeys(window.id))
                return true;
        return false;
    })) << "the dialog";
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitUntil([&] { return kelvra.viewableWindows().size() <= windowsBefore.size(); }));
    ASSERT_TRUE(hoverTheNewer());
    const QImage withoutMenu = screenPixels();
    ASSERT_TRUE(xdotool({"click", "3"}));
    ASSERT_TRUE(waitUntil([&] { return oneMenuDrawn(kelvra, withoutMenu); })) << "the menu";
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitUntil([&] { return openMenus(kelvra) == 0; }));
    EXPECT_EQ(cards(), 2);
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(HoveredCardEndToEnd, ItsSaveButtonAndTheCopyRowsOfItsMenu)
{
    handle({
        {"its Save button",
         [&] {
             const QPoint at = cardButtonAt(newer, CardButton::save);
             return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2", "click", "1"});
         },
         {}, 1, Output::saved},
        {"Copy in its menu", menuRow(1), {}, 1, Output::copied},
        // The synthetic card shows no text: a toast says so, the card stays.
        {"Copy Text in its menu", menuRow(2), {}, 2, Output::toast},
    });
}

TEST_F(HoveredCardEndToEnd, TheSaveRowsOfItsMenu)
{
    handle({
        {"Save in its menu", menuRow(3), {}, 1, Output::saved},
        {"Save As in its menu", menuRow(4), {}, 1, Output::savedThroughDialog},
    });
}

TEST_F(HoveredCardEndToEnd, TheEditPinAndCloseRowsOfItsMenu)
{
    handle({
        {"Edit in its menu", menuRow(5), QStringLiteral("Kelvra Editor"), 1, Output::none},
        {"Pin to Screen in its menu", menuRow(6), QStringLiteral("Kelvra Pin"), 1, Output::none},
        {"Close in its menu", menuRow(7), {}, 1, Output::none},
        {"Close All in its menu", menuRow(8), {}, 0, Output::none},
    });
}
