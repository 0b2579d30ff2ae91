// The capture overlay on the real display: its windows show the frozen
// picture where the live screen was, dim it around a hole, take the
// keyboard from whatever had it and follow the pointer across monitors.
#include "app/App/OverlayWindows.h"
#include "app/App/PlatformServices.h"
#include "app/Capture/CaptureOverlaySet.h"
#include "app/Capture/CaptureOverlayView.h"
#include "app/Capture/DimView.h"
#include "app/Settings/SettingsStore.h"
#include "app/Text/TextRecognizer.h"
#include "platform/Pasteboard/ClipboardPasteboard.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Text/TesseractEngine.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"
#include "tests/support/ParagraphsWindow.h"
#include "tests/x11/Capture/ScreenTestSupport.h"
#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// A backdrop with a pattern, so that a picture shown in the wrong place or
// at the wrong scale shows: stripes of four colours, 37 points wide.
class PatternWindow final : public QWidget {
public:
    explicit PatternWindow(const QRect& geometry) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setGeometry(geometry);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor colours[] = {QColor(200, 80, 40), QColor(40, 160, 90), QColor(60, 90, 210), QColor(220, 210, 60)};
        // The colours repeat after 148 points (4 × 37), so a smaller sideways shift changes what a
        // probe reads.
        for (int x = 0, i = 0; x < width(); x += 37, ++i)
            painter.fillRect(x, 0, 37, height(), colours[i % 4]);
        // The stripes look the same at each height; this line across the middle lets a vertical
        // shift show as well.
        painter.fillRect(0, height() / 2, width(), 3, Qt::white);
    }
};

// The overlays of one capture over real snapshots of every display, as the
// coordinator puts them up.
struct LiveOverlays {
    // With the real window list when asked, as the coordinator reads it.
    explicit LiveOverlays(bool withWindows = false)
    {
        // The screen is frozen here, in the constructor: a test puts up its windows and moves the
        // pointer before it creates a LiveOverlays, or they are missing from the pictures.
        const auto outcome = snapshotNow(services().snapshotService(), false);
        // With any other outcome the vector stays empty and the set is built without overlays, so
        // tests check the sizes or the result they need.
        if (const auto* shots = std::get_if<std::vector<DisplaySnapshot>>(&outcome))
            snapshots = *shots;
        std::vector<WindowInfo> windows;
        if (withWindows)
            windows =
                WindowInfo::captureCandidates(WindowInfo::parse(services().windowList->copyWindowInfo()), -1, 20, 4);
        std::vector<std::pair<DisplaySnapshot, CaptureOverlayView*>> overlays;
        for (const DisplaySnapshot& snapshot : snapshots) {
            // The views share one settings store and one session: a mode chosen by a key in one
            // view is read back from `session`.
            auto* view = new CaptureOverlayView(snapshot, windows, settings, session);
            // The mask comes through the completion, not as a return value, so a test that needs
            // the outline waits for hoveredShape().
            view->shapeProvider = [](std::int64_t id, double scale, QObject* receiver, auto completion) {
                services().windowShapes->mask(id, scale, receiver, std::move(completion));
            };
            overlays.emplace_back(snapshot, view);
        }
        set = std::make_unique<CaptureOverlaySet>(std::move(overlays));
        // Sized before the callbacks are set, because onCancel indexes it by display.
        cancels.resize(set->size());
        // The callbacks keep `this`, which stays valid because the struct can be neither copied
        // nor moved. They count and store but do not dismiss: the overlays stay up after a cancel
        // or a capture, so a second one would still be noticed.
        for (std::size_t i = 0; i < set->size(); ++i) {
            CaptureOverlayView& view = set->view(i);
            view.onCancel = [this, i] { ++cancels[i]; };
            view.onCapture = [this](const CaptureResult& result) { results.push_back(result); };
            // The view reports that it became active and the set does the switching; this is the
            // path by which the keyboard follows the pointer to another display.
            view.onBecomeActive = [this, &view] { set->activate(view); };
        }
    }
    // The overlays go as the coordinator lets them go; the next test starts
    // with them deleted and the focus given back.
    ~LiveOverlays()
    {
        set->dismiss();
        // Sent by hand because processEvents(), which waitUntil() runs, leaves deferred deletions
        // alone. This happens in the destructor's body, while the settings and the session still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waitUntil([] { return QGuiApplication::focusWindow() == nullptr; });
    }

