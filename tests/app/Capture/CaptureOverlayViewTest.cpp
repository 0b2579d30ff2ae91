/*
 * Moves a pointer over made-up windows, switches modes and steps a fake clock, then checks the
 * highlight, the hole in the dim, the badge, the crosshair, the toast and the loupe texts. The
 * tests build an Overlay, which puts settings, a session, a snapshot and a scripted outline source
 * around one view. A hover picks the window under the point, asks the provider for its outline and
 * passes the result on to the dim and the badge. A mode change reaches the view through the
 * session's notify. Tests of animations or timers create the FakeClock before the overlay and
 * advance it in seconds.
 */
#include "app/Capture/CaptureOverlayView.h"

#include "app/Capture/CaptureOverlayWindow.h"
#include "app/Support/Scheduler.h"
#include "core/Color/ColorFormatter.h"
#include "platform/Capture/FakeWindowList.h"
#include "platform/Capture/FakeWindowShapeService.h"
#include "tests/app/Capture/OverlayTestSupport.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QPointer>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The owner process id is fixed at 42, so two windows differ by id, owner name, title and bounds
// alone. Bounds are measured from the top left with y growing downwards, which on an overlay at
// the primary's top left matches the hover points.
WindowInfo window(std::int64_t id, const QString& owner, const QString& title, const Rect& bounds)
{
    WindowInfo info;
    info.id = id;
    info.ownerPID = 42;
    info.ownerName = owner;
    info.title = title;
    info.bounds = bounds;
    return info;
}

// Outlines answered when the test says: at once, later, or never.
struct ScriptedShapes {
    // With whenTold the completion waits in held until answerAll; with never it is dropped after
    // the request is recorded, so that outline stays pending for good.
    enum class Answer { atOnce, whenTold, never };
    Answer answer = Answer::atOnce;
    // An id with no entry here still gets an answer: an empty optional, which is different from no
    // answer at all.
    std::map<std::int64_t, ShapeMask> outlines;
    // Ids in the order they were asked for, repeats included, so a test can show that a window was
    // not asked for twice.
    std::vector<std::int64_t> requests;
    std::vector<std::function<void()>> held;

    CaptureOverlayView::ShapeProvider provider()
    {
        // The lambda keeps a pointer to this object, so it must stay where it is while the view
        // can call it. The scale and the receiver are ignored: nothing here drops an answer whose
        // view has gone, so answerAll belongs inside the overlay's lifetime.
        return [this](std::int64_t id, double, QObject*, std::function<void(std::optional<WindowOutline>)> completion) {
            requests.push_back(id);
            std::optional<WindowOutline> outline;
            // The outline is looked up when the request comes, not when it is answered, so a test
            // has to fill outlines before the first hover over that window.
            if (const auto found = outlines.find(id); found != outlines.end())
                outline = found->second;
            if (answer == Answer::atOnce)
                completion(outline);
            else if (answer == Answer::whenTold)
                held.push_back([completion, outline] { completion(outline); });
        };
    }
    void answerAll()
    {
        // The list is taken out before the loop, so a completion that leads to a new request can
        // append to held without disturbing the iteration. Such a new request waits for the next
        // answerAll.
        auto answers = std::move(held);
        held.clear();
        for (auto& a : answers)
            a();
    }
};

// One overlay over a 1000 × 700 display at the top left of the primary
// screen, shown as the coordinator shows it.
struct Overlay {
    // The window list is taken in its given order, and the tests list the front window first. The
    // scale is device pixels per point, so at scale 2 the default frame has 2000 × 1400 pixels.
    explicit Overlay(std::vector<WindowInfo> windows = {}, double scale = 1, Rect frame = topLeftFrame(1000, 700))
        : snapshot(makeSnapshot(frame, scale)),
          view(new CaptureOverlayView(snapshot, std::move(windows), *settings, session)), container(snapshot, view)
    {
        // Installed before any hover, so that the first window hovered is already asked for
        // through the script.
        view->shapeProvider = shapes.provider();
        view->dim().onGlide = [this](const DimView::HoleShape&, const DimView::HoleShape&) { ++glides; };
        container.show();
    }

