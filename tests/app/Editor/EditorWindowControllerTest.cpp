// The editor window: where the image opens and how it moves and zooms,
// backdrop and outline, closing, and the Space drag on the dimmed area.
#include "app/Editor/EditorBackdropView.h"
#include "app/Editor/EditorGeometry.h"
#include "app/Editor/Palettes/PaletteWindow.h"
#include "tests/app/Editor/EditorWindowFixture.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/PaintedRegion.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <string>

using namespace kelvra;
using namespace kelvra::test;

namespace {

QImage plain(int width, int height) { return ImageBuilder(width, height, grey(120)).toQImage(); }

// Where an image point lies in the window.
QPointF viewPosition(const EditorWindowController& editor, Point point)
{
    const double zoom = editor.state().viewScale();
    return QPointF(editor.origin().x + point.x * zoom, editor.origin().y + point.y * zoom);
}

// The canvas as the window paints it: the image cut to its clip shape.
QImage renderedCanvas(EditorWindowController& editor)
{
    CanvasView& canvas = editor.canvas();
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    canvas.render(painter, canvas.rect());
    return image;
}

// Stripes and a grid, so that a pixel left from an earlier frame shows.
QImage striped(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(60, 120, 180));
    QPainter painter(&image);
    for (int x = 0; x < width; x += 23)
        painter.fillRect(x, 0, 7, height, QColor(230, 200, 40));
    for (int y = 0; y < height; y += 17)
        painter.fillRect(0, y, width, 3, QColor(200, 40, 90));
    return image;
}

// What the window shows now (its backing store), and what it shows once
// painted again whole.
QImage shownOnScreen(EditorWindow& window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
// Painted whole into a picture of its own: a repaint of the window would
// paint none of what its opaque backdrop covers, which Qt leaves as it is.
QImage paintedAfresh(EditorWindow& window)
{
    const qreal ratio = window.devicePixelRatioF();
    QImage picture(window.size() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::black);
    window.render(&picture);
    return picture;
}

// Where two pictures of the window differ: how many pixels, within what;
// empty when they do not.
std::string differences(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size())
        return "sizes differ";
    int count = 0;
    QRect within;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                ++count;
                within |= QRect(x, y, 1, 1);
            }
    if (count == 0)
        return {};
    return QStringLiteral("%1 pixels differ within (%2, %3, %4 x %5)")
        .arg(count)
        .arg(within.x())
        .arg(within.y())
        .arg(within.width())
        .arg(within.height())
        .toStdString();
}

} // namespace

TEST(EditorGeometry, OpeningZoomAndPlace)
{
    const Rect frame(0, 0, 1440, 900);
    const Rect visible(0, 0, 1440, 875);
    struct Row {
        const char* name;
        Rect framed;
        Rect frame;
        Rect visible;
        bool display;
        double zoom;
        std::optional<Point> origin;
    };
    const Row rows[] = {
        // At zoom 1 exactly where it was on the screen.
        {"a display capture that fits", Rect(200, 100, 600, 400), frame, visible, true, 1, Point{0, 0}},
        // The palette's 150 points at the bottom are not free for it.
        {"a display capture over the palette's room", Rect(0, 30, 800, 800), frame, visible, true, 677.0 / 800,
         std::nullopt},
        {"a small window capture is never enlarged", Rect(0, 0, 300, 200), frame, visible, false, 1,
         Point{720 - 150, 49 + 338.5 - 100}},
        {"a wide capture fits its width", Rect(0, 0, 4000, 500), Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), false,
         (1440.0 - 48) / 4000, std::nullopt},
        // 2000 × 40000 pixels at scale 2: 1000 × 20000 points.
        {"a tall capture may fit below the zoom floor", Rect(0, 0, 1000, 20000), frame, Rect(0, 0, 1440, 900), false,
         702.0 / 20000, std::nullopt},
        // No room at all: the smallest zoom, not zero or less.
        {"a tiny screen", Rect(0, 0, 300, 200), Rect(0, 0, 40, 150), Rect(0, 0, 40, 150), false, 0.1, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const EditorGeometry::Fit fit = EditorGeometry::fitToScreen(
            row.framed, EditorGeometry::usableRect(row.frame, row.visible), row.display);
        EXPECT_NEAR(fit.viewScale, row.zoom, 1e-9);
        if (row.origin) {
            EXPECT_DOUBLE_EQ(fit.origin.x, row.origin->x);
            EXPECT_DOUBLE_EQ(fit.origin.y, row.origin->y);
        }
    }
    EXPECT_NEAR(EditorGeometry::fitToScreen(Rect(0, 0, 4000, 500), EditorGeometry::usableRect(frame, visible), false)
                    .viewScale,
                0.348, 1e-12);
    EXPECT_NEAR(EditorGeometry::fitToScreen(Rect(0, 0, 1000, 20000),
                                            EditorGeometry::usableRect(frame, Rect(0, 0, 1440, 900)), false)
                    .viewScale,
                0.035, 0.0002);
}

