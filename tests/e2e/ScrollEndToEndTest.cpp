// The scrolling capture through the real kelvra: the capture shortcut, S
// for scroll mode, a drag over another program's window, wheel clicks over
// its page and Return; the saved file read back. Keypad Enter and the
// panel's Done button finish it too; Escape and the panel's Cancel button
// end it with nothing kept.
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/WindowTwin.h"

#include "app/Scroll/ScrollCaptureModel.h"
#include "app/Scroll/ScrollFrameDrawing.h"
#include "app/Scroll/ScrollPanelButton.h"
#include "app/Scroll/ScrollPanelView.h"
#include "tests/support/ScrollFixtureProcess.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The capture shortcut, S, and a drag over `area`: true once the overlay
// has given way to the scrolling capture's frame and its panel, `panel`
// device pixels in size.
bool startScrollCapture(KelvraProcess& kelvra, const QRect& area, QSize panel)
{
    const QSize screen = screenPixels().size();
    const qsizetype from = kelvra.lineCount();
    if (!xdotool({"key", "ctrl+shift+x"}) || !kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from) ||
        !waitUntil([&] { return kelvra.overlayTakesKeys(screen); }))
        return false;
    const std::vector<qulonglong> overlay = kelvra.windowsCovering(screen);
    return xdotool({"key", "s"}) && drag(area.topLeft(), area.topLeft() + QPoint(area.width(), area.height())) &&
           waitUntil([&] { return !kelvra.showsAnyOf(overlay) && kelvra.showsWindowSized(panel); });
}

// The scrolling capture of the fixture's window (a header, the scrolled page
// and a footer) saved through the real kelvra, against the fixture's own
// picture of all three; kelvra at `scale` pixels per point, the fixture at
// one (device pixels, its window at even ones).
void scrollCaptureIsSavedWhole(int scale)
{
    KelvraProcess kelvra(kelvraBinary());
    kelvra.writeSettings(settingsSavingInto(kelvra));
    ASSERT_TRUE(kelvra.start());

    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("content.png"));
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QStringLiteral("240"), QStringLiteral("120"),
                                  QStringLiteral("--header-footer"), QStringLiteral("--page-out"), pagePath});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    const QRect window = fixture.window();
    // Whole points: the drag ends on an even pixel at scale 2.
    const QSize dragged(window.width() / scale * scale, window.height() / scale * scale);
    ASSERT_EQ(dragged.height(), window.height());

    // The overlay gives way to the frame, which covers the screen too, and
    // the 460 x 60 panel.
    ASSERT_TRUE(startScrollCapture(kelvra, QRect(window.topLeft(), dragged), QSize(460, 60) * scale))
        << "the overlay is gone and the scroll panel up";
    const QPoint inPage = fixture.viewport().center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(inPage.x()), QString::number(inPage.y())}));
    ASSERT_TRUE(xdotoolWhileRunning({QStringLiteral("click"), QStringLiteral("--repeat"),
                                     QString::number(fixture.clicksToTheEnd()), QStringLiteral("--delay"),
                                     QStringLiteral("150"), QStringLiteral("5")}));
    // The page at its end and the panel's height counting no more: the last
    // frame is in (Return stitches no other).
    std::optional<QRect> panel;
    for (const KelvraProcess::Window& shown : kelvra.viewableWindows())
        if (shown.geometry.size() == QSize(460, 60) * scale)
            panel = shown.geometry;
    ASSERT_TRUE(panel) << "the panel";
    const auto pageAndPanel = [&] {
        const QImage screen = screenPixels();
        return std::pair(screen.copy(fixture.viewport()), screen.copy(*panel));
    };
    auto shown = pageAndPanel();
    ASSERT_TRUE(waitUntil([&] {
        letTimePass(500);
        const auto now = pageAndPanel();
        const bool still =
            differingPixels(shown.first, now.first) == 0 && differingPixels(shown.second, now.second) == 0;
        shown = now;
        return still;
    })) << "the page and the panel stay";
    ASSERT_TRUE(xdotool({"key", "Return"}));

    QStringList saved;
    ASSERT_TRUE(waitUntil([&] {
        saved = QDir(kelvra.scratchDir()).entryList(QDir::Files);
        return !saved.isEmpty();
    }));
    const QImage picture =
        QImage(QDir(kelvra.scratchDir()).filePath(saved.front())).convertToFormat(QImage::Format_RGB32);
    const QImage content = QImage(pagePath).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(dragged.width(), content.height()));
    // Left of the scroll bar's 20 points, which move on their own.
    const int compared = dragged.width() - 20 * scale;
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        differing += std::memcmp(picture.constScanLine(y), content.constScanLine(y), std::size_t(compared) * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ";
    EXPECT_EQ(kelvra.terminate(), 0);
}

} // namespace