    // Puts the overlays up with the pointer where Qt last saw it, so a test that depends on the
    // starting display first waits until QCursor::pos() has caught up with xdotool.
    void present()
    {
        set->present(CoordinateSpaces::fromQt(QPointF(QCursor::pos())));
        // EXPECT rather than ASSERT: one window that fails to show does not keep the others from
        // being checked.
        for (std::size_t i = 0; i < set->size(); ++i)
            EXPECT_TRUE(waitUntilShown(set->window(i)));
    }

    // The display as the X server shows it now, in its device pixels.
    static QImage screenGrab(std::size_t index)
    {
        // Lets this process handle its pending paints first, so that the grab does not show an
        // outdated state for that reason alone.
        QCoreApplication::processEvents();
        QScreen* screen = QGuiApplication::screens().at(int(index));
        // Without an alpha channel pixel() reports full opacity, so a grab and a snapshot
        // converted the same way can be compared with ==.
        QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(1);
        return image;
    }

    std::vector<DisplaySnapshot> snapshots;
    // Declared before `set`, as is the session, so that both are destroyed after it: members go in
    // reverse order.
    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    std::shared_ptr<CaptureSession> session = std::make_shared<CaptureSession>(CaptureMode::capture);
    std::unique_ptr<CaptureOverlaySet> set;
    std::vector<int> cancels;
    std::vector<CaptureResult> results;
};

// Multiplies each channel and rounds it: (200, 80, 40) at 0.65 gives (130, 52, 26). The result is
// opaque.
QRgb scaled(QRgb pixel, double factor)
{
    return qRgb(qRound(qRed(pixel) * factor), qRound(qGreen(pixel) * factor), qRound(qBlue(pixel) * factor));
}

// Compares channel by channel and ignores alpha. The default tolerance of 1 absorbs a different
// rounding between the painted dim and scaled().
bool nearPixel(QRgb a, QRgb b, int tolerance = 1)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Where the view's layers above the dim show (the chrome, and the
// crosshair and loupe at the pointer), in device pixels.
QRegion layerArea(CaptureOverlayView& view, double scale)
{
    QRegion area;
    for (QWidget* layer : view.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The dim is left out of the area because it is itself under test; counting it would
        // exempt the pixels it covers from the comparison. Direct children are enough, since Qt
        // clips a child widget to its parent.
        if (layer == &view.dim() || !layer->isVisible())
            continue;
        // Widget geometry is in points, the grab in device pixels. toAlignedRect() rounds
        // outwards, so a pixel that a layer covers in part is left out too: at scale 1.5, x 11 to
        // 16 becomes 16.5 to 24 and excludes pixels from 16 on.
        const QRectF r = QRectF(layer->geometry());
        area += QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale).toAlignedRect();
    }
    return area;
}

// Whether the display shows the picture, but where the view's layers are.
bool showsPicture(std::size_t display, const QImage& picture, CaptureOverlayView& view)
{
    const QImage shown = LiveOverlays::screenGrab(display);
    // Has to come before the loop: both images are read at the same coordinates, and a smaller
    // picture would be read outside its bounds.
    if (shown.size() != picture.size())
        return false;
    // The scale follows from the picture itself: 1920 pixels over a view 960 points wide give 2.
    const QRegion layers = layerArea(view, double(picture.width()) / view.width());
    // Looks at each third pixel both ways, a ninth of the display, to keep the polling quick. That
    // still meets each 37-point stripe, and one row of the 3-pixel white line at scale 1.
    for (int y = 0; y < shown.height(); y += 3)
        for (int x = 0; x < shown.width(); x += 3)
            if (!layers.contains(QPoint(x, y)) && shown.pixel(x, y) != picture.pixel(x, y))
                return false;
    return true;
}

