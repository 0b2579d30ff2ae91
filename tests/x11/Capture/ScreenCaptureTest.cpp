// Reads the real X display: the window list, display snapshots, the pointer
// and window outlines, against windows this test shows.
#include "app/App/PlatformServices.h"
#include "core/Capture/WindowInfo.h"
#include "platform/Capture/X11ScreenCapturer.h"
#include "platform/Capture/X11WindowShapeService.h"
#include "tests/x11/Capture/ScreenTestSupport.h"
#include "tests/x11/Support/OtherClient.h"
#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The layout is read anew on each call, and one that can't be read becomes an empty layout, so the
// outline checks fail on their own assertions.
DisplayLayout layoutNow() { return services().displays->currentLayout().value_or(DisplayLayout()); }

// Finds the window by its X id in a freshly copied list, since titles are not unique here: every
// test may show a window with the same one. An empty result means the list does not hold the
// window now, which the hiding test waits for.
std::optional<WindowInfo> listedWindow(const QWidget& window)
{
    for (const WindowInfo& info : WindowInfo::parse(services().windowList->copyWindowInfo()))
        if (info.id == std::int64_t(window.winId()))
            return info;
    return std::nullopt;
}

// True once every pixel of the window's inside, in the snapshot, has the
// colour. Pixels are points times the snapshot's scale.
bool showsColour(const DisplaySnapshot& snapshot, const QRect& pointRect, QColor colour)
{
    // The rectangle is scaled from the snapshot's corner with no screen offset taken off, so it
    // must be given in points of a screen that starts at Qt's origin. At scale 2, 120 x 80 points
    // at (150, 100) become 240 x 160 pixels at (300, 200).
    const QRect pixels(QPoint(int(pointRect.x() * snapshot.scale), int(pointRect.y() * snapshot.scale)),
                       QSize(int(pointRect.width() * snapshot.scale), int(pointRect.height() * snapshot.scale)));
    // QRect's bottom and right are the last row and column inside it, hence <=. An empty rectangle
    // has no pixel to differ and counts as showing the colour.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (snapshot.image.pixel(x, y) != colour.rgb())
                return false;
    return true;
}

// Shows a window of one colour and waits until the window manager framed it
// (unless it is frameless) and its colour shows inside the margin.
std::unique_ptr<QWidget> showSettledWindow(const ScreenSnapshotService& service, QColor colour, QRect geometry,
                                           Qt::WindowFlags flags = {}, const QBitmap& mask = {}, int margin = 0)
{
    auto window = showFilledWindow(colour, geometry, flags);
    // The mask is set before the wait below, so the snapshot that ends the wait was taken after
    // the shape was asked for.
    if (!mask.isNull())
        window->setMask(mask);
    // A frameless window gets no title bar, so waiting for its frame to differ from its inside
    // would run until the timeout.
    const bool framed = !flags.testFlag(Qt::FramelessWindowHint);
    const bool shown = waitUntil([&] {
        // Until the window manager has put its frame on, both rectangles are equal. Going on
        // sooner would let a caller compare the window list with a frame that is about to change.
        if (framed && window->frameGeometry() == window->geometry())
            return false;
        const auto snapshot = primarySnapshot(snapshotNow(service, false));
        // A failed snapshot counts as not shown yet and is tried again. The margin keeps cut
        // corners out of the check: 200 x 150 with a margin of 24 leaves 152 x 102 to compare.
        return snapshot &&
               showsColour(*snapshot, window->geometry().adjusted(margin, margin, -margin, -margin), colour);
    });
    // This failure does not stop the test, and the window is returned all the same, so callers can
    // use the pointer without checking it.
    if (!shown)
        ADD_FAILURE() << "the window never showed";
    return window;
}

} // namespace

TEST(ScreenCaptureX11, AccessIsGrantedWhereTheRootCanBeRead)
{
    EXPECT_TRUE(services().captureAccess->preflight());
    EXPECT_TRUE(services().captureAccess->request());
}