TEST(ScrollEndToEnd, HeaderPageAndFooterAreSavedAsOnePicture)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    scrollCaptureIsSavedWhole(1);
}

// On the private display of two pixels per point (e2e.ScaleTwo).
TEST(ScaleTwoEndToEnd, AScrollingCaptureKeepsEveryDevicePixel)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 2)
        GTEST_SKIP() << "for a display of two pixels per point";
    scrollCaptureIsSavedWhole(2);
}

namespace {

// The panel's button centre on the screen: the panel built in this process
// with a model as the real one's is before any scrolling, laid out with the
// same fonts, and the real panel's place.
QPoint panelButtonAt(KelvraProcess& kelvra, bool done)
{
    QWidget holder;
    ScrollCaptureModel model;
    ScrollPanelView twin(model, &holder);
    const QSize size(int(ScrollPanelView::panelWidth), int(ScrollPanelView::panelHeight));
    for (const KelvraProcess::Window& window : kelvra.viewableWindows())
        if (window.geometry.size() == size)
            return window.geometry.topLeft() + centreWithin(done ? twin.doneButton() : twin.cancelButton());
    return {};
}

bool clickAt(QPoint at)
{
    return !at.isNull() &&
           xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2", "click", "1"});
}

} // namespace

// Each way of ending a scrolling capture of the fixture's page: the keys
// after a few wheel clicks over the page, the panel's buttons before any
// (the panel's row follows what it says, which scrolling changes). Return
// is the whole-page test's above.
TEST(ScrollEndToEnd, KeypadEnterAndDoneSaveEscapeAndCancelKeepNothing)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    struct Case {
        const char* name;
        int wheelClicks;
        std::function<bool(KelvraProcess&)> end;
        bool saves;
    };
    const std::vector<Case> cases{
        {"keypad Enter", 3, [](KelvraProcess&) { return xdotool({"key", "KP_Enter"}); }, true},
        {"the Done button", 0, [](KelvraProcess& kelvra) { return clickAt(panelButtonAt(kelvra, true)); }, true},
        {"Escape", 3, [](KelvraProcess&) { return xdotool({"key", "Escape"}); }, false},
        {"the Cancel button", 0, [](KelvraProcess& kelvra) { return clickAt(panelButtonAt(kelvra, false)); }, false},
    };
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QStringLiteral("240"), QStringLiteral("120")});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    const QRect window = fixture.window();
    const QPoint inPage = fixture.viewport().center();
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        KelvraProcess kelvra(kelvraBinary());
        kelvra.writeSettings(settingsSavingInto(kelvra));
        ASSERT_TRUE(kelvra.start());
        ASSERT_TRUE(waitUntil([&] { return kelvra.dockedIcon().has_value(); }));
        const std::size_t windowsBefore = kelvra.viewableWindows().size();
        ASSERT_TRUE(startScrollCapture(kelvra, window, QSize(460, 60)));
        if (step.wheelClicks > 0) {
            ASSERT_TRUE(xdotool({"mousemove", QString::number(inPage.x()), QString::number(inPage.y())}));
            ASSERT_TRUE(xdotoolWhileRunning({QStringLiteral("click"), QStringLiteral("--repeat"),
                                             QString::number(step.wheelClicks), QStringLiteral("--delay"),
                                             QStringLiteral("150"), QStringLiteral("5")}));
        }

        ASSERT_TRUE(step.end(kelvra));
        EXPECT_TRUE(waitUntil([&] { return kelvra.viewableWindows().size() == windowsBefore; }))
            << "frame and panel gone";
        if (step.saves) {
            QStringList saved;
            ASSERT_TRUE(waitUntil([&] { return !(saved = QDir(kelvra.scratchDir()).entryList(QDir::Files)).isEmpty(); }));
            const QSize picture = QImageReader(QDir(kelvra.scratchDir()).filePath(saved.front())).size();
            EXPECT_EQ(picture.width(), window.width());
            if (step.wheelClicks > 0)
                EXPECT_GT(picture.height(), window.height()) << "the page scrolled on is stitched under";
            else
                EXPECT_EQ(picture.height(), window.height()) << "the first frame alone";
            EXPECT_TRUE(waitUntil([&] { return kelvra.historyIndex().size() == 1; }));
        } else {
            EXPECT_TRUE(staysFalseFor(1'000, [&] { return savedFiles(kelvra) > 0 || !kelvra.historyIndex().isEmpty(); }))
                << "nothing saved";
        }
        EXPECT_EQ(kelvra.terminate(), 0);
    }
}