// Shared by the tests at scale 1 and 2, so its coordinates are points and pixelAt() converts them.
// It returns void because ASSERT needs that; a failed ASSERT leaves this function but not its
// caller, which is why both callers end with it.
void showsSnapshotThenDimsAroundAHole()
{
    // At scale 2 the display is just 960 × 540 points, so the window reaches past its edges and
    // still fills it.
    PatternWindow pattern(QRect(0, 0, 1920, 1080));
    ASSERT_TRUE(waitUntilShown(pattern));
    // The pointer's crosshair and loupe away from the probes.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("1800"), QStringLiteral("1000")}));
    LiveOverlays overlays;
    ASSERT_FALSE(overlays.snapshots.empty());
    const DisplaySnapshot& snapshot = overlays.snapshots.front();
    const double scale = snapshot.scale;
    CaptureOverlayView& view = overlays.set->view(0);
    overlays.present();
    // With the dim at zero the overlay must match the snapshot exactly; this first half proves
    // place and scale before the dim is judged.
    view.dim().setAlpha(0, 0);
    QCoreApplication::processEvents();

    const QImage picture = snapshot.image.convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(waitUntil([&] { return showsPicture(0, picture, view); }))
        << "the overlay shows the snapshot where the screen was";

    // Within 960 × 540 points: the display at scale 2.
    const Rect hole(200, 120, 300, 200);
    view.dim().setHole(hole, CornerRadii{12, 12, 12, 12}, true, false);
    view.dim().setAlpha(1, 0);
    // One point past the distance the dim's edge effect reaches, so the outside probes meet the
    // plain dim.
    const double reach = DimView::reach() + 1;
    // One probe far off towards the corner, then one to the right of, below and to the left of the
    // hole. The hole spans x 200 to 500 and y 120 to 320.
    const std::vector<QPointF> outside{
        {60, 60}, {hole.maxX() + reach, 200}, {350, hole.maxY() + reach}, {hole.minX() - reach, 250}};
    // Three of these lie near corners, but at least 15 points in from both edges, past the radius
    // of 12: (215, 135) is 15 from the left and 15 from the top.
    const std::vector<QPointF> inside{{215, 135}, {485, 140}, {350, 300}, {215, 305}};
    // Takes a point to its device pixel: at scale 2, (485, 140) reads pixel (970, 280).
    const auto pixelAt = [&](const QImage& image, QPointF point) {
        return image.pixel(int(point.x() * scale), int(point.y() * scale));
    };
    // Takes a fresh grab on each try, as the dim reaches the screen some time after setAlpha();
    // the probes must all agree within one grab.
    ASSERT_TRUE(waitUntil([&] {
        const QImage shown = LiveOverlays::screenGrab(0);
        for (QPointF p : outside)
            if (!nearPixel(pixelAt(shown, p), scaled(pixelAt(picture, p), 0.65)))
                return false;
        // No tolerance here: inside the hole the snapshot shows through unaltered, so nothing is
        // rounded.
        for (QPointF p : inside)
            if (pixelAt(shown, p) != pixelAt(picture, p))
                return false;
        return true;
    })) << "outside the hole the snapshot dimmed to 0.65, inside it unchanged";
}

} // namespace

TEST(CaptureOverlayX11, ShowsTheSnapshotAndDimsAroundAHole) { showsSnapshotThenDimsAroundAHole(); }