TEST(ScreenCaptureX11, WindowOfKnownColourIsListedAndGrabbedExactly)
{
    const QColor colour(0x33, 0x66, 0xcc);
    const ScreenSnapshotService service = services().snapshotService();
    const auto window = showSettledWindow(service, colour, QRect(300, 200, 240, 160));

    const auto listed = listedWindow(*window);
    ASSERT_TRUE(listed);
    // The primary screen sits at Qt's origin, so window-list points are Qt's.
    EXPECT_EQ(listed->bounds, Rect::fromQRectF(window->frameGeometry()));
    EXPECT_GT(listed->bounds.height(), 160) << "the bounds include the title bar";
    EXPECT_EQ(listed->title, QStringLiteral("Kelvra test window"));
    EXPECT_EQ(listed->ownerPID, std::int32_t(QCoreApplication::applicationPid()));
    EXPECT_EQ(listed->layer, 0);
    EXPECT_EQ(listed->alpha, 1.0);
    const auto windows = WindowInfo::parse(services().windowList->copyWindowInfo());
    // (420, 280) is the middle of the 240 x 160 window asked for at (300, 200). Any other
    // candidate listed in front of it there would be found first and give a different id.
    const auto front = WindowInfo::topmost(Point{420, 280}, WindowInfo::captureCandidates(windows, -1, 20, 4));
    ASSERT_TRUE(front);
    EXPECT_EQ(front->id, listed->id) << "the list runs front to back";

    const auto shared = primarySnapshot(snapshotNow(service, false));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->image.format(), QImage::Format_ARGB32_Premultiplied);
    // Points and pixels can be compared directly here because the scale is 1, as checked next.
    EXPECT_EQ(shared->image.size(), QGuiApplication::primaryScreen()->geometry().size());
    EXPECT_EQ(shared->scale, 1.0);
    EXPECT_TRUE(showsColour(*shared, window->geometry(), colour));
    // The format carries alpha, so a pixel whose top byte was left at zero would be see-through
    // even with the right colour.
    EXPECT_TRUE(shared->image.pixelColor(0, 0).alpha() == 255);

    // Plain GetImage reads the same pixels as shared memory.
    const ScreenSnapshotService getImage(
        std::make_shared<X11ScreenCapturer>(services().displays, X11ScreenCapturer::Transfer::getImageOnly),
        services().screenForDisplay);
    // Both pictures must be of the same screen, so nothing is moved or shown between the two
    // snapshots.
    const auto plain = primarySnapshot(snapshotNow(getImage, false));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->image, shared->image);
}

// The real pointer, read from the X server when asked: kept beside the
// picture, never drawn into it (the overlay shows and reads the screen
// beneath it; only a captured picture gets it).
TEST(ScreenCaptureX11, ThePointerIsKeptBesideThePictureOnlyWhenAsked)
{
    const QColor colour(0x20, 0xa0, 0x60);
    const ScreenSnapshotService service = services().snapshotService();
    const auto window = showSettledWindow(service, colour, QRect(700, 300, 200, 200));
    const QPoint pointer(800, 400);
    QCursor::setPos(pointer);
    // The X server moves the pointer in its own time, so the snapshots wait until Qt reads the new
    // position back.
    ASSERT_TRUE(waitUntil([&] { return QCursor::pos() == pointer; }));

    // The square spans 760 to 840 across and 360 to 440 down, 60 points inside the window asked
    // for on each side. A pointer drawn into the picture would break the single colour.
    const QRect around(pointer - QPoint(40, 40), QSize(80, 80));
    const auto plain = primarySnapshot(snapshotNow(service, false));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(showsColour(*plain, around, colour));
    EXPECT_FALSE(plain->pointer.has_value()) << "no pointer without asking";

    const auto withPointer = primarySnapshot(snapshotNow(service, true));
    ASSERT_TRUE(withPointer);
    EXPECT_TRUE(showsColour(*withPointer, around, colour)) << "the picture is the screen beneath the pointer";
    ASSERT_TRUE(withPointer->pointer.has_value());
    // The position is the point the pointer marks, as QCursor reports it, rather than the corner
    // of its picture.
    EXPECT_EQ(withPointer->pointer->position.x, pointer.x());
    EXPECT_EQ(withPointer->pointer->position.y, pointer.y());
    EXPECT_FALSE(withPointer->pointer->image.isNull()) << "with its picture";
}