TEST(EditorGeometry, FramedBoundsAndScreenFrame)
{
    const BackdropStyle backdrop{BackdropFill::ocean, 20, 8, true};
    EXPECT_EQ(EditorGeometry::framedBounds(std::nullopt, Size{300, 200}, std::nullopt), Rect(0, 0, 300, 200));
    EXPECT_EQ(EditorGeometry::framedBounds(Rect(10, 10, 50, 40), Size{300, 200}, backdrop), Rect(-10, -10, 90, 80));
    // Global points, y up: the view's top is the screen frame's top.
    EXPECT_EQ(EditorGeometry::imageScreenFrame(Rect(0, 0, 100, 50), 2, Point{10, 20}, Rect(1440, 0, 1280, 1024)),
              Rect(1450, 1024 - 120, 200, 100));
}

TEST_F(EditorWindowFixture, ADisplayCaptureOpensAtItsPlaceAndAWindowCaptureCentred)
{
    EditorWindowController& display = openEditor(plain(1440, 900), 1, Rect(300, 200, 400, 300));
    EXPECT_TRUE(display.isDisplaySnapshot());
    EXPECT_EQ(display.state().viewScale(), 1);
    EXPECT_EQ(display.containerFrame(), Rect(300, 200, 400, 300));
    EXPECT_EQ(display.imageScreenFrame(), Rect(300, 900 - 500, 400, 300));

    EditorWindowController& window = openEditor(plain(400, 300));
    EXPECT_FALSE(window.isDisplaySnapshot());
    EXPECT_EQ(window.state().viewScale(), 1);
    const Rect usable = window.usableRect();
    // Centred, on whole points (the usable rectangle's middle is 387.5).
    EXPECT_EQ(window.containerFrame(), Rect(std::round(usable.midX() - 200), std::round(usable.midY() - 150), 400, 300));
}

TEST_F(EditorWindowFixture, PanningKeepsSixtyPointsOnScreenAndZoomKeepsThePointUnderThePointer)
{
    EditorWindowController& editor = openEditor(plain(400, 300));
    editor.canvas().controller().onPan(QPointF(5000, 0));
    EXPECT_EQ(editor.containerFrame().minX(), 1440 - 60);
    editor.canvas().controller().onPan(QPointF(-10000, -10000));
    EXPECT_EQ(editor.containerFrame().maxX(), 60);
    EXPECT_EQ(editor.containerFrame().maxY(), 60);

    EditorWindowController& zoomed = openEditor(plain(400, 300));
    const Point anchor{50, 80};
    const QPointF before = viewPosition(zoomed, anchor);
    zoomed.canvas().controller().onMagnify(2, anchor);
    EXPECT_EQ(zoomed.state().viewScale(), 2);
    EXPECT_EQ(viewPosition(zoomed, anchor), before);
    // Shown scaled while the gesture goes on; crisp once it rests 0.15 s.
    EXPECT_TRUE(zoomed.canvas().isQuickZooming());
    clock.advance(0.1);
    zoomed.canvas().controller().onMagnify(1.25, anchor);
    clock.advance(0.1);
    EXPECT_TRUE(zoomed.canvas().isQuickZooming());
    clock.advance(0.06);
    EXPECT_FALSE(zoomed.canvas().isQuickZooming());
    zoomed.setZoom(2);

    for (int i = 0; i < 40; ++i)
        zoomed.setZoom(zoomed.state().viewScale() * 1.25);
    EXPECT_EQ(zoomed.state().viewScale(), 8);
    // The container is 3200 × 2400 points now; the canvas covers only what
    // of it is on the screen, and still finds the image point under the
    // pointer.
    EXPECT_EQ(zoomed.containerFrame().width(), 3200);
    const QRect canvas = zoomed.canvas().geometry();
    EXPECT_TRUE(zoomed.backdrop().rect().contains(canvas));
    const QPointF under = viewPosition(zoomed, anchor);
    const Point found = zoomed.canvas().imagePoint(under - QPointF(canvas.topLeft()));
    EXPECT_NEAR(found.x, anchor.x, 0.2);
    EXPECT_NEAR(found.y, anchor.y, 0.2);
    for (int i = 0; i < 60; ++i)
        zoomed.setZoom(zoomed.state().viewScale() * 0.8);
    EXPECT_EQ(zoomed.state().viewScale(), 0.1);
}