TEST(CaptureOverlayX11, ShowsTheSnapshotAndDimsAroundAHoleAtScaleTwo)
{
    // At another scale the test has itself run again by name at scale 2 and leaves the checks to
    // that run. The string must match the suite and test name, so rename them together.
    if (!runsAtScaleTwo()) {
        runThisTestAtScaleTwo("CaptureOverlayX11.ShowsTheSnapshotAndDimsAroundAHoleAtScaleTwo");
        return;
    }
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    showsSnapshotThenDimsAroundAHole();
}

TEST(CaptureOverlayX11, EscapeCancelsOnceEvenWhenAnotherWindowHadTheFocus)
{
    auto holder = std::make_unique<QWidget>();
    holder->setWindowTitle(QStringLiteral("Kelvra focus holder"));
    holder->setGeometry(100, 100, 300, 200);
    holder->show();
    holder->activateWindow();
    ASSERT_TRUE(waitUntilShown(*holder));
    // Asks who has the focus on the display before the overlays exist; otherwise the test could
    // pass without the holder ever having had the keyboard.
    ASSERT_TRUE(waitUntil([&] { return focusedWindow() == holder->winId(); }));

    LiveOverlays overlays;
    overlays.present();
    // Without the grab the Escape could still go to the holder, and the wait for the cancel would
    // run out.
    ASSERT_TRUE(waitUntil([&] { return overlays.set->hasKeyboardGrab(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitUntil([&] { return overlays.cancels[0] > 0; }));
    // The first cancel has arrived; a second from the same key press would come soon after, so a
    // short quiet time is enough.
    EXPECT_TRUE(staysFalseFor(100, [&] { return overlays.cancels[0] > 1; })) << "once";
    EXPECT_EQ(holder->isActiveWindow(), false);
}

// The pattern over both monitors of the two-monitor display (LEFT 1920 × 1080,
// RIGHT 1280 × 1024 beside it).
struct PatternOnBothMonitors {
    // Both members are constructed, and so shown, before this body runs. If the left window does
    // not show, the right one is not waited for and `shown` is false.
    PatternOnBothMonitors() { shown = waitUntilShown(left) && waitUntilShown(right); }
    PatternWindow left{QRect(0, 0, 1920, 1080)};
    PatternWindow right{QRect(1920, 0, 1280, 1024)};
    bool shown = false;
};

// A frameless window with rounded corners (an X shape), as a program with
// its own rounded frame shows.
std::unique_ptr<QWidget> roundedWindow(const QRect& geometry, int radius)
{
    auto window = std::make_unique<PatternWindow>(geometry);
    // PatternWindow shows itself in its constructor, so the shape is set on a window that is
    // already up.
    window->setMask(roundedShape(geometry.size(), radius));
    return window;
}

TEST(CaptureOverlayX11, HoveringARoundedWindowLiftsItInItsOutlineWithItsBadgeAbove)
{
    const QColor desktop(70, 110, 160);
    // One plain colour around the window makes the dim easy to predict: (70, 110, 160) at 0.65 is
    // about (46, 72, 104).
    const auto background = backdropWindow(desktop, QRect(0, 0, 1920, 1080));
    const QRect frame(500, 300, 600, 400);
    const auto window = roundedWindow(frame, 24);
    ASSERT_TRUE(waitUntilShown(*window));
    // Parks the pointer outside the frame, which spans x 500 to 1099 and y 300 to 699, so that the
    // hover comes from the later move.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("1700"), QStringLiteral("900")}));
    LiveOverlays overlays(true);
    CaptureOverlayView& view = overlays.set->view(0);
    overlays.present();
    view.dim().setAlpha(1, 0);

    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("800"), QStringLiteral("500")}));
    // The window under the pointer and its outline are waited for together, because the outline
    // arrives through the shape provider's completion.
    ASSERT_TRUE(waitUntil([&] { return view.hoveredWindow() && view.hoveredShape(); }));
    EXPECT_EQ(view.hoveredWindow()->id, std::int64_t(window->winId()));
    // Equal without conversion because the display starts at (0, 0) and runs at scale 1.
    EXPECT_EQ(view.hoveredWindowRect(), Rect::fromQRectF(QRectF(frame)));
    EXPECT_NEAR(view.dim().holeRadii().topLeft, 24, 2);
    const QImage picture = overlays.snapshots.front().image.convertToFormat(QImage::Format_RGB32);
    // Outside the lambda, so that the failure message can print the last position seen.
    QRect badge;
    ASSERT_TRUE(waitUntil([&] {
        // Read anew on each try, since the badge may still be moving. QRect::bottom() is the last
        // row inside, so the badge has to end at row 291: 291 + 1 equals 300 - 8.
        badge = view.badge().geometry();
        const QImage shown = LiveOverlays::screenGrab(0);
        // Inside: the window as it was, away from the crosshair and loupe.
        for (QPoint p : {QPoint(560, 340), QPoint(1050, 340), QPoint(560, 660)})
            if (shown.pixel(p) != picture.pixel(p))
                return false;
        // Outside, beyond the shadow: the desktop dimmed.
        if (!nearPixel(shown.pixel(200, 900), scaled(picture.pixel(200, 900), 0.65)))
            return false;
        // The corner of the frame, outside the rounded outline: dimmed.
        if (shown.pixel(frame.topLeft() + QPoint(1, 1)) == picture.pixel(frame.topLeft() + QPoint(1, 1)))
            return false;
        // The badge's dark pill 8 points above the window.
        return badge.bottom() + 1 == frame.top() - 8 && qGray(shown.pixel(badge.left() + 3, badge.center().y())) < 50;
    })) << "badge "
        << badge.x() << "," << badge.y() << " " << badge.width() << "x" << badge.height();
}