    // Members are built in this order, not in that of the initializer list. The settings, session
    // and snapshot have to come before the view that is built from them, and the container after
    // the view. Destruction runs backwards, so the container goes while the settings and the
    // script still exist.
    std::unique_ptr<SettingsStore> settings = makeSettings();
    std::shared_ptr<CaptureSession> session = std::make_shared<CaptureSession>(CaptureMode::capture);
    ScriptedShapes shapes;
    DisplaySnapshot snapshot;
    CaptureOverlayView* view;
    CaptureOverlayContainer container;
    int glides = 0;
};

// The optional is dereferenced without a check, so the size and radius must be ones roundedRect
// accepts.
ShapeMask roundedMask(int width, int height, double radius) { return *ShapeMask::roundedRect(width, height, radius); }

} // namespace

TEST(CaptureOverlayView, HoverFindsTheFrontWindowAndTheHighlightFollowsTheMode)
{
    Overlay overlay(
        {window(1, "Mail", "Inbox", Rect(100, 100, 400, 300)), window(2, "Notes", "", Rect(50, 50, 800, 600))});
    CaptureOverlayView& view = *overlay.view;
    // (150, 150) lies in both windows, and the one listed first wins. (60, 60) lies in the second
    // alone, and (900, 680) is past its far corner at (850, 650).
    view.updateHover(Point{150, 150});
    ASSERT_TRUE(view.hoveredWindow());
    EXPECT_EQ(view.hoveredWindow()->id, 1);
    EXPECT_EQ(view.highlight(), Rect(100, 100, 400, 300));
    EXPECT_EQ(view.dim().hole(), Rect(100, 100, 400, 300));
    EXPECT_TRUE(view.dim().isLifted());
    view.updateHover(Point{60, 60});
    EXPECT_EQ(view.hoveredWindow()->id, 2);
    view.updateHover(Point{900, 680});
    EXPECT_FALSE(view.hoveredWindow());
    EXPECT_FALSE(view.highlight());
    EXPECT_TRUE(view.hoveredWindowTitle().isEmpty());

    // Each round hovers in capture mode first, so there is a highlight to lose. Setting the mode
    // is a plain assignment; the view learns of it through notify, and the pointer does not move
    // in between.
    for (CaptureMode mode : {CaptureMode::scroll, CaptureMode::text, CaptureMode::measure}) {
        view.updateHover(Point{150, 150});
        overlay.session->mode = mode;
        overlay.session->notify();
        EXPECT_FALSE(view.hoveredWindow()) << name(mode).toStdString();
        EXPECT_FALSE(view.highlight()) << name(mode).toStdString();
        EXPECT_FALSE(view.badge().isVisible());
        overlay.session->mode = CaptureMode::capture;
        overlay.session->notify();
    }
    // The loop ended back in capture mode, so the dim is at full strength here and the switch to
    // measure that follows is what takes it to 0.
    EXPECT_EQ(view.dim().alpha(), 1);
    overlay.session->mode = CaptureMode::measure;
    overlay.session->notify();
    EXPECT_EQ(view.dim().alpha(), 0) << "measure mode shows the display undimmed";
}