TEST_F(EditorWindowFixture, CroppingADisplayCaptureHappensInPlaceAndLeavingRefits)
{
    EditorWindowController& editor = openEditor(plain(1440, 900), 1, Rect(300, 200, 400, 300));
    editor.setZoom(2);
    editor.state().setTool(ToolKind::crop);
    settle();
    EXPECT_EQ(editor.state().viewScale(), 1);
    EXPECT_EQ(editor.origin(), (Point{0, 0}));
    EXPECT_EQ(editor.containerFrame(), Rect(0, 0, 1440, 900));

    AnnotationDocument cropped = editor.state().document();
    cropped.crop = Rect(0, 0, 1400, 880);
    editor.state().push(cropped);
    editor.state().setTool(ToolKind::select);
    settle();
    // The new crop no longer fits the free area: scaled down and centred.
    EXPECT_NEAR(editor.state().viewScale(), 677.0 / 880, 1e-9);
    const Rect usable = editor.usableRect();
    EXPECT_NEAR(editor.containerFrame().midX(), usable.midX(), 1);
    EXPECT_NEAR(editor.containerFrame().midY(), usable.midY(), 1);
}

TEST_F(EditorWindowFixture, CroppingAWindowCaptureKeepsTheZoomAndShowsTheWholeImage)
{
    EditorWindowController& editor = openEditor(plain(400, 300));
    editor.setZoom(2);
    editor.state().setTool(ToolKind::crop);
    settle();
    EXPECT_EQ(editor.state().viewScale(), 2);
    EXPECT_EQ(editor.containerFrame().width(), 800);
}

TEST_F(EditorWindowFixture, TheBackdropRefitsAndRoundsOnlyWhatHasNoOutline)
{
    // A window capture: the display picture with its outline.
    const ShapeMask outline = *ShapeMask::roundedRect(400, 300, 12);
    EditorWindowController& editor = openEditor(plain(1440, 900), 1, Rect(300, 200, 400, 300), outline);
    EXPECT_TRUE(editor.isShapeMasked());
    // Cut all round each corner, not only at its very edge.
    const QImage outlined = renderedCanvas(editor);
    for (const QPoint corner : {QPoint(0, 0), QPoint(2, 2), QPoint(397, 297)})
        EXPECT_EQ(qAlpha(outlined.pixel(corner)), 0) << corner.x();
    EXPECT_EQ(qAlpha(outlined.pixel(12, 2)), 255);

    editor.state().setBackdrop(BackdropStyle{BackdropFill::ocean, 48, 10, true});
    settle();
    EXPECT_EQ(editor.framedBounds(), Rect(252, 152, 496, 396));
    ASSERT_TRUE(editor.backdrop().look().frame);
    EXPECT_EQ(editor.backdrop().look().frame->rect, QRectF(252, 152, 496, 396));
    // The outline stays; the backdrop's corners do not apply.
    EXPECT_TRUE(editor.isShapeMasked());
    ASSERT_TRUE(editor.backdrop().look().shadow);
    EXPECT_EQ(editor.backdrop().look().shadow->shadow.blur, 14);

    AnnotationDocument cropped = editor.state().document();
    cropped.crop = Rect(300, 200, 200, 100);
    editor.state().push(cropped);
    settle();
    EXPECT_FALSE(editor.isShapeMasked());
    EXPECT_EQ(editor.backdrop().look().shadow->radius, 10);
    // The image itself is cut to the backdrop's corners.
    const QImage shown = renderedCanvas(editor);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(100, 50)), 255);

    editor.state().setBackdrop(std::nullopt);
    settle();
    EXPECT_FALSE(editor.backdrop().look().frame);
    EXPECT_EQ(editor.backdrop().look().shadow->shadow.blur, 24);
    EXPECT_EQ(editor.containerFrame(), Rect(300, 200, 200, 100));
}