TEST(TwoMonitors, TheChromeShowsOnlyWhereThePointerIsAndFollowsIt)
{
    if (QGuiApplication::screens().size() < 2)
        GTEST_SKIP() << "needs the two-monitor display (ctest runs this again on one)";
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")}));
    // present() takes its starting display from QCursor::pos(), which learns of xdotool's move
    // only through the event loop.
    ASSERT_TRUE(waitUntil([] { return QCursor::pos() == QPoint(300, 300); }));
    LiveOverlays overlays;
    ASSERT_EQ(overlays.set->size(), 2u);
    overlays.present();
    CaptureChrome& left = overlays.set->view(0).chrome();
    CaptureChrome& right = overlays.set->view(1).chrome();
    EXPECT_EQ(left.modeSwitch().alpha(), 1);
    EXPECT_EQ(right.modeSwitch().alpha(), 0);
    EXPECT_EQ(right.hints().alpha(), 0);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("2500"), QStringLiteral("400")}));
    // x 2500 lies 580 points into the right display. Both sides are part of one condition, so that
    // a moment with the chrome on both or on neither does not end the wait.
    ASSERT_TRUE(waitUntil([&] { return right.modeSwitch().alpha() == 1 && left.modeSwitch().alpha() == 0; }));
    EXPECT_EQ(right.hints().alpha(), 1);
    EXPECT_EQ(left.hints().alpha(), 0);
}