TEST(ScreenCaptureX11, RoundedWindowShapeGivesMatchingCornerRadii)
{
    const QColor colour(0xc0, 0x40, 0x40);
    const QSize size(200, 150);
    constexpr double radius = 24;
    const QBitmap shape = roundedShape(size, int(radius));
    const ScreenSnapshotService service = services().snapshotService();
    // Without a frame the outline is the mask's alone; a title bar would add to the height and to
    // the top corners.
    const auto window =
        showSettledWindow(service, colour, QRect(QPoint(400, 500), size), Qt::FramelessWindowHint, shape, int(radius));

    const auto outline = X11WindowShapeService::outline(std::int64_t(window->winId()), 1, layoutNow());
    ASSERT_TRUE(outline);
    const ShapeMask* mask = &outline->mask;
    EXPECT_EQ(mask->width(), 200);
    EXPECT_EQ(mask->height(), 150);
    // The corner pixel lies outside the arc and the middle one inside it, so a mask that is all
    // solid or all empty fails before the radii are measured.
    EXPECT_EQ(mask->at(0, 0), 0);
    EXPECT_EQ(mask->at(100, 75), 255);
    const CornerRadii radii = mask->cornerRadii();
    for (double r : {radii.topLeft, radii.topRight, radii.bottomLeft, radii.bottomRight})
        EXPECT_NEAR(r, radius, 1.5);

    // Asked off the main thread at scale 2: twice the pixels, twice the radii.
    QObject receiver;
    // The outer optional tells whether the answer has come, the inner one whether there is an
    // outline. With a single optional, waiting could not tell "not yet" from "none".
    std::optional<std::optional<WindowOutline>> twice;
    services().windowShapes->mask(std::int64_t(window->winId()), 2, &receiver,
                                  [&](std::optional<WindowOutline> result) { twice = std::move(result); });
    ASSERT_TRUE(waitUntil([&] { return twice.has_value(); }));
    ASSERT_TRUE(*twice);
    EXPECT_EQ((*twice)->mask.width(), 400);
    EXPECT_EQ((*twice)->mask.height(), 300);
    // The allowed error doubles with the scale, from 1.5 to 3.
    EXPECT_NEAR((*twice)->mask.cornerRadii().topLeft, 2 * radius, 3);
}

TEST(ScreenCaptureX11, SquareWindowGivesAnOpaqueMaskAndAWindowOffScreenNone)
{
    const QColor colour(0x80, 0x80, 0x20);
    const ScreenSnapshotService service = services().snapshotService();
    const auto window = showSettledWindow(service, colour, QRect(1200, 600, 220, 140));
    const auto listed = listedWindow(*window);
    ASSERT_TRUE(listed);

    const auto outline = X11WindowShapeService::outline(listed->id, 1, layoutNow());
    ASSERT_TRUE(outline);
    const ShapeMask* mask = &outline->mask;
    // The listed bounds take in the title bar, so the mask must cover the frame as well as the
    // window's inside.
    EXPECT_EQ(mask->width(), std::int64_t(listed->bounds.width()));
    EXPECT_EQ(mask->height(), std::int64_t(listed->bounds.height()));
    EXPECT_TRUE(mask->isOpaque());

    window->hide();
    // Hiding takes effect in the X server later, so the outline is asked for only once the list
    // has dropped the window. The id comes from the entry copied earlier.
    ASSERT_TRUE(waitUntil([&] { return !listedWindow(*window); }));
    EXPECT_FALSE(X11WindowShapeService::outline(listed->id, 1, layoutNow())) << "no longer on screen";
    EXPECT_FALSE(X11WindowShapeService::outline(0x7ffffff0, 1, layoutNow())) << "no such window";
}