TEST_F(EditorWindowFixture, ClosingTwiceClosesOnceWithOneMessage)
{
    EditorWindowController& editor = openEditor(plain(400, 300));
    int closed = 0;
    editor.onClose = [&] { ++closed; };
    editor.present();
    editor.close(QStringLiteral("Copied to clipboard"), Lucide::clipboardCheck);
    editor.close(QStringLiteral("Copied to clipboard"), Lucide::clipboardCheck);
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("Copied to clipboard"));
    EXPECT_TRUE(editor.isClosed());
}

TEST_F(EditorWindowFixture, TheDimmedAreaPansOnlyWithSpaceHeld)
{
    EditorWindowController& editor = openEditor(plain(400, 300));
    EditorBackdropView& backdrop = editor.backdrop();
    const Point before = editor.origin();
    const auto mouse = [&](QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, backdrop.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&backdrop, &event);
    };
    mouse(QEvent::MouseButtonPress, QPointF(20, 20));
    mouse(QEvent::MouseMove, QPointF(60, 50));
    mouse(QEvent::MouseButtonRelease, QPointF(60, 50));
    EXPECT_EQ(editor.origin(), before);
    EXPECT_EQ(editor.state().undoStack().canUndo(), false);

    editor.canvas().controller().setSpaceDown(true);
    mouse(QEvent::MouseButtonPress, QPointF(20, 20));
    mouse(QEvent::MouseMove, QPointF(60, 50));
    mouse(QEvent::MouseButtonRelease, QPointF(60, 50));
    EXPECT_EQ(editor.origin(), (Point{before.x + 40, before.y + 30}));
    EXPECT_FALSE(backdrop.isForwardingDrag());

    // The wheel over the dimmed area zooms as over the image.
    editor.canvas().controller().setSpaceDown(false);
    QWheelEvent wheel(QPointF(20, 20), backdrop.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&backdrop, &wheel);
    EXPECT_NEAR(editor.state().viewScale(), 1.1, 1e-9);
}

// The picture follows a Space drag step by step, as far as the pointer went,
// although each step moves the canvas under the pointer: a drag on the
// picture and one on the dimmed area around it.
TEST_F(EditorWindowFixture, ASpaceDragPansAsFarAsThePointerGoesWhileTheCanvasMoves)
{
    for (const bool onThePicture : {true, false}) {
        SCOPED_TRACE(onThePicture ? "on the picture" : "on the dimmed area");
        EditorWindowController& editor = openEditor(plain(400, 300));
        CanvasView& canvas = editor.canvas();
        EditorBackdropView& backdrop = editor.backdrop();
        const Point before = editor.origin();
        const QRect shown = canvas.geometry();
        // The pointer's way in the window's points; each event says where
        // it is within the widget that takes it, as Qt does.
        const QPointF start = onThePicture ? QPointF(shown.center()) : QPointF(shown.topLeft()) - QPointF(20, 20);
        const auto mouse = [&](QEvent::Type type, QPointF at) {
            QWidget& target = onThePicture ? static_cast<QWidget&>(canvas) : static_cast<QWidget&>(backdrop);
            QMouseEvent event(type, target.mapFrom(&backdrop, at), at, backdrop.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&target, &event);
        };
        canvas.controller().setSpaceDown(true);
        mouse(QEvent::MouseButtonPress, start);
        for (int step = 1; step <= 3; ++step)
            mouse(QEvent::MouseMove, start + QPointF(-20, -10) * step);
        mouse(QEvent::MouseButtonRelease, start + QPointF(-60, -30));
        EXPECT_EQ(editor.origin(), (Point{before.x - 60, before.y - 30}));
        EXPECT_EQ(canvas.geometry(), shown.translated(-60, -30)) << "the canvas moved with it";
    }
}