TEST(TwoMonitors, OneOverlayPerScreenWithItsOwnPictureAndTheKeyboardFollowsThePointer)
{
    if (QGuiApplication::screens().size() < 2)
        GTEST_SKIP() << "needs the two-monitor display (ctest runs this again on one)";
    const PatternOnBothMonitors patterns;
    ASSERT_TRUE(patterns.shown);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")}));
    ASSERT_TRUE(waitUntil([] { return QCursor::pos() == QPoint(300, 300); }));

    LiveOverlays overlays;
    ASSERT_EQ(overlays.set->size(), 2u);
    overlays.present();
    EXPECT_EQ(overlays.set->window(0).geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(overlays.set->window(1).geometry(), QRect(1920, 0, 1280, 1024));
    // The pointer waits at (300, 300), so the left display's overlay starts as the active one.
    EXPECT_EQ(overlays.set->activeWindow(), &overlays.set->window(0));
    for (std::size_t i = 0; i < 2; ++i) {
        // Takes the dim off so that the bare pictures can be compared; layers still visible are
        // left out by showsPicture().
        overlays.set->view(i).dim().setAlpha(0, 0);
        overlays.set->view(i).chrome().update(false, std::nullopt, 0);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        // Each display is held against its own snapshot. Swapped pictures would fail on size
        // alone, 1920 × 1080 against 1280 × 1024.
        const QImage picture = overlays.snapshots[i].image.convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(waitUntil([&] { return showsPicture(i, picture, overlays.set->view(i)); })) << "display " << i;
    }

    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("2500"), QStringLiteral("400")}));
    ASSERT_TRUE(waitUntil([&] { return overlays.set->activeWindow() == &overlays.set->window(1); }));
    // The grab is checked after the active window has changed, so that the Escape is not sent
    // before the right overlay can take it.
    ASSERT_TRUE(waitUntil([&] { return overlays.set->hasKeyboardGrab(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitUntil([&] { return overlays.cancels[1] > 0; }));
    EXPECT_EQ(overlays.cancels[0], 0) << "the keys went to the display with the pointer";
    EXPECT_EQ(overlays.cancels[1], 1);
}

// MARK: - Capturing on the real display

namespace {

// Runs the event loop until the first capture comes.
const CaptureResult* waitForCapture(LiveOverlays& overlays)
{
    // The pointer returned leads into `results`: it holds until another capture makes the vector
    // grow or the overlays go. It is null when the wait runs out, so callers assert it before use.
    waitUntil([&] { return !overlays.results.empty(); });
    return overlays.results.empty() ? nullptr : &overlays.results.front();
}

} // namespace

TEST(CaptureOverlayX11, ClickingAWindowCapturesItsPixelsAndARoundedOneWithTransparentCorners)
{
    const auto background = backdropWindow(QColor(70, 110, 160), QRect(0, 0, 1920, 1080));
    const QRect frame(500, 300, 600, 400);
    const auto window = roundedWindow(frame, 24);
    ASSERT_TRUE(waitUntilShown(*window));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("1700"), QStringLiteral("900")}));
    LiveOverlays overlays(true);
    overlays.present();
    // Move and click go in one run, with no wait for the hover or its outline in between; the
    // capture must carry the window's shape all the same.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("800"), QStringLiteral("500"),
                         QStringLiteral("click"), QStringLiteral("1")}));
    const CaptureResult* result = waitForCapture(overlays);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->selection, Rect::fromQRectF(QRectF(frame)));
    ASSERT_EQ(result->image.size(), frame.size());
    ASSERT_TRUE(result->shape);
    // The capture has to come from the snapshot, not from the overlay on screen: the probe (300,
    // 200) is display pixel (800, 500), right under the pointer, where a crosshair would show.
    const QImage picture = overlays.snapshots.front().image;
    EXPECT_EQ(result->image.pixelColor(0, 0).alpha(), 0) << "a rounded corner";
    // The last pixel of 600 × 400. The opaque probe (590, 390) is close by but inside the arc: the
    // corner's centre is (576, 376), about 20 pixels away with a radius of 24.
    EXPECT_EQ(result->image.pixelColor(599, 399).alpha(), 0);
    for (QPoint p : {QPoint(300, 200), QPoint(40, 200), QPoint(300, 5), QPoint(590, 390)})
        EXPECT_EQ(result->image.pixel(p), picture.pixel(p + frame.topLeft())) << p.x() << "," << p.y();
}

