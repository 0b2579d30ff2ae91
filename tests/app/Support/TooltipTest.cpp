/*
 * Drives the shared tooltip center with synthetic enter and leave events and a clock stepped by
 * hand, then looks at the one tooltip window it controls. A hover starts a delay, leaving starts a
 * hide delay followed by a fade, and a new hover soon after such a hide skips the first delay.
 * Because the center outlives every test, the fixture has to bring it back to rest at the end. The
 * placement tests need no window and check the geometry functions on plain numbers.
 */
#include "app/Support/KeyHints.h"
#include "app/Support/Scheduler.h"
#include "app/Support/Tooltip.h"
#include "app/Support/TooltipCenter.h"
#include "app/Support/TooltipWindow.h"

#include "tests/support/PointerEvents.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>

using namespace kelvra;

namespace {

// A window of three buttons with tooltips, as a palette has.
class TooltipTest : public testing::Test {
protected:
    // The layout gives the buttons to the window as they are added, so the vector only refers to
    // them. The exposure check uses EXPECT because the ASSERT macros return from the function,
    // which a constructor does not allow.
    TooltipTest()
    {
        auto* row = new QHBoxLayout(&window);
        for (const QString& title : {QStringLiteral("Rectangle"), QStringLiteral("Arrow"), QStringLiteral("Crop")}) {
            auto* button = new QPushButton(title);
            row->addWidget(button);
            tooltip(*button, title, {title.left(1)});
            buttons.push_back(button);
        }
        window.move(100, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Runs while the clock and the window still exist. Dismissing and then advancing a second
    // finishes the fade and the timers, so the next test does not start with a visible tooltip.
    ~TooltipTest() override
    {
        center().dismiss();
        clock.advance(1);
    }

    static TooltipCenter& center() { return TooltipCenter::shared(); }
    static TooltipWindow& tip() { return center().window(); }
    // The anchor is a child object of its control; a control without one gives nullptr.
    static TooltipAnchor* anchorOf(QWidget* control) { return control->findChild<TooltipAnchor*>(); }

    void enter(QWidget* control) { test::sendEnter(*control); }
    void leave(QWidget* control) { test::sendLeave(*control); }
    bool showingFor(const QString& title) const { return tip().isShowing() && tip().title() == title; }

    // Declared first, so the clock is in place before the window exists and is destroyed after it.
    FakeClock clock;
    QWidget window;
    std::vector<QPushButton*> buttons;
};

} // namespace

TEST_F(TooltipTest, ShowsAfterHalfASecondOnTheControl)
{
    enter(buttons[0]);
    clock.advance(0.49);
    EXPECT_FALSE(tip().isShowing());
    clock.advance(0.01);
    EXPECT_TRUE(showingFor("Rectangle"));
    // Leaving before the delay shows nothing.
    leave(buttons[0]);
    clock.advance(TooltipCenter::hideDelay + TooltipWindow::fade);
    EXPECT_FALSE(tip().isShowing());
    // Lets the re-entry time run out. Otherwise the next hover would show its tooltip at once and
    // the check of an early leave would fail.
    clock.advance(1);
    enter(buttons[1]);
    clock.advance(0.3);
    leave(buttons[1]);
    // Goes well past the moment the abandoned hover would have been due, at 0.5.
    clock.advance(1);
    EXPECT_FALSE(tip().isShowing());
}

TEST_F(TooltipTest, MovingToTheNextControlMovesItAtOnce)
{
    enter(buttons[0]);
    clock.advance(0.5);
    ASSERT_TRUE(showingFor("Rectangle"));
    const QPoint first = tip().pos();
    leave(buttons[0]);
    clock.advance(0.03);
    enter(buttons[1]);
    // The clock has not moved since the enter event, so the new title and position must be set
    // within that call.
    EXPECT_TRUE(showingFor("Arrow"));
    EXPECT_NE(tip().pos(), first);
    // The pending hide of the first was cancelled: it stays.
    clock.advance(0.5);
    EXPECT_TRUE(showingFor("Arrow"));
}

TEST_F(TooltipTest, ComingBackSoonAfterAHideShowsAtOnce)
{
    // The gaps lie on either side of the re-entry limit, which is therefore somewhere from 0.3 to
    // 0.45 seconds.
    for (const auto& [gap, atOnce] : {std::pair{0.3, true}, {0.45, false}}) {
        SCOPED_TRACE(gap);
        enter(buttons[0]);
        clock.advance(0.5);
        ASSERT_TRUE(tip().isShowing());
        leave(buttons[0]);
        clock.advance(TooltipCenter::hideDelay); // hidden by leaving: the re-entry time starts
        clock.advance(TooltipWindow::fade);
        ASSERT_FALSE(tip().isShowing());
        // The fade has already used up part of the gap. Taking it off makes the enter event come
        // exactly gap seconds after the hide began.
        clock.advance(gap - TooltipWindow::fade);
        enter(buttons[2]);
        EXPECT_EQ(showingFor("Crop"), atOnce);
        clock.advance(0.5);
        EXPECT_TRUE(showingFor("Crop"));
        leave(buttons[2]);
        // Long enough for the tooltip to hide and the re-entry time to pass, so the next case
        // starts cold.
        clock.advance(2);
    }
}

TEST_F(TooltipTest, ClicksKeysAndTheWheelHideItAndStillReachTheirTarget)
{
    QSignalSpy clicked(buttons[1], &QPushButton::clicked);
    const auto presses = std::vector<std::function<void()>>{
        [&] { QTest::mouseClick(buttons[1], Qt::LeftButton); },
        [&] { QTest::mouseClick(buttons[1], Qt::RightButton); },
        [&] { QTest::keyClick(buttons[1], Qt::Key_Shift); },
        [&] {
            QWheelEvent wheel(QPointF(3, 3), buttons[1]->mapToGlobal(QPointF(3, 3)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(buttons[1], &wheel);
        },
    };
    for (std::size_t i = 0; i < presses.size(); ++i) {
        SCOPED_TRACE(i);
        enter(buttons[1]);
        clock.advance(0.5);
        ASSERT_TRUE(tip().isShowing());
        presses[i]();
        // Only the fade is allowed for, without hideDelay: input starts the hide immediately.
        clock.advance(TooltipWindow::fade);
        EXPECT_FALSE(tip().isShowing());
        // The next hover waits the full delay again.
        enter(buttons[0]);
        // This hover comes right after the fade, when a hide caused by leaving would still let the
        // tooltip show at once. A hide caused by input must not start the re-entry time.
        EXPECT_FALSE(tip().isShowing());
        clock.advance(0.5);
        EXPECT_TRUE(showingFor("Rectangle"));
        center().dismiss();
        clock.advance(1);
    }
    EXPECT_EQ(clicked.count(), 1); // the left click still clicked the button
}

TEST_F(TooltipTest, RemovingTheHoveredControlHidesItAfterASixtiethOfASecond)
{
    enter(buttons[2]);
    clock.advance(0.5);
    ASSERT_TRUE(showingFor("Crop"));
    delete buttons[2];
    // Removes the pointer that delete left dangling. It matches because button 2 is the last
    // element.
    buttons.pop_back();
    clock.advance(0.05);
    EXPECT_TRUE(tip().isShowing());
    // At 0.05 seconds the tooltip still shows; by 0.06 plus the fade it must be gone. No leave
    // event is sent by the test, so the center has to notice the loss of the control itself.
    clock.advance(0.01 + TooltipWindow::fade);
    EXPECT_FALSE(tip().isShowing());

    // Hiding it does the same.
    enter(buttons[1]);
    clock.advance(0.5);
    ASSERT_TRUE(showingFor("Arrow"));
    buttons[1]->hide();
    clock.advance(0.06 + TooltipWindow::fade);
    EXPECT_FALSE(tip().isShowing());
}

TEST_F(TooltipTest, NoTitleNoTooltipAndAnchorsAreFoundByTitle)
{
    // The fixture already gave this button a title, so the empty one has to switch the existing
    // tooltip off.
    tooltip(*buttons[0], QString());
    enter(buttons[0]);
    clock.advance(1);
    EXPECT_FALSE(tip().isShowing());
    EXPECT_EQ(TooltipAnchor::find(window, "Crop"), anchorOf(buttons[2]));
    EXPECT_EQ(TooltipAnchor::find(window, "Nothing"), nullptr);
    // A second call updates the title in place.
    tooltip(*buttons[2], QStringLiteral("Crop image"), {"C"});
    // A second anchor on the same control would mean that the call added a tooltip instead of
    // updating it.
    EXPECT_EQ(buttons[2]->findChildren<TooltipAnchor*>().size(), 1);
    EXPECT_EQ(anchorOf(buttons[2])->title(), "Crop image");
}

TEST(TooltipPlacement, SidesFlipsAndEdges)
{
    // Global points, y up. Bounds: a 1920 × 1040 visible frame inset by 4.
    const Rect bounds = Rect(0, 40, 1920, 1040).insetBy(4, 4);
    const double w = 100;
    struct Case {
        Rect anchor;
        TooltipEdge edge;
        Point origin;
    };
    // With y up, the origin is the lower left corner of a body 26 high, and the usable area spans
    // x 4 to 1916 and y 44 to 1076. Below gives 500 - 12 - 26 = 462. For the anchor at y 50 that
    // would be 12, under 44, so it flips to 78 + 12 = 90. For the one at 1050, above would end at
    // 1116, over 1076, so it goes below. At the right edge the centred body would end at 1960 and
    // is moved back to start at 1816.
    const Case cases[] = {
        // Below: 12 under the anchor; above: 12 over it.
        {Rect(500, 500, 30, 28), TooltipEdge::below, Point(515 - 50, 500 - 12 - 26)},
        {Rect(500, 500, 30, 28), TooltipEdge::above, Point(515 - 50, 528 + 12)},
        // At the bottom, below does not fit: above.
        {Rect(500, 50, 30, 28), TooltipEdge::below, Point(465, 78 + 12)},
        // At the top, above does not fit: below.
        {Rect(500, 1050, 30, 28), TooltipEdge::above, Point(465, 1050 - 38)},
        // Room on neither side: below wins.
        {Rect(500, 44, 30, 1030), TooltipEdge::above, Point(465, 44 - 38)},
        // At the right edge: 4 inside; at the left edge: 4 inside.
        {Rect(1900, 500, 20, 28), TooltipEdge::below, Point(1916 - 100, 462)},
        {Rect(0, 500, 20, 28), TooltipEdge::below, Point(4, 462)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TooltipWindow::bodyOrigin(w, c.anchor, c.edge, bounds), c.origin)
            << c.anchor.minX() << "," << c.anchor.minY() << (c.edge == TooltipEdge::above ? " above" : " below");
    // Wider than the bounds: starts at their left edge.
    EXPECT_EQ(TooltipWindow::bodyOrigin(3000, Rect(500, 500, 30, 28), TooltipEdge::below, bounds).x, 4);
    // No screen: the anchor bounds itself.
    EXPECT_EQ(TooltipWindow::bodyOrigin(w, Rect(500, 500, 30, 28), TooltipEdge::below, std::nullopt),
              Point(500, 500 - 38));
}

TEST(TooltipPlacement, BodyWidths)
{
    const double title = std::ceil(TooltipWindow::titleString("Rectangle").width());
    // Without keys the title has 11 on each side.
    EXPECT_EQ(TooltipWindow::bodyWidth("Rectangle", {}), title + 22);
    const double r = std::ceil(KeyHints::cap("R", true).width());
    // With keys the right margin shrinks to 4: 11 before the title, 8 between title and cap, and
    // 10 added to the cap's rounded width. A title of 50 and a key of 7 give 50 + 11 + 8 + 17 + 4
    // = 90.
    EXPECT_EQ(TooltipWindow::bodyWidth("Rectangle", {"R"}), title + 11 + 8 + (r + 10) + 4);
    const double shift = std::ceil(KeyHints::cap("⇧", true).width());
    // Each cap is rounded up and widened by itself, and the additional 4 is the space between the
    // two.
    EXPECT_EQ(TooltipWindow::bodyWidth("Rectangle", {"⇧", "R"}), title + 11 + 8 + (shift + 10) + (r + 10) + 4 + 4);
}