TEST(CaptureOverlayView, BadgeNamesTheWindowCuttingLongTitlesAsAUserCountsCharacters)
{
    const QString sixty(60, QLatin1Char('a'));
    // This is 47 characters long in spite of its name; the row puts an x in front to reach 48, the
    // longest title shown whole.
    const QString fortyEight = QString(47, QLatin1Char('b'));
    // A thumbs-up with a skin tone (four UTF-16 units, one character) as
    // the 47th character, then as the 48th.
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
    // Here the emoji takes UTF-16 units 47 to 50. A cut by units would split it, but a cut by
    // characters keeps 46 letters and the emoji, 47 in all, and then adds the ellipsis.
    const QString emojiKept = QString(46, QLatin1Char('c')) + thumb + QString(20, QLatin1Char('d'));
    // Now the emoji is the 48th character, so it gives way whole to the ellipsis after 47 letters;
    // no half of a surrogate pair may remain.
    const QString emojiCut = QString(47, QLatin1Char('c')) + thumb + QString(20, QLatin1Char('d'));
    struct Row {
        QString owner, title, expected;
    };
    // The rows cover both names, either one alone without a dash, control characters turned into
    // spaces, and the length limit: a text over 48 characters becomes its first 47 and an
    // ellipsis.
    const std::vector<Row> rows{
        {"Mail", "Inbox", QStringLiteral("Mail \u2013 Inbox")},
        {"Mail", "", "Mail"},
        {"", "Inbox", "Inbox"},
        {"Term", "a\tb\nc", QStringLiteral("Term \u2013 a b c")},
        {"", sixty, QString(47, QLatin1Char('a')) + QChar(0x2026)},
        {"", "x" + fortyEight, "x" + fortyEight},
        {"", emojiKept, QString(46, QLatin1Char('c')) + thumb + QChar(0x2026)},
        {"", emojiCut, QString(47, QLatin1Char('c')) + QChar(0x2026)},
    };
    for (const Row& row : rows) {
        Overlay overlay({window(1, row.owner, row.title, Rect(100, 100, 400, 300))});
        overlay.view->updateHover(Point{200, 200});
        // The fallback turns a missing text into a readable mismatch instead of an access to an
        // empty optional.
        EXPECT_EQ(overlay.view->badgeSecondaryText().value_or("(none)"), row.expected) << row.title.toStdString();
        EXPECT_EQ(overlay.view->badgePrimaryText(), QStringLiteral("400 \u00D7 300"));
    }
}

TEST(CaptureOverlayView, BadgeSitsAboveTheHighlightOrInsideItsCornerAndKeepsFromTheEdge)
{
    // Declared before the overlay, so the clock is in place when the view is built and outlives
    // it.
    FakeClock clock;
    Overlay overlay({window(1, "A", "", Rect(100, 100, 400, 300)), window(2, "B", "", Rect(600, 33, 300, 200)),
                     window(3, "C", "", Rect(960, 300, 40, 40))});
    CaptureOverlayView& view = *overlay.view;
    view.updateHover(Point{200, 300});
    // The badge is 22 points high and leaves a gap of 8, so over a window at y 100 its top is at
    // 70.
    EXPECT_EQ(view.badge().frame().topLeft(), QPointF(100, 100 - 8 - 22));
    EXPECT_EQ(view.badge().frame().height(), 22);
    EXPECT_TRUE(view.badge().isVisible());
    view.updateHover(Point{700, 100});
    // A step from one highlight to another animates the badge, so the clock goes just past the end
    // of the move before the resting place is read.
    clock.advance(CaptureOverlayView::badgeMoveDuration + 0.01);
    // Above this window the badge would start at 33 - 8 - 22 = 3, too near the top, so it moves 8
    // points inside the hole's corner.
    EXPECT_EQ(view.badge().frame().topLeft(), QPointF(600 + 8, 33 + 8)) << "less than 34 points below the top";
    // This window touches the right edge, and a badge starting at its left side, x 960, has room
    // for 36 points before the margin. A wider one is pushed left until it ends at 996.
    view.updateHover(Point{980, 320});
    clock.advance(CaptureOverlayView::badgeMoveDuration + 0.01);
    EXPECT_DOUBLE_EQ(view.badge().frame().right(), 1000 - 4) << "4 points from the right edge";
}