TEST(CaptureOverlayX11, SpaceCapturesTheWholeDisplayAtItsPixelSize)
{
    if (!runsAtScaleTwo()) {
        runThisTestAtScaleTwo("CaptureOverlayX11.SpaceCapturesTheWholeDisplayAtItsPixelSize");
        return;
    }
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    LiveOverlays overlays;
    overlays.present();
    ASSERT_TRUE(waitUntil([&] { return overlays.set->hasKeyboardGrab(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
    const CaptureResult* result = waitForCapture(overlays);
    ASSERT_TRUE(result);
    const QSize points = QGuiApplication::primaryScreen()->size();
    // 960 × 540 points give 1920 × 1080 pixels; a capture taken in points would have half the
    // width and height.
    EXPECT_EQ(result->image.size(), points * 2);
    EXPECT_EQ(result->scale, 2);
    EXPECT_EQ(result->image, overlays.snapshots.front().image);
}

TEST(CaptureOverlayX11, ACopiedColourIsPlainTextAnotherProgramReads)
{
    // Three different channel values show a swapped order, and the digits a to f show whether the
    // letters are lowercase.
    const auto background = backdropWindow(QColor(0x12, 0xab, 0xef), QRect(0, 0, 1920, 1080));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("600")}));
    LiveOverlays overlays;
    // Set after the views were built; it still takes effect because they work from this same
    // store.
    overlays.settings.setLowercaseHex(true);
    overlays.set->view(0).pasteboard = std::make_shared<ClipboardPasteboard>();
    overlays.present();
    // Needs the pointer's place as well as the keyboard: the key copies the colour under the
    // pointer.
    ASSERT_TRUE(waitUntil([&] { return overlays.set->hasKeyboardGrab() && overlays.set->view(0).cursorLocation(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("c")}));
    ASSERT_TRUE(waitUntil([&] { return overlays.cancels[0] == 1; }));
    // Read while this process serves the clipboard.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    // Waits with the event loop running because this process owns the clipboard and has to answer
    // xclip; a blocking waitForFinished() would hold up that answer.
    ASSERT_TRUE(waitUntil([&] { return xclip.state() == QProcess::NotRunning; }));
    EXPECT_EQ(QString::fromUtf8(xclip.readAllStandardOutput()), QStringLiteral("#12abef"));
}

TEST(CaptureOverlayX11, AMeasureDragSnapsOntoABarAndReturnCopiesItsSize)
{
    const auto background = backdropWindow(Qt::white, QRect(0, 0, 1920, 1080));
    // Covers x 400 to 619 and y 300 to 359. The drag from (370, 270) to (650, 390) runs 30 points
    // outside it on each side, so the bounds match only if the drag snaps inwards.
    const auto bar = backdropWindow(QColor(255, 149, 0), QRect(400, 300, 220, 60));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("900"), QStringLiteral("700")}));
    LiveOverlays overlays;
    overlays.set->view(0).pasteboard = std::make_shared<ClipboardPasteboard>();
    overlays.present();
    ASSERT_TRUE(waitUntil([&] { return overlays.set->hasKeyboardGrab() && overlays.set->view(0).cursorLocation(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("d")}));
    // The key arrives through the event loop; a drag begun before the mode changes would be an
    // ordinary capture.
    ASSERT_TRUE(waitUntil([&] { return overlays.session->mode == CaptureMode::measure; }));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("370"), QStringLiteral("270"),
                         QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                         QStringLiteral("500"), QStringLiteral("330"), QStringLiteral("mousemove"), QStringLiteral("650"),
                         QStringLiteral("390"), QStringLiteral("mouseup"), QStringLiteral("1")}));
    // Pinned once the snap lands.
    ASSERT_TRUE(waitUntil([&] { return overlays.set->view(0).pins().size() == 1; }));
    EXPECT_EQ(overlays.set->view(0).pins()[0].bounds(), Rect(400, 300, 220, 60));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    // The flash tells that the copy was made; reading the clipboard before it could return older
    // content.
    ASSERT_TRUE(waitUntil([&] { return overlays.set->view(0).flashText().startsWith(QStringLiteral("Copied")); }));
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    ASSERT_TRUE(waitUntil([&] { return xclip.state() == QProcess::NotRunning; }));
    EXPECT_EQ(QString::fromUtf8(xclip.readAllStandardOutput()), QStringLiteral("220 \u00D7 60 pt"));
    EXPECT_EQ(overlays.cancels[0], 0) << "copying a measurement keeps the overlay";
}