// The window repaints only what a change uncovers or touches: after every
// step what it shows is what painting it whole shows.
TEST_F(EditorWindowFixture, WhatEachRepaintLeavesIsWhatAWholeRepaintShows)
{
    const auto pan = [](QPointF delta) {
        return [delta](EditorWindowController& editor) { editor.canvas().controller().onPan(delta); };
    };
    const auto wheelZoom = [](double factor) {
        return [factor](EditorWindowController& editor) {
            editor.canvas().controller().onMagnify(factor, editor.state().visibleRect().center());
        };
    };
    const auto zoom = [](double factor) {
        return [factor](EditorWindowController& editor) { editor.setZoom(editor.state().viewScale() * factor); };
    };
    const std::vector<std::function<void(EditorWindowController&)>> steps = {
        pan({40, 0}),      pan({-13, 27}),   pan({-3000, 0}),  pan({3100, -40}), wheelZoom(1.25),
        wheelZoom(1.25),   wheelZoom(0.8),   wheelZoom(0.64),  pan({25, 31}),    zoom(1.6),
        pan({-200, -150}), zoom(0.5),        pan({0.5, 0.25}),
    };
    struct Look {
        const char* name;
        std::optional<Rect> selection;
        std::optional<ShapeMask> outline;
        std::optional<BackdropStyle> backdrop;
    };
    const Look looks[] = {
        {"a display capture", Rect(300, 200, 500, 300), std::nullopt, std::nullopt},
        {"a window with its outline", Rect(300, 200, 500, 300), ShapeMask::roundedRect(500, 300, 24), std::nullopt},
        {"an outline on a backdrop", Rect(300, 200, 500, 300), ShapeMask::roundedRect(500, 300, 24),
         BackdropStyle{BackdropFill::ocean, 48, 10, true}},
        {"rounded corners on a backdrop", std::nullopt, std::nullopt,
         BackdropStyle{BackdropFill::sunset, 40, 16, true}},
    };
    for (const Look& look : looks) {
        EditorWindowController& editor = openEditor(striped(1200, 800), 1, look.selection, look.outline);
        if (look.backdrop)
            editor.state().setBackdrop(look.backdrop);
        settle();
        editor.present();
        settle();
        for (std::size_t step = 0; step < steps.size(); ++step) {
            steps[step](editor);
            settle();
            const QImage shown = shownOnScreen(editor.window());
            ASSERT_EQ(differences(shown, paintedAfresh(editor.window())), "") << look.name << ", step " << step;
        }
        clock.advance(1);
        settle();
        EXPECT_FALSE(editor.canvas().isQuickZooming());
        const QImage shown = shownOnScreen(editor.window());
        EXPECT_EQ(differences(shown, paintedAfresh(editor.window())), "") << look.name << ", at rest";
        editor.close();
    }
}

namespace {

std::int64_t area(const QRegion& region)
{
    std::int64_t sum = 0;
    for (const QRect& rect : region)
        sum += std::int64_t(rect.width()) * rect.height();
    return sum;
}

} // namespace