TEST(CaptureOverlayView, TheBadgeMovesWithTheHoleOnlyBetweenTwoHighlights)
{
    FakeClock clock;
    Overlay overlay({window(1, "A", "", Rect(100, 100, 300, 200)), window(2, "B", "", Rect(500, 300, 300, 200))});
    CaptureOverlayView& view = *overlay.view;
    view.updateHover(Point{150, 150});
    EXPECT_EQ(overlay.glides, 0) << "the first highlight appears at once";
    EXPECT_EQ(view.badge().frame().topLeft(), QPointF(100, 70));
    // A move within the same window must not restart the animation, or the hole and badge would
    // stutter under a moving pointer.
    view.updateHover(Point{160, 160});
    EXPECT_EQ(overlay.glides, 0) << "the same window: nothing moves";
    view.updateHover(Point{550, 350});
    EXPECT_EQ(overlay.glides, 1);
    // This stops partway through the move. The second advance brings the total to 0.13 seconds, by
    // which time the badge rests at y 300 - 8 - 22 = 270.
    clock.advance(0.06);
    const QPointF midway = view.badge().frame().topLeft();
    EXPECT_GT(midway.x(), 100);
    EXPECT_LT(midway.x(), 500);
    clock.advance(0.07);
    EXPECT_EQ(view.badge().frame().topLeft(), QPointF(500, 270));
    // Outside both windows the highlight goes away, so the next one has no old place to glide from
    // and the count stays at 1.
    view.updateHover(Point{950, 650});
    EXPECT_FALSE(view.badge().isVisible());
    view.updateHover(Point{150, 150});
    EXPECT_EQ(overlay.glides, 1) << "from no highlight the hole jumps";
}

TEST(CaptureOverlayView, OutlinesAreAskedOncePerWindowAndRoundTheHole)
{
    Overlay overlay({window(1, "A", "", Rect(100, 100, 300, 200)), window(2, "B", "", Rect(500, 300, 300, 200))});
    overlay.shapes.outlines[1] = roundedMask(300, 200, 12);
    // A mask with radius 0 is opaque all over. It is an answer like the others, but one that
    // leaves nothing to round.
    overlay.shapes.outlines[2] = *ShapeMask::roundedRect(300, 200, 0);
    CaptureOverlayView& view = *overlay.view;
    view.updateHover(Point{150, 150});
    view.updateHover(Point{550, 350});
    view.updateHover(Point{150, 150});
    view.updateHover(Point{160, 160});
    // Four hovers gave two requests: going back to the first window uses the outline kept from its
    // first visit.
    EXPECT_EQ(overlay.shapes.requests, (std::vector<std::int64_t>{1, 2}));
    const auto shape = view.hoveredShape();
    ASSERT_TRUE(shape);
    // The radii are read back from the mask's pixels, so they match the drawn radius within a
    // tolerance.
    EXPECT_NEAR(shape->radii.topLeft, 12, 1.5);
    EXPECT_EQ(view.dim().holeRadii(), shape->radii);
    view.updateHover(Point{550, 350});
    EXPECT_FALSE(view.hoveredShape()) << "an opaque window has no outline";
    // The ready flag tells an answered window with no outline from one still waiting; without it
    // the square window would be asked for again at each visit.
    EXPECT_TRUE(view.shapes().at(2).ready);
    EXPECT_TRUE(view.dim().holeRadii().isZero());
}

TEST(CaptureOverlayView, AWindowPartlyOffTheDisplayGetsItsVisiblePartAndACroppedMask)
{
    // 100 points off the left edge and 50 off the top, at scale 2.
    Overlay overlay({window(1, "A", "", Rect(-100, -50, 400, 300))}, 2);
    // The mask covers the whole window in pixels: 400 × 300 points at scale 2 give 800 × 600.
    overlay.shapes.outlines[1] = roundedMask(800, 600, 24);
    CaptureOverlayView& view = *overlay.view;
    view.updateHover(Point{20, 20});
    // The display starts at 0, so 400 - 100 = 300 points of the width and 300 - 50 = 250 of the
    // height are left.
    EXPECT_EQ(view.hoveredWindowRect(), Rect(0, 0, 300, 250));
    const auto shape = view.hoveredShape();
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->mask.width(), 600);
    EXPECT_EQ(shape->mask.height(), 500);
    // The hidden part is 100 × 50 points, or 200 × 100 pixels, so the crop starts there and keeps
    // 600 × 500. The radius of 24 pixels at the untouched corner reads as 12 points.
    EXPECT_EQ(shape->mask, *overlay.shapes.outlines[1].cropped(PixelRect{200, 100, 600, 500}));
    EXPECT_NEAR(shape->radii.bottomRight, 12, 1) << "mask pixels become points";
    EXPECT_EQ(shape->radii.topLeft, 0) << "the cut-off corner is square";
}