TEST(ScreenCaptureX11, AWindowOfAnyClaimedSizeGetsAMaskNoLargerThanTheDisplays)
{
    // A client may map a window of 32000 x 32000 pixels and claim a frame of
    // 20000 more on each side; its mask once took gigabytes.
    const QRect root = QGuiApplication::primaryScreen()->virtualGeometry();
    constexpr std::int64_t margin = 256;
    // The largest mask allowed is the displays' area with the margin on every side. For a 1920 x
    // 1080 root that is 2432 x 1592, about 3.9 million pixels, against 1024 million for the bare
    // window.
    const std::int64_t shownArea = (root.width() + 2 * margin) * (root.height() + 2 * margin);
    test::OtherClient client;
    ASSERT_TRUE(client.connected());
    for (const std::uint32_t frame : {0u, 20000u}) {
        SCOPED_TRACE(frame);
        const xcb_window_t id = client.mapWindow(-100, -100, 32000, 32000, frame);
        const auto outline = X11WindowShapeService::outline(id, 1, layoutNow());
        ASSERT_TRUE(outline);
        // The frame is added on both sides: 32000 without one, 72000 with 20000. The cap of 32000
        // changes neither case.
        const std::int64_t side = 32000 + 2 * std::int64_t(std::min(frame, 32000u));
        EXPECT_EQ(outline->windowWidth, side) << "the mask still knows the window it belongs to";
        EXPECT_EQ(outline->windowHeight, side);
        EXPECT_LE(outline->mask.width() * outline->mask.height(), shownArea);
        // Where the displays are, the mask is the window's: solid.
        const std::int64_t left = 100 + std::int64_t(std::min(frame, 32000u));
        // The window starts 100 pixels left of and above the root, so the root begins at 100
        // within it, or at 20100 with the frame. The mask starts a margin before that, but never
        // before the window: at 0 and at 19844.
        const std::int64_t start = std::max<std::int64_t>(left - margin, 0);
        EXPECT_EQ(outline->origin, (PixelPoint{start, start}));
        // The crop is given in the whole window's pixels, not the mask's, so the outline has to
        // take its origin into account.
        const auto shown = outline->cropped(PixelRect{left, left, root.width(), root.height()});
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->width(), root.width());
        EXPECT_TRUE(shown->isOpaque());
    }
}

// Qt fixes the scale when the application starts, so the scale-2 case runs
// this test again in a process of its own.
TEST(ScreenCaptureX11, SnapshotAtScaleTwoIsTwiceThePointSize)
{
    // The first run only starts the second process and returns; that process passes this check and
    // runs the rest. The name handed over must stay the same as this test's.
    if (!runsAtScaleTwo()) {
        runThisTestAtScaleTwo("ScreenCaptureX11.SnapshotAtScaleTwoIsTwiceThePointSize");
        return;
    }

    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    const QColor colour(0x60, 0x30, 0x90);
    const ScreenSnapshotService service = services().snapshotService();
    const auto window = showSettledWindow(service, colour, QRect(150, 100, 120, 80));

    const auto snapshot = primarySnapshot(snapshotNow(service, false));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->scale, 2.0);
    // The screen's frame is in points and the image in pixels, so the two differ by the scale.
    EXPECT_EQ(snapshot->image.width(), 2 * snapshot->screen.frame.width());
    EXPECT_EQ(snapshot->image.height(), 2 * snapshot->screen.frame.height());

    const auto listed = listedWindow(*window);
    ASSERT_TRUE(listed);
    const Rect expected = Rect::fromQRectF(window->frameGeometry());
    // An odd pixel position halves to a half point, such as 301 to 150.5, while Qt's geometry is
    // in whole points, so the bounds may differ by up to one.
    EXPECT_NEAR(listed->bounds.minX(), expected.minX(), 1);
    EXPECT_NEAR(listed->bounds.minY(), expected.minY(), 1);
    EXPECT_NEAR(listed->bounds.width(), expected.width(), 1);
    EXPECT_NEAR(listed->bounds.height(), expected.height(), 1);
    const auto outline = X11WindowShapeService::outline(listed->id, 2, layoutNow());
    ASSERT_TRUE(outline);
    // Rounding turns a width in half points back into whole pixels: 120.5 points are 241.
    EXPECT_EQ(outline->mask.width(), std::int64_t(std::round(listed->bounds.width() * 2)));
}