// A pan moves the image's pixels under the palette, whose shadow reaches
// over the image's edge, and paints the image again only where the palette
// lay over it or what the pan uncovers: whether the palette follows the
// image, stays where the user put it across the image's edge, turns to the
// other side at the screen's edge, or lies over an image zoomed past the
// screen, what each step leaves is what painting it whole shows, and the
// palette keeps its shape.
TEST_F(EditorWindowFixture, PansUnderThePaletteLeaveWhatAWholeRepaintShows)
{
    enum class Palette { follows, heldAcrossTheEdge, turnsAtTheScreensEdge, overTheZoomedImage };
    struct Case {
        const char* name;
        Palette palette;
        std::vector<QPointF> pans;
    };
    const Case cases[] = {
        {"following the image", Palette::follows, {{40, 0}, {-25, 10}, {0, -30}, {7, 7}, {-40, 0}}},
        {"held across the image's edge", Palette::heldAcrossTheEdge, {{40, 0}, {-25, 10}, {0, -30}, {7, 7}, {0, 45}}},
        {"turning at the screen's edge", Palette::turnsAtTheScreensEdge,
         {{0, 60}, {0, 60}, {0, 60}, {0, 60}, {30, 60}, {0, -60}}},
        {"over the image zoomed past the screen", Palette::overTheZoomedImage,
         {{40, 0}, {-25, 10}, {0, -30}, {7, 7}, {0, 45}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EditorWindowController& editor = openEditor(striped(700, 380));
        editor.present();
        settle();
        if (row.palette == Palette::overTheZoomedImage) {
            editor.setZoom(3);
            settle();
            ASSERT_EQ(editor.canvas().geometry(), editor.backdrop().rect());
        }
        PaletteWindow& palette = *editor.palette();
        CanvasView& canvas = editor.canvas();
        const auto paletteShape = [&] { return palette.mask().translated(palette.pos()); };
        ASSERT_TRUE(paletteShape().intersects(canvas.geometry())) << "the palette's shadow lies over the image";
        if (row.palette == Palette::heldAcrossTheEdge) {
            // Dragged by its clear padding to lie half on the image.
            const QPoint grip(4, 4);
            const QPoint to(canvas.geometry().center().x() - palette.width() / 2,
                            canvas.geometry().bottom() - palette.QWidget::height() / 2);
            const auto mouse = [&](QEvent::Type type, QPoint at) {
                QMouseEvent event(type, QPointF(at - palette.pos()), QPointF(editor.window().mapToGlobal(at)),
                                  Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                  Qt::NoModifier);
                QCoreApplication::sendEvent(&palette, &event);
            };
            mouse(QEvent::MouseButtonPress, palette.pos() + grip);
            mouse(QEvent::MouseMove, to + grip);
            mouse(QEvent::MouseButtonRelease, to + grip);
            settle();
            ASSERT_TRUE(palette.userMoved());
            ASSERT_EQ(palette.pos(), to);
        }
        const QRegion shape = palette.mask();
        bool turned = false;
        for (std::size_t step = 0; step < row.pans.size(); ++step) {
            SCOPED_TRACE(step);
            const bool wasUp = palette.opensUp();
            const QRect before = canvas.geometry();
            const QRegion under = paletteShape();
            QRegion painted;
            {
                PaintedRegion canvasPaints(canvas);
                editor.canvas().controller().onPan(row.pans[step]);
                settle();
                painted = canvasPaints.region;
            }
            turned = turned || palette.opensUp() != wasUp;
            const QImage shown = shownOnScreen(editor.window());
            ASSERT_EQ(differences(shown, paintedAfresh(editor.window())), "");
            if (row.palette == Palette::overTheZoomedImage) {
                // What the pan uncovered and the rows under the palette, not
                // the whole image.
                EXPECT_LT(area(painted), area(canvas.rect()) / 4);
            } else if (canvas.size() == before.size() && row.palette != Palette::turnsAtTheScreensEdge) {
                // At most what the palette lay over, where it was and where it is.
                const QPoint moved = canvas.pos() - before.topLeft();
                const QRegion allowed = (under.translated(moved) | under | paletteShape()).translated(-canvas.pos());
                EXPECT_EQ(area(painted - allowed), 0);
                EXPECT_EQ(palette.mask(), shape);
            }
        }
        EXPECT_EQ(turned, row.palette == Palette::turnsAtTheScreensEdge);
        editor.close();
    }
}