TEST(CaptureOverlayView, AMaskThatDoesNotFitTheWindowGivesASquareHoleAndIsNotAskedAgain)
{
    // Each size is three pixels off in one direction, one too wide and one too low, just past the
    // two pixels that are still accepted below.
    for (const QSize size : {QSize(303, 200), QSize(300, 197)}) {
        Overlay overlay({window(1, "A", "", Rect(100, 100, 300, 200))});
        overlay.shapes.outlines[1] = roundedMask(size.width(), size.height(), 12);
        overlay.view->updateHover(Point{150, 150});
        EXPECT_FALSE(overlay.view->hoveredShape());
        overlay.view->updateHover(Point{155, 150});
        // A mask turned down counts as answered, so the second hover asks for nothing.
        EXPECT_EQ(overlay.shapes.requests.size(), 1u);
    }
    // Off by two pixels: accepted.
    Overlay overlay({window(1, "A", "", Rect(100, 100, 300, 200))});
    overlay.shapes.outlines[1] = roundedMask(302, 198, 12);
    overlay.view->updateHover(Point{150, 150});
    EXPECT_TRUE(overlay.view->hoveredShape());
}

TEST(CaptureOverlayView, OutlinesAnsweredLateNeverOrAfterTheViewHasGone)
{
    FakeClock clock;
    {
        Overlay overlay({window(1, "A", "", Rect(100, 100, 300, 200))});
        overlay.shapes.answer = ScriptedShapes::Answer::whenTold;
        overlay.shapes.outlines[1] = roundedMask(300, 200, 12);
        overlay.view->updateHover(Point{150, 150});
        EXPECT_FALSE(overlay.view->shapes().at(1).ready);
        // Until the answer comes the hole is shown with square corners rather than held back.
        EXPECT_TRUE(overlay.view->dim().holeRadii().isZero());
        // No hover happens between the answer and the checks, so the completion itself has to
        // bring the new radii to the dim.
        overlay.shapes.answerAll();
        EXPECT_TRUE(overlay.view->shapes().at(1).ready);
        EXPECT_FALSE(overlay.view->dim().holeRadii().isZero()) << "the hole takes the radii once they come";
    }
    {
        Overlay overlay({window(1, "A", "", Rect(100, 100, 300, 200))});
        overlay.shapes.answer = ScriptedShapes::Answer::never;
        overlay.view->updateHover(Point{150, 150});
        overlay.view->updateHover(Point{160, 150});
        EXPECT_FALSE(overlay.view->shapes().at(1).ready);
        EXPECT_EQ(overlay.shapes.requests.size(), 1u) << "a pending request is not repeated";
    }
    // The platform's own fake answers on the main thread, unless the view
    // has gone.
    FakeWindowShapeService service;
    service.outlines[1] = roundedMask(300, 200, 12);
    int arrived = 0;
    {
        Overlay overlay({window(1, "A", "", Rect(100, 100, 300, 200))});
        // Replaces the scripted provider before the first hover. The view's own receiver is handed
        // on, which ties the answer to the view's life, and the wrapper counts arrivals before it
        // calls the view.
        overlay.view->shapeProvider = [&](std::int64_t id, double scale, QObject* receiver, auto completion) {
            service.mask(id, scale, receiver, [&arrived, completion](std::optional<WindowOutline> mask) {
                ++arrived;
                completion(mask);
            });
        };
        overlay.view->updateHover(Point{150, 150});
    }
    // The overlay went out of scope with its request still open. Running the events now gives a
    // queued answer its chance to arrive, and the service lives on outside the block so that it
    // could.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(arrived, 0) << "dropped with the view";
}