TEST(CaptureOverlayX11, ATextClickCopiesTheParagraphUnderIt)
{
    const auto background = backdropWindow(Qt::white, QRect(0, 0, 1920, 1080));
    const ParagraphsWindow paragraphs;
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("900")}));
    // Declared before the recognizer and the overlays that use it, so it is destroyed after them.
    ClipboardPasteboard pasteboard;
    const auto recognizer = std::make_shared<TextRecognizer>(
        std::make_shared<TextEnginePool>(TesseractEngine::factory(TesseractSetup::forLanguages({QStringLiteral("en")})),
                                         2),
        pasteboard);
    LiveOverlays overlays;
    for (std::size_t i = 0; i < overlays.set->size(); ++i) {
        CaptureOverlayView& view = overlays.set->view(i);
        connectTextMode(view, *recognizer);
        // The coordinator lets the overlays go on a cancel.
        view.onCancel = [&overlays] { overlays.set->dismiss(); };
    }
    overlays.present();
    ASSERT_TRUE(waitUntil([&] { return overlays.set->hasKeyboardGrab() && overlays.set->view(0).cursorLocation(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("t")}));
    ASSERT_TRUE(waitUntil([&] { return overlays.session->mode == CaptureMode::text; }));
    // The point has to fall on the second paragraph as ParagraphsWindow lays it out; a change of
    // that layout needs a new point here.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("480"), QStringLiteral("492"),
                         QStringLiteral("click"), QStringLiteral("1")}));
    // The set is empty once onCancel has dismissed it, and LiveOverlays' destructor then calls
    // dismiss() a second time.
    ASSERT_TRUE(waitUntil([&] { return overlays.set->size() == 0; }, 60'000)) << "the overlay is gone";
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    ASSERT_TRUE(waitUntil([&] { return xclip.state() == QProcess::NotRunning; }));
    // Trimmed, so that a line break after the recognized text makes no difference.
    EXPECT_EQ(QString::fromUtf8(xclip.readAllStandardOutput()).trimmed(), QStringLiteral("Copy this second paragraph"));
}

TEST(TwoMonitors, ADragOnTheRightDisplayGivesItsPixelsAndGlobalSourceRect)
{
    if (QGuiApplication::screens().size() < 2)
        GTEST_SKIP() << "needs the two-monitor display (ctest runs this again on one)";
    const PatternOnBothMonitors patterns;
    ASSERT_TRUE(patterns.shown);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("2500"), QStringLiteral("600")}));
    LiveOverlays overlays;
    overlays.present();
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QStringLiteral("2020"), QStringLiteral("50"), QStringLiteral("mousedown"),
                 QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("2120"), QStringLiteral("100"),
                 QStringLiteral("mousemove"), QStringLiteral("2220"), QStringLiteral("150"), QStringLiteral("mouseup"),
                 QStringLiteral("1")}));
    const CaptureResult* result = waitForCapture(overlays);
    ASSERT_TRUE(result);
    // Relative to the right display, which starts at x 1920: the drag from (2020, 50) to (2220,
    // 150) begins at (100, 50) and measures 200 × 100.
    EXPECT_EQ(result->selection, Rect(100, 50, 200, 100));
    // Global, with y counted upwards from the bottom of the 1080-high left display: the drag's
    // lower edge at 150 becomes 1080 - 150 = 930.
    EXPECT_EQ(result->sourceRect, Rect(2020, 930, 200, 100));
    // By the same rule the right display's lower edge is at 1080 - 1024 = 56.
    EXPECT_EQ(result->screen.frame, Rect(1920, 56, 1280, 1024));
    EXPECT_EQ(result->image, overlays.snapshots[1].image.copy(100, 50, 200, 100));
}