// An area as tall as the screen leaves no room above or below it for the
// panel, which then sits inside it: what is stitched is what the outline
// shows, and the outline never passes over the panel.
TEST(ScrollEndToEnd, AnAreaWithoutRoomForThePanelStitchesWhatItsOutlineShows)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    ScrollFixtureProcess fixture({QStringLiteral("--at"), QStringLiteral("240"), QStringLiteral("120")});
    ASSERT_TRUE(fixture.isReady()) << fixture.error().toStdString();
    KelvraProcess kelvra(kelvraBinary());
    kelvra.writeSettings(settingsSavingInto(kelvra));
    ASSERT_TRUE(kelvra.start());
    ASSERT_TRUE(waitUntil([&] { return kelvra.dockedIcon().has_value(); }));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect area(200, available.top() + 6, 1300, available.height() - 10);
    // The column just left of the area, where the outline's left edge goes
    // (its faint shadow beside it may not show on a dark desktop).
    const int column = area.left() - 1;
    const QImage before = stillPicture(QRect(column, 0, 1, screenPixels().height()));

    ASSERT_TRUE(startScrollCapture(kelvra, area, QSize(460, 60))) << "the overlay is gone and the scroll panel up";
    std::optional<QRect> panel;
    for (const KelvraProcess::Window& shown : kelvra.viewableWindows())
        if (shown.geometry.size() == QSize(460, 60))
            panel = shown.geometry;
    ASSERT_TRUE(panel);
    ASSERT_TRUE(area.contains(*panel)) << "no room outside: the panel lies inside the area";
    // Once the frame is drawn: it may come up after the panel.
    int lowest = -1;
    ASSERT_TRUE(waitUntil([&] {
        const QImage outlined = stillPicture(QRect(column, 0, 1, before.height()));
        for (int y = 0; y < before.height(); ++y)
            if (outlined.pixel(0, y) != before.pixel(0, y))
                lowest = y;
        return lowest > area.top();
    })) << "the outline is drawn";
    ASSERT_TRUE(xdotool({"key", "Return"}));

    QStringList saved;
    ASSERT_TRUE(waitUntil([&] { return !(saved = QDir(kelvra.scratchDir()).entryList(QDir::Files)).isEmpty(); }));
    const QSize picture = QImageReader(QDir(kelvra.scratchDir()).filePath(saved.front())).size();
    EXPECT_EQ(picture.width(), area.width());
    EXPECT_LE(area.top() + picture.height(), panel->top()) << "the panel is never in a frame";
    // The outline's bottom edge and its shadow lie just below what was
    // stitched.
    const int reach = int(std::ceil(ScrollFrameDrawing::ringWidth));
    EXPECT_GE(lowest, area.top() + picture.height() - 1);
    EXPECT_LE(lowest, area.top() + picture.height() + reach)
        << "outlined down to " << lowest << ", stitched down to " << area.top() + picture.height();
    EXPECT_EQ(kelvra.terminate(), 0);
}