TEST(CaptureOverlayView, WindowsComeFromTheListAsTheCoordinatorReadsIt)
{
    FakeWindowList list;
    list.add(window(7, "Mail", "Inbox", Rect(100, 100, 300, 200)));
    list.add(window(8, "Dock", "", Rect(0, 0, 1000, 700)));
    // The windows go out in the raw list form and are parsed back, so this also covers the fields
    // that have to survive the trip. Both contain (150, 150), and Mail has to be the one found.
    const auto candidates = WindowInfo::captureCandidates(WindowInfo::parse(list.copyWindowInfo()), -1, 20, 4);
    Overlay overlay(candidates);
    overlay.view->updateHover(Point{150, 150});
    ASSERT_TRUE(overlay.view->hoveredWindow());
    EXPECT_EQ(overlay.view->hoveredWindow()->id, 7);
    EXPECT_EQ(overlay.view->hoveredWindowTitle(), QStringLiteral("Mail \u2013 Inbox"));
}

TEST(CaptureOverlayView, TheCrosshairIsOneDevicePixelThroughTheCursor)
{
    for (double scale : {1.0, 2.0}) {
        Overlay overlay({}, scale);
        CaptureOverlayView& view = *overlay.view;
        view.updateHover(Point{300.5, 200.5});
        EXPECT_TRUE(view.crossH().isVisible());
        // The line keeps the pointer's half point unrounded and is 1 / scale thick: 1 point at
        // scale 1, 0.5 at scale 2, one device pixel in both cases.
        EXPECT_EQ(view.crossHFrame(), Rect(0, 200.5, 1000, 1 / scale));
        EXPECT_EQ(view.crossVFrame(), Rect(300.5, 0, 1 / scale, 700));
    }
    // Drawn at scale 1: one row lighter than the dim around it.
    Overlay overlay;
    // A duration of 0 sets the full dim at once, so the grab does not catch a fade.
    overlay.view->dim().setAlpha(1, 0);
    overlay.view->updateHover(Point{300, 200});
    const QImage shown = overlay.container.grab().toImage();
    // Sampled 350 points to the right of the pointer, away from the vertical line. The rows two
    // above and two below must be darker, and row 203 must already match the plain dim at row 260.
    const QColor line = shown.pixelColor(650, 200);
    EXPECT_GT(line.lightness(), shown.pixelColor(650, 202).lightness() + 20);
    EXPECT_GT(line.lightness(), shown.pixelColor(650, 198).lightness() + 20);
    EXPECT_LT(std::abs(shown.pixelColor(650, 203).lightness() - shown.pixelColor(650, 260).lightness()), 3);
}

TEST(CaptureOverlayView, ASecondFlashReplacesTheFirstAndOnlyItsOwnTimerFadesIt)
{
    FakeClock clock;
    Overlay overlay;
    CaptureOverlayView& view = *overlay.view;
    view.flash("First", 1.3);
    EXPECT_TRUE(view.toast().isVisible());
    EXPECT_EQ(view.toast().alpha(), 1);
    EXPECT_EQ(view.toast().frame().top(), view.chrome().switchTop() - 32);
    EXPECT_NEAR(view.toast().frame().center().x(), 500, 0.5);
    // The first message would fade at 1.3 seconds. The second starts at 1 and is due at 2.3, so
    // the check at 1.5 falls after the first timer and the one at 2.3 on the second.
    clock.advance(1);
    view.flash("Second message", 1.3);
    clock.advance(0.5);
    EXPECT_EQ(view.toast().alpha(), 1) << "the first message's timer does nothing";
    clock.advance(0.8);
    EXPECT_EQ(view.toast().alpha(), 0) << "the second's own timer fades it";
    clock.advance(CaptureOverlayView::flashFadeDuration);
    // alpha is the target and changes as the fade begins; shownAlpha is what is painted and gets
    // there after the fade's duration.
    EXPECT_EQ(view.toast().shownAlpha(), 0);
    EXPECT_TRUE(view.toast().isVisible()) << "the faded pill stays, at alpha 0";

    view.flash("Third", 1.3);
    // Hides the message long before its 1.3 seconds are up, with a fade of its own duration.
    view.hideFlash();
    clock.advance(CaptureOverlayView::flashHideDuration);
    EXPECT_EQ(view.toast().shownAlpha(), 0);
}

TEST(CaptureOverlayView, LoupeTextsGiveTheColourInTheUsersFormatAndThePointerInWindowListPoints)
{
    Overlay overlay;
    CaptureOverlayView& view = *overlay.view;
    view.updateHover(Point{55.7, 55.2});
    // makeSnapshot's colour away from its dark squares.
    const RGBA8 colour{90, 140, 200, 255};
    EXPECT_EQ(view.sampleColor(PixelPoint{55, 55}), colour);
    // The fractions are dropped, not rounded: 55.7 reads as 55, the pixel whose colour is shown.
    EXPECT_EQ(view.loupeSecondaryText(), QStringLiteral("55, 55"));
    struct Row {
        ColorFormat format;
        bool lowercase;
    };
    for (const Row row : {Row{ColorFormat::hex, false}, Row{ColorFormat::hex, true}, Row{ColorFormat::rgb, false},
                          Row{ColorFormat::hsl, false}}) {
        // The pointer stays still while the settings change, so the text has to follow them
        // without a new hover.
        overlay.settings->setColorFormat(row.format);
        overlay.settings->setLowercaseHex(row.lowercase);
        EXPECT_EQ(view.loupePrimaryText(), ColorFormatter::format(SampledColor(colour), row.format, row.lowercase));
    }
    overlay.settings->setColorFormat(ColorFormat::hex);
    overlay.settings->setLowercaseHex(true);
    // 90, 140 and 200 are 5a, 8c and c8 in hexadecimal; the setting changes the case of the
    // letters and nothing else.
    EXPECT_EQ(view.colorString(colour), QStringLiteral("#5a8cc8"));
    overlay.settings->setLowercaseHex(false);
    EXPECT_EQ(view.colorString(colour), QStringLiteral("#5A8CC8"));
    // Past the picture: no colour, an empty line.
    EXPECT_FALSE(view.sampleColor(PixelPoint{1000, 10}));
    EXPECT_FALSE(view.sampleColor(PixelPoint{-1, 10}));
}

TEST(CaptureOverlayView, OnASecondDisplayTheLoupeGivesWindowListPointsOfThatDisplay)
{
    // Right of the primary screen and 100 points lower.
    const Rect primary = Screen::screens().front().frame;
    // Screen frames count y upwards. A top edge 100 points below the primary's is at maxY - 100,
    // and taking off the height of 700 gives the origin.
    Overlay overlay({}, 1, Rect(primary.maxX(), primary.maxY() - 100 - 700, 1000, 700));
    overlay.view->updateHover(Point{10, 20});
    // The loupe counts y downwards from the primary's top, so 20 points into this display reads as
    // 100 + 20 = 120, and x continues from the primary's right edge.
    EXPECT_EQ(overlay.view->loupeSecondaryText(),
              QString::number(int(primary.maxX()) + 10) + QStringLiteral(", ") + QString::number(100 + 20));
}

TEST(CaptureOverlayView, ASnapshotThatCannotBeReadGivesABlackPixel)
{
    Overlay overlay;
    EXPECT_EQ(overlay.view->pixelImage().width(), 1000);
    DisplaySnapshot broken = makeSnapshot(topLeftFrame(100, 100));
    // A null image has no pixels to read. The view must still have a picture for its later
    // lookups, so it falls back to a single opaque black pixel.
    broken.image = QImage();
    auto settings = makeSettings();
    CaptureOverlayView view(broken, {}, *settings, std::make_shared<CaptureSession>(CaptureMode::capture));
    EXPECT_EQ(view.pixelImage(), PixelImage::filled(1, 1, 1, RGBA8{0, 0, 0, 255}));
}
